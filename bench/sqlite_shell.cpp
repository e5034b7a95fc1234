/*
 * Feeds a script to a sqlite3 process through a pipe and times it from launch to exit, process
 * start included.
 */
#include "bench/sqlite_shell.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace bench {

double shellImport(const std::string& csv, const std::string& plain) {
    // A names table left by an earlier round would make CREATE TABLE fail.
    std::filesystem::remove(plain);
    const auto start = std::chrono::steady_clock::now();
    FILE* shell = popen(("sqlite3 -batch '" + plain + "' >/dev/null").c_str(), "w");
    if (shell == nullptr) return -1;
    std::fprintf(shell,
                 "PRAGMA journal_mode = OFF;\nPRAGMA synchronous = OFF;\n"
                 "CREATE TABLE names (name TEXT, code TEXT);\n"
                 ".import --csv --skip 1 \"%s\" names\n"
                 "CREATE INDEX names_name ON names (name COLLATE NOCASE);\n",
                 csv.c_str());
    // Waits for the script to finish before the clock is read; popen succeeds even without
    // sqlite3, which shows here as a nonzero status from sh.
    const int status = pclose(shell);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 && std::filesystem::exists(plain) ? took : -1;
}

}  // namespace bench
