// `lookup-sim import CSV DB TABLE --key FIELD[:nocase]... [--type
// FIELD:long|real|string:N]... [--replace]`: a table of a database made from
// a CSV file as `load` reads it, with each key indexed, in one transaction.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// `args` are the words after `import`. Returns the exit status: 0 done, 2 a
// usage error or a CSV file or database that cannot be read or written
// (the database is then as it was).
int runImport(const std::vector<std::string>& args, std::ostream& err);

}  // namespace sim
