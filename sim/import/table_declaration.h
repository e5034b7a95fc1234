// The lines a scenario declares a keyed file over an existing table with:
// `file NAME sqlite "DB"` (or `postgres "CONNINFO"`), a `field` line for
// each column as the table records it, and a `key` line for each indexed
// key, so that nobody has to learn the widths an import chose from the
// error a misfit gives.
#pragma once

#include <string>

#include "sim/import/import_plan.h"
#include "sim/import/import_target.h"
#include "standin/keyed/record_store.h"

namespace sim {

// The target's location as given (a path, relative to where the scenario
// will be, or a CONNINFO); each line ends with a newline. The file is named after
// the table, and each key `by_FIELD` (`by_FIELD_nocase`), made unique
// among the scenario's names where a field already has it.
std::string declarationLines(const std::string& table, const ImportTarget& target,
                             const standin::FileSchema& schema);

// The schema an import plan makes.
standin::FileSchema schemaOfPlan(const ImportPlan& plan);

}  // namespace sim
