// lookup-sim's command line: `run [--store memory|sqlite] FILE...`, `demo
// FILE` and `import CSV DB TABLE ...`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sim {

// `args` are the words after the program name. Returns the exit status:
// 0 all expects held, 1 some failed, 2 a usage, parse or run-time error.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sim
