// A keyed file of a form made real: its fields and keys declared, its
// records put where its declaration (or the run's store choice) says, from
// its `record` lines and CSV files, read as the file is filled.
#pragma once

#include <memory>
#include <string>

#include "engine/form_description.h"
#include "engine/store_choice.h"
#include "engine/value_losses.h"
#include "standin/keyed/keyed_file.h"

namespace engine {

// Throws LineError at the line at fault (the description's, or a CSV
// file's) when the file cannot be made: a CSV file or a database that
// cannot be read, a table that does not fit the declaration.
// The stores are asked through the registry, sharing what they share
// among the form's files in `stores`. The values of its CSV files not
// stored as written are noted in `losses`.
std::shared_ptr<KeyedFile> buildFile(const FileDecl& decl, const std::string& descriptionPath,
                                     const StoreChoice& choice, standin::FormStores& stores, ValueLosses& losses);

}  // namespace engine
