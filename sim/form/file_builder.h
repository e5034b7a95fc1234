// A scenario's keyed file made real: its fields and keys declared, its
// records put where its `file` line (or the run's store choice) says, from
// its `record` lines and CSV files, read as the file is filled.
#pragma once

#include <memory>
#include <string>

#include "sim/scenario/scenario.h"
#include "sim/form/store_choice.h"
#include "sim/import/value_losses.h"
#include "standin/keyed/keyed_file.h"

namespace sim {

// Throws ScenarioError at the line at fault (the scenario's, or a CSV
// file's) when the file cannot be made: a CSV file or a database that
// cannot be read, a table that does not fit the declaration.
// The stores are asked through the registry, sharing what they share
// among the form's files in `stores`. The values of its CSV files not
// stored as written are noted in `losses`.
std::shared_ptr<KeyedFile> buildFile(const FileDecl& decl, const std::string& scenarioPath,
                                     const StoreChoice& choice, standin::FormStores& stores, ValueLosses& losses);

}  // namespace sim
