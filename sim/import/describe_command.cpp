#include "sim/import/describe_command.h"

#include <stdexcept>

#include "sim/import/import_target.h"
#include "sim/import/table_declaration.h"
#include "standin/values/charset.h"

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
        const standin::FileSchema schema = target.store->describe(target.location, table);
        // A scenario reads a table of another set than Windows-1252 only
        // with the `charset` line before its `file` line.
        const std::string charset = target.store->describeCharset(target.location, table);
        if (!charset.empty() && charset != standin::charsetName(standin::Charset::Windows1252)) {
            out << "charset " << charset << '\n';
        }
        out << declarationLines(table, target, schema);
        return 0;
    } catch (const std::exception& e) {
        err << "lookup-sim describe: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace sim
