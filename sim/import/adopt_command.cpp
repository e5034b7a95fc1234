/*
 * Checks the arguments in full before the store is touched, then has the store behind the database
 * adopt or unadopt the table while the process charset is switched to the requested one. What the
 * store reports goes to `out` as `#` lines, followed after an adoption by the table's declaration.
 * Errors go to `err` with status 2.
 */
#include "sim/import/adopt_command.h"

#include <stdexcept>

#include "sim/import/import_target.h"
#include "sim/import/table_declaration.h"

namespace sim {

int runAdopt(const AdoptArgs& args, std::ostream& out, std::ostream& err) {
    const char* const name = "lookup-sim adopt: ";
    ImportTarget target;
    try {
        target = importTargetOf(args.database);
    } catch (const std::invalid_argument& e) {
        err << name << e.what() << '\n';
        return 2;
    }
    if (args.remove && (!args.keys.empty() || !args.types.empty() || args.keepJournalMode)) {
        err << name << "--remove takes no --key, --type or --keep-journal-mode: it takes away all that adopt added\n";
        return 2;
    }
    if (!args.remove && args.keys.empty()) {
        err << name << "a --key is wanted: the field (or fields) the form looks up\n";
        return 2;
    }
    standin::AdoptRequest request;
    request.keepJournalMode = args.keepJournalMode;
    for (const ImportArgs::Key& key : args.keys) request.keys.push_back({key.field, key.nocase});
    for (const ImportArgs::Type& type : args.types) {
        // A width is all the request can carry: `NAME:string:20` becomes the pair NAME and 20,
        // while a type other than string ends the command before the store is called.
        if (type.declared.type != standin::ValueType::String) {
            err << name << "--type " << type.field
                << ": an adopted table's columns keep their own types; only a string's width (FIELD:string:N) is "
                   "given\n";
            return 2;
        }
        request.widths.push_back({type.field, type.declared.length});
    }
    // Adopted in its character set: the sort keys it fills in and what it
    // records.
    struct CharsetScope {
        // Read when the scope object is made, so it must be declared before setProcessCharset
        // below; the destructor then puts the old set back on each way out, the error return
        // included.
        standin::Charset before = standin::processCharset();
        ~CharsetScope() { standin::setProcessCharset(before); }
    } charsetScope;
    standin::setProcessCharset(args.charset);
    try {
        const standin::AdoptReport report = args.remove ? standin::writingOf(*target.store).unadopt(target.location, args.table)
                                                        : standin::writingOf(*target.store).adopt(target.location, args.table, request);
        // Comment lines, so that the whole output can go into a scenario.
        for (const std::string& line : report.done) out << "# " << line << '\n';
        if (!args.remove) {
            // With nothing changed the report's schema is not used; the table is described afresh,
            // so a repeated adopt still prints its declaration.
            const standin::FileSchema schema =
                report.changed ? report.schema : target.store->describe(target.location, args.table);
            if (args.charset != standin::Charset::Windows1252) {
                out << "charset " << standin::charsetName(args.charset) << '\n';
            }
            out << declarationLines(args.table, target, schema);
        }
        return 0;
    } catch (const std::exception& e) {
        err << name << e.what() << '\n';
        return 2;
    }
}

}  // namespace sim
