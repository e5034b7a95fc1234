// `lookup-sim adopt DB TABLE --key FIELD[:nocase]... [--type FIELD:string:N]...`
// adopts a table an application already has, in place (store_registry.h):
// it prints what it added, as comment lines, then the lines a scenario
// declares the table's file with. `--remove` takes it all away again.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim/import/import_plan.h"
#include "standin/values/charset.h"

namespace sim {

struct AdoptArgs {
    std::string database;
    std::string table;
    std::vector<ImportArgs::Key> keys;
    std::vector<ImportArgs::Type> types;
    bool remove = false;
    bool keepJournalMode = false;  // a SQLite database left in its rollback journal
    // The table's character set: its sort keys and the rules for rows
    // other programs write follow it.
    standin::Charset charset = standin::Charset::Windows1252;
};

// The exit status: 0 done (or nothing to do), 2 an error (nothing changed).
int runAdopt(const AdoptArgs& args, std::ostream& out, std::ostream& err);

}  // namespace sim
