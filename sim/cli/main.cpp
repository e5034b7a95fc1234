#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sim::runCommandLine(args, std::cout, std::cerr);
}
