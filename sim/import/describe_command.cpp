/*
 * Resolves DB to a store and a location, then prints the schema that store reports for the table;
 * a failure at either step becomes one message on `err` and status 2.
 */
#include "sim/import/describe_command.h"

#include <stdexcept>

#include "sim/import/import_target.h"
#include "sim/import/table_declaration.h"

namespace sim {

int runDescribe(const std::string& database, const std::string& table, std::ostream& out, std::ostream& err) {
    // DB as import takes it (import_target.h).
    ImportTarget target;
    try {
        target = importTargetOf(database);
    } catch (const std::invalid_argument& e) {
        err << "lookup-sim describe: " << e.what() << '\n';
        return 2;
    }
    try {
        // The text is complete before any of it is written, so a failed describe prints nothing on
        // `out`.
        out << declarationLines(table, target, target.store->describe(target.location, table));
        return 0;
    } catch (const std::exception& e) {
        err << "lookup-sim describe: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace sim
