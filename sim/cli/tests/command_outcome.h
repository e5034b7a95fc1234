// Runs lookup-sim's command line in the test's own process and keeps what
// it printed on each stream, so that tests compare exit status and output.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"

namespace sim::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome runArgs(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace sim::testing
