#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "sim/cli/command_line.h"
#include "standin/values/secrets.h"

int main(int argc, char** argv) {
    // Each command says what it was doing when memory ran out; this is for
    // what comes before any of them (the command line itself).
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // No message shows a password, whatever text it came in.
        standin::FilteredStream messages(std::cerr);
        return sim::runCommandLine(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::fputs("lookup-sim: out of memory while reading its command line or writing its output\n", stderr);
        return 2;
    }
}
