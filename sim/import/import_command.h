// `lookup-sim import CSV DB TABLE --key FIELD[:nocase]... [--type
// FIELD:long|real|string:N]... [--replace]`: a table of a database made from
// a CSV file as `load` reads it, with each key indexed, in one transaction;
// then the `file`, `field` and `key` lines a scenario declares it with.
#pragma once

#include <ostream>

#include "sim/import/import_plan.h"

namespace sim {

// Makes the table the arguments describe (the command line has read them),
// then prints on `out` the lines a scenario declares its file with.
// Returns the exit status: 0 done, 2 a CSV file or database that cannot be
// read or written, or arguments that do not fit the CSV file (the database
// is then as it was).
int runImport(const ImportArgs& args, std::ostream& out, std::ostream& err);

}  // namespace sim
