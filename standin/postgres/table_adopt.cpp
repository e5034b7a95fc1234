/*
 * Turns a table some other program made and writes into one the lookups can read, and undoes that
 * again. Both entry points open an Adoption, which holds one transaction on its own connection,
 * and send every statement through it, so an exception anywhere leaves the database as it was.
 * Adopting first checks and locks the table, then derives fields, keys and widths from its
 * columns, and builds a TableLayout that supplies most of the SQL for columns, indexes, triggers
 * and bookkeeping. The row written to kAdoptedTable is what marks a table as adopted: a second
 * adopt compares its keys with it, and taking away does nothing without it.
 */
#include "standin/postgres/table_adopt.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>

#include "standin/keyed/adoption.h"
#include "standin/keyed/database_layout.h"
#include "standin/postgres/connection.h"
#include "standin/postgres/table_check.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/table_writer.h"
#include "standin/postgres/write_rules.h"
#include "standin/values/charset.h"

namespace standin::postgres {
namespace {

using adoption::kAdoptedTable;
using layout::literal;

// One transaction on a connection of its own, every name in it the
// table's schema's or the catalog's; rolled back unless committed.
class Adoption {
  public:
    // Leaves an open transaction holding the advisory lock, or throws. The schema is looked up
    // under the session's own search path, so that has to happen before the path is replaced; from
    // then on a user's table is reached only by its qualified name.
    Adoption(const std::string& conninfo, const std::string& table, const std::string& what)
        : connection_(conninfo), what_(what) {
        if (!connection_.connect()) throw PostgresError(connection_.lastError());
        // A big table's UPDATE and indexes take longer than a read.
        connection_.setAnswerLimit(std::chrono::hours(24));
        // Found where the search path finds it, before the path is pinned.
        name_ = TableName{schemaOf(connection_, TableName{{}, table}, true), table};
        // Must precede the two SET LOCAL statements and the lock: both settings last until the
        // transaction ends, and so does a lock taken by pg_advisory_xact_lock.
        run("BEGIN");
        began_ = true;
        run("SET LOCAL statement_timeout = 0");
        // pg_temp is named last on purpose: left out of the path, PostgreSQL would search it first
        // for relations and types, and a temporary object could stand in for a catalog one.
        run("SET LOCAL search_path = pg_catalog, pg_temp");
        // An import or another adopt of the same table waits for this one.
        run("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('lookupfield table'), pg_catalog.hashtext($1))",
            {qualified()});
    }
    // Calls the connection directly instead of run(), which throws on failure; a destructor that
    // runs while another exception unwinds must not throw. After a commit began_ is false and
    // nothing is sent.
    ~Adoption() {
        if (began_ && connection_.connected()) connection_.run("ROLLBACK");
    }
    Adoption(const Adoption&) = delete;
    Adoption& operator=(const Adoption&) = delete;

    // Every failed statement becomes a PostgresError that starts with what_. Callers need no
    // checks of their own: the exception leaves the function, the Adoption is destroyed, and its
    // destructor rolls back.
    Result run(const std::string& sql, const std::vector<std::string>& params = {}) {
        Result result = connection_.run(sql, params);
        if (!result) throw PostgresError(what_ + ": " + connection_.lastError());
        return result;
    }
    // The one value of a query.
    std::string value(const std::string& sql, const std::vector<std::string>& params = {}) {
        Result result = run(sql, params);
        // No row, several rows and NULL all give the empty string, so a caller cannot tell them
        // from an empty value. Booleans arrive as text, "t" for true.
        return result.rows() == 1 && !result.isNull(0, 0) ? result.text(0, 0) : std::string();
    }
    // began_ is cleared only once COMMIT has succeeded; if it throws, the destructor still sends
    // ROLLBACK.
    void commit() {
        run("COMMIT");
        began_ = false;
    }

    const TableName& name() const { return name_; }
    // Quoted, so the result serves both inside a statement and as the text parameter of
    // to_regclass, which reads its argument by the same quoting rules.
    std::string qualified() const { return quoteIdentifier(name_.schema) + "." + quoteIdentifier(name_.table); }
    std::string inSchema(const std::string& name) const {
        return quoteIdentifier(name_.schema) + "." + quoteIdentifier(name);
    }
    Connection& connection() { return connection_; }

    // Whether the schema has a table (or other relation) of that name.
    bool exists(const std::string& relation) {
        // to_regclass gives NULL for an unknown name instead of an error, and an error would abort
        // the whole transaction. Indexes, sequences and views share the namespace, so they count
        // too.
        return value("SELECT pg_catalog.to_regclass($1) IS NOT NULL", {inSchema(relation)}) == "t";
    }
    // The adoption's bookkeeping row: its keys, nothing when not adopted.
    std::optional<std::string> adoptedKeys() {
        // Asked first because the bookkeeping table may not be there yet, and selecting from a
        // missing table would end the transaction.
        if (!exists(kAdoptedTable)) return std::nullopt;
        Result row = run("SELECT keys FROM " + inSchema(kAdoptedTable) +
                             " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text",
                         {name_.table});
        if (row.rows() == 0) return std::nullopt;
        return row.text(0, 0);
    }
    // The character set the table records, "" for none.
    std::string recordedCharset() {
        // Empty both when the bookkeeping table is missing and when it has no row for this table;
        // adoptPostgresTable takes either to mean Windows-1252.
        if (!exists(layout::kCharsetsTable)) return {};
        return value("SELECT charset FROM " + inSchema(layout::kCharsetsTable) +
                         " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text",
                     {name_.table});
    }

  private:
    Connection connection_;
    std::string what_;
    // Empty until the constructor's body fills it, since finding the schema needs the connection
    // to be open.
    TableName name_;
    // True from a successful BEGIN to a successful COMMIT; it decides whether the destructor rolls
    // back.
    bool began_ = false;
};

// The sequence _record's default takes the application's rows' numbers from.
std::string recordSequence(const std::string& table) { return nameWithin63("_lookupfield_record_" + table); }

// One live column of the table being adopted, as the catalog describes it, before it is known
// whether it can be a field.
struct Column {
    std::string name;
    std::string type;  // as format_type writes it
    // A generated column can still be read as a field, but is refused as a key.
    bool generated = false;
};

// The field a column's type reads as; nothing for one reads do not take.
std::optional<ValueType> fieldType(const std::string& type) {
    // The first type that accepts the column wins, in the order string, integer, double.
    for (const ValueType t : {ValueType::String, ValueType::Long, ValueType::Real}) {
        if (TableLayout::holdsField(type, t)) return t;
    }
    return std::nullopt;
}

// The names the adoption adds to a table: none may be there before.
bool addedName(const std::string& column) {
    // Used from both sides: adopting refuses a table that already has such a column, and
    // unadoptPostgresTable drops each column this matches. Widening the test therefore also widens
    // what is dropped.
    return column == TableLayout::recordColumn() || column.starts_with(TableLayout::kNames.exactPrefix) ||
           column.starts_with(TableLayout::kNames.nocasePrefix) || column.starts_with("_bytes_");
}

// The indexes of the table, oldest first.
std::vector<std::string> indexNames(Adoption& adoption, const std::string& oid) {
    // The order matters to the caller: adoptPostgresTable matches the new names by position with
    // the indexes it has just created.
    Result listed = adoption.run(
        "SELECT c.relname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) "
        "i.indexrelid WHERE i.indrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid ORDER BY c.oid",
        {oid});
    std::vector<std::string> names;
    for (int r = 0; r < listed.rows(); ++r) names.push_back(listed.text(r, 0));
    return names;
}

}  // namespace

// Works in one transaction, in an order the steps depend on: refuse what cannot be adopted, lock,
// work out the schema, add columns, number the rows, and only then add constraints, indexes and
// triggers. Adopting again with the same keys and character set changes nothing and says so;
// anything refused throws PostgresError.
AdoptReport adoptPostgresTable(const std::string& conninfo, const std::string& table, const AdoptRequest& request) {
    const std::string what = "cannot adopt table " + table + " on " + describeConninfo(conninfo);
    Adoption adoption(conninfo, table, what);
    const std::string where = " on " + adoption.connection().described();
    const std::string named = "table " + table + where;
    // Returns the exception instead of throwing it, so that each use reads as a throw and visibly
    // ends the path.
    auto refuse = [&](const std::string& why) { return PostgresError("cannot adopt " + named + ": " + why); };
    AdoptReport report;

    // --- what the table is -----------------------------------------------
    Result found = adoption.run(
        "SELECT c.oid::pg_catalog.text, c.relkind::pg_catalog.text, c.relpersistence::pg_catalog.text,"
        " c.relrowsecurity OR c.relforcerowsecurity,"
        " EXISTS (SELECT FROM pg_catalog.pg_inherits WHERE inhrelid OPERATOR(pg_catalog.=) c.oid"
        " OR inhparent OPERATOR(pg_catalog.=) c.oid),"
        " EXISTS (SELECT FROM pg_catalog.pg_rewrite WHERE ev_class OPERATOR(pg_catalog.=) c.oid)"
        " FROM pg_catalog.pg_class c WHERE c.oid OPERATOR(pg_catalog.=) pg_catalog.to_regclass($1)",
        {adoption.qualified()});
    // to_regclass gives NULL for a missing table, which equals no oid, so the query then returns
    // no row.
    if (found.rows() != 1) throw PostgresError("table " + table + " does not exist" + where);
    const std::string oid = found.text(0, 0);
    const std::string kind = found.text(0, 1);
    if (kind == "v") throw refuse("it is a view, not a table");
    if (kind == "m") throw refuse("it is a materialized view, which no program writes");
    if (kind == "f") throw refuse("it is a foreign table, whose rows another server keeps");
    if (kind == "p") throw refuse("it is a partitioned table, whose rows its partitions hold");
    if (kind != "r") throw refuse("it is no plain table");
    const std::string& schemaName = adoption.name().schema;
    // Two tests for the same thing: the persistence flag, and the schema's name, as temporary
    // schemas are called pg_temp_ and a number.
    if (found.text(0, 2) == "t" || schemaName.starts_with("pg_temp")) {
        throw refuse("it is a temporary table, gone when its session ends");
    }
    for (const char* own : {TableLayout::kNames.fieldsTable, layout::kCountsTable, layout::kCharsetsTable, kAdoptedTable}) {
        if (table == own) throw refuse("it is one the lookup tables keep beside the others");
    }

    // The same text is compared with the recorded row here and stored in it at the end, so its
    // form has to stay stable for tables already adopted.
    const std::string keys = adoption::keysText(request);
    // Has to come before the checks for added names: an adopted table has a _record column and the
    // triggers, and would be refused by them instead of being reported as adopted already.
    if (const std::optional<std::string> adopted = adoption.adoptedKeys()) {
        // Adopted in the other character set, its sort keys stand in that
        // set's order: taken away first, as for other keys.
        const std::string recorded = adoption.recordedCharset();
        const std::string madeIn = recorded.empty() ? charsetName(Charset::Windows1252) : recorded;
        if (madeIn != charsetName(processCharset())) {
            throw PostgresError(adoption::adoptedInOtherCharset(named, madeIn, charsetName(processCharset())));
        }
        if (*adopted != keys) throw PostgresError(adoption::adoptedWithOtherKeys(named, *adopted, keys));
        report.done.push_back(adoption::adoptedAlready(table, *adopted));
        // Nothing was written on this path; the commit just ends the transaction and gives up the
        // advisory lock.
        adoption.commit();
        return report;
    }
    if (found.text(0, 4) == "t") {
        throw refuse("it has inheritance children or parents, whose rows its triggers and indexes would not see");
    }
    if (found.text(0, 5) == "t") {
        throw refuse("it has rules (CREATE RULE), which could rewrite the UPDATE that numbers its rows");
    }
    if (found.text(0, 3) == "t") {
        throw refuse("it has row security, which could hide rows from the UPDATE that numbers them");
    }
    // Nothing changes it from here until the commit.
    adoption.run("LOCK TABLE " + adoption.qualified() + " IN ACCESS EXCLUSIVE MODE");

    // Read after the lock, so the columns cannot change before they are altered. System columns
    // have numbers below 1, and dropped ones stay in pg_attribute with attisdropped set, hence the
    // two conditions.
    std::vector<Column> columns;
    {
        Result listed = adoption.run(
            "SELECT attname::pg_catalog.text, pg_catalog.format_type(atttypid, atttypmod),"
            " attgenerated OPERATOR(pg_catalog.<>) '' FROM pg_catalog.pg_attribute"
            " WHERE attrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid AND attnum OPERATOR(pg_catalog.>) 0"
            " AND NOT attisdropped ORDER BY attnum",
            {oid});
        for (int r = 0; r < listed.rows(); ++r) {
            columns.push_back({listed.text(r, 0), listed.text(r, 1), listed.text(r, 2) == "t"});
        }
    }
    // addedName matches _record as well; testing it first gives the imported table a message of
    // its own.
    if (std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.name == TableLayout::recordColumn(); })) {
        throw PostgresError("table " + table + where +
                            " has a _record column: it was made by lookup-sim import (or is some other program's "
                            "with that name), and is read as it is; nothing to adopt");
    }
    for (const Column& column : columns) {
        if (addedName(column.name)) {
            throw refuse("it has a column " + column.name + " already, of a name the adoption would add");
        }
    }
    {
        // The underscores are escaped because a bare one in LIKE matches any single character.
        Result triggers = adoption.run(
            "SELECT tgname::pg_catalog.text FROM pg_catalog.pg_trigger WHERE tgrelid OPERATOR(pg_catalog.=) "
            "$1::pg_catalog.oid AND tgname::pg_catalog.text LIKE '\\_lookupfield\\_%'",
            {oid});
        if (triggers.rows() > 0) {
            throw refuse("it has a trigger " + triggers.text(0, 0) + " already, of a name the adoption would add");
        }
    }
    const std::string sequence = recordSequence(table);
    // A sequence shares its namespace with tables, views and indexes, so any relation of that name
    // would make CREATE SEQUENCE fail.
    if (adoption.exists(sequence)) {
        throw refuse("schema " + schemaName + " has a relation " + sequence + " already, the name of the sequence "
                     "the adoption would add");
    }

    // --- its fields ----------------------------------------------------------
    FileSchema& schema = report.schema;
    // Being skipped is no error in itself: the reasons go into the report at the end. They become
    // part of a refusal only when a key names such a column.
    std::vector<std::pair<std::string, std::string>> skipped;  // a column, why it is no field
    std::set<std::string> generated;
    for (const Column& column : columns) {
        if (!adoption::scenarioName(column.name)) {
            skipped.emplace_back(column.name, "a name a scenario cannot write");
            continue;
        }
        if (column.name.size() > kLongestFieldName) {
            skipped.emplace_back(column.name, "a name longer than the " + std::to_string(kLongestFieldName) +
                                                  " bytes a field's sort key column name leaves");
            continue;
        }
        const std::optional<ValueType> type = fieldType(column.type);
        if (!type) {
            skipped.emplace_back(column.name,
                                 column.type + ": a field is text, varchar or char, integer or double precision");
            continue;
        }
        if (column.generated) generated.insert(column.name);
        // Numbers have fixed widths, 4 bytes for an integer and 8 for a double. A string starts at
        // 0, which means not yet known: the request or the measuring below fills it in.
        schema.fields.push_back({column.name, *type, *type == ValueType::Long ? 4u : *type == ValueType::Real ? 8u : 0u});
    }
    // Searches the fields, not the columns, so a skipped column is not found. The iterators it
    // returns point into schema.fields, which does not grow after this.
    auto fieldNamed = [&](const std::string& name) {
        return std::find_if(schema.fields.begin(), schema.fields.end(), [&](const FieldSpec& f) { return f.name == name; });
    };
    for (const auto& [name, width] : request.widths) {
        auto field = fieldNamed(name);
        if (field == schema.fields.end()) throw refuse("it has no field " + name);
        if (field->type != ValueType::String) {
            throw refuse("field " + name + " is a " + std::string(layout::typeWord(field->type)) +
                         " (an integer or double precision column), not a string");
        }
        // A width other than 0 keeps the field out of the measuring below.
        field->width = width;
    }
    if (request.keys.empty()) throw refuse("no --key names a field to look up");
    for (const auto& [name, nocase] : request.keys) {
        auto field = fieldNamed(name);
        if (field == schema.fields.end()) {
            const auto left = std::find_if(skipped.begin(), skipped.end(), [&, &name = name](const auto& s) { return s.first == name; });
            throw refuse("a key on " + name + ": " +
                         (left == skipped.end() ? "the table has no such column"
                                                : "the column is no field a form can read (" + left->second + ")"));
        }
        // PostgreSQL computes stored generated columns after BEFORE triggers have run, so a
        // trigger filling a sort key from one would not have its new value.
        if (generated.contains(name)) {
            throw refuse("a key on " + name + ": it is a generated column, whose value the order trigger cannot see");
        }
        // A key refers to its field by position in schema.fields, so the fields must not be
        // reordered from here on. With fields id, name and city, a key on name is stored as 1.
        schema.keys.push_back({static_cast<size_t>(field - schema.fields.begin()), nocase});
    }
    if (processCharset() == Charset::Utf8) {
        const std::string encoding = adoption.value("SELECT pg_catalog.current_setting('server_encoding')");
        if (encoding != "UTF8") {
            throw refuse("a UTF-8 table needs a database whose encoding is UTF8; this one is " + encoding);
        }
    }
    // Each string as wide as its longest value (bytes: a Windows-1252
    // character is one, a UTF-8 one may be more), unless --type said.
    std::string measure = "SELECT pg_catalog.count(*)::pg_catalog.text";
    // Pointers into schema.fields, valid because the vector is not resized while they are used.
    // measured[i] belongs to result column i + 1, column 0 being the row count; one query thus
    // measures every string in a single pass.
    std::vector<FieldSpec*> measured;
    for (FieldSpec& field : schema.fields) {
        if (field.type != ValueType::String || field.width != 0) continue;
        measure += std::string(", pg_catalog.max(pg_catalog.") +
                   (processCharset() == Charset::Utf8 ? "octet_length" : "length") + "(" + quoteIdentifier(field.name) +
                   "))::pg_catalog.text";
        measured.push_back(&field);
    }
    Result sizes = adoption.run(measure + " FROM " + adoption.qualified());
    const std::string records = sizes.text(0, 0);
    for (size_t i = 0; i < measured.size(); ++i) {
        // max is NULL when the table is empty or the column holds only NULLs, and the width is
        // then 1. The clamp also raises 0, from nothing but empty strings, to 1, and brings 70000
        // down to 65535.
        const long long longest = sizes.isNull(0, static_cast<int>(i) + 1) ? 1 : std::atoll(sizes.text(0, static_cast<int>(i) + 1).c_str());
        measured[i]->width = static_cast<uint32_t>(std::clamp<long long>(longest, 1, 65535));
    }
    // Built only now that fields, keys and widths are settled, as the SQL below comes from it.
    const TableLayout layout(schema, adoption.name());

    // --- what it gets ----------------------------------------------------------
    const std::string t = adoption.qualified();
    const std::string record = TableLayout::recordColumn();
    // All columns are added by one ALTER TABLE. _record starts without NOT NULL or a default
    // because the existing rows have no number yet; both follow after the UPDATE.
    std::string add = "ALTER TABLE " + t + " ADD COLUMN " + record + " bigint";
    std::vector<std::string> exactColumns;
    for (const FieldSpec& field : schema.fields) {
        if (field.type != ValueType::String) continue;
        exactColumns.push_back(TableLayout::bytesColumn(field));
        add += ", ADD COLUMN " + quoteIdentifier(exactColumns.back()) + " pg_catalog.bytea";
    }
    for (const TableLayout::SortColumn& column : layout.sortColumns()) {
        add += ", ADD COLUMN " + quoteIdentifier(column.name) + " pg_catalog.bytea";
    }
    adoption.run(add);
    const std::string sequenceName = adoption.inSchema(sequence);
    // The range is the one decodeRow accepts for a record number, so nextval fails before a number
    // too large could be given out. OWNED BY needs the column to exist, and makes the sequence go
    // when the column or the table is dropped.
    adoption.run("CREATE SEQUENCE " + sequenceName + " AS bigint MINVALUE 1 MAXVALUE 4294967295 OWNED BY " + t + "." +
                 record);
    for (const std::string& sql : keyFunctions(layout)) adoption.run(sql);
    // The UPDATE that numbers the rows and fills their sort keys is the
    // adoption's, not a change of the application's: its own triggers
    // (an audit log, a time stamp) are left out of it, and put back as
    // they were.
    std::vector<std::pair<std::string, std::string>> paused;  // name, how it was enabled
    {
        // 'O' and 'A' are the states in which a trigger fires in an ordinary session; disabled and
        // replica-only ones are not touched, so they are not enabled by mistake afterwards.
        // Internal triggers, which carry out constraints such as foreign keys, are left alone.
        Result triggers = adoption.run(
            "SELECT tgname::pg_catalog.text, tgenabled::pg_catalog.text FROM pg_catalog.pg_trigger"
            " WHERE tgrelid OPERATOR(pg_catalog.=) $1::pg_catalog.oid AND NOT tgisinternal"
            " AND tgenabled OPERATOR(pg_catalog.=) ANY (ARRAY['O', 'A']::pg_catalog.\"char\"[])",
            {oid});
        for (int r = 0; r < triggers.rows(); ++r) paused.emplace_back(triggers.text(r, 0), triggers.text(r, 1));
    }
    for (const auto& [trigger, how] : paused) adoption.run("ALTER TABLE " + t + " DISABLE TRIGGER " + quoteIdentifier(trigger));
    // Used twice, in the UPDATE and as the column's default, so that rows added later continue the
    // numbering where the existing ones stop.
    const std::string next = "pg_catalog.nextval(" + literal(sequenceName) + "::pg_catalog.regclass)";
    // nextval is evaluated for each row, so three rows get 1, 2 and 3 in whatever order the UPDATE
    // reaches them. The sort keys are filled by the same statement, which writes each row once.
    std::string fill = "UPDATE " + t + " SET " + record + " = " + next;
    for (const TableLayout::SortColumn& column : layout.sortColumns()) {
        const std::string derived = derivedSortKeyCondition(layout, column, "");
        const std::string key = sortKeyCall(layout, column, "");
        // Where the layout gives a condition for a derived key, rows that meet it store NULL
        // instead of the key; with no condition every row gets the key expression.
        fill += ", " + quoteIdentifier(column.name) + " = " +
                (derived.empty() ? key : "CASE WHEN " + derived + " THEN NULL ELSE " + key + " END");
    }
    adoption.run(fill);
    for (const auto& [trigger, how] : paused) {
        // DISABLE TRIGGER forgets which way a trigger was enabled, so the remembered letter picks
        // the form: a plain ENABLE would turn an 'A' trigger into an 'O' one.
        adoption.run("ALTER TABLE " + t + (how == "A" ? " ENABLE ALWAYS TRIGGER " : " ENABLE TRIGGER ") +
                     quoteIdentifier(trigger));
    }
    // Only possible after the UPDATE, since SET NOT NULL fails while any row still holds NULL.
    adoption.run("ALTER TABLE " + t + " ALTER COLUMN " + record + " SET DEFAULT " + next + ", ALTER COLUMN " + record +
                 " SET NOT NULL");
    report.done.push_back("added column _record (the record number), for " + records +
                          " rows; each row the application adds takes the next of sequence " + sequence);
    // The indexes are created without names here, so the server picks them. Comparing the lists
    // before and after is how the report learns what they are called.
    const std::vector<std::string> indexesBefore = indexNames(adoption, oid);
    adoption.run("CREATE UNIQUE INDEX ON " + t + " (" + record + ")");
    for (const std::string& sql : layout.createKeyIndexes()) adoption.run(sql);
    std::vector<std::string> made;
    for (const std::string& index : indexNames(adoption, oid)) {
        if (std::find(indexesBefore.begin(), indexesBefore.end(), index) == indexesBefore.end()) made.push_back(index);
    }
    // The index on _record is created first, so it is the first new name in creation order.
    if (!made.empty()) report.done.push_back("added index " + made[0] + " on (_record)");
    if (!exactColumns.empty()) {
        std::string list;
        for (const std::string& column : exactColumns) list += (list.empty() ? "" : ", ") + column;
        report.done.push_back("added column" + std::string(exactColumns.size() > 1 ? "s " : " ") + list +
                              " (a text's exact bytes where the server's text cannot hold them; NULL in every row "
                              "the application writes)");
    }
    for (size_t c = 0; c < layout.sortColumns().size(); ++c) {
        const std::string& column = layout.sortColumns()[c].name;
        report.done.push_back("added column " + column + " (a key's sort key)");
        // Pairs sort column c with new index c + 1, after the one on _record: for two sort
        // columns, made[1] and made[2]. This relies on createKeyIndexes making one index per sort
        // column in the same order; the bound keeps a shorter list from being read past its end.
        if (c + 1 < made.size()) report.done.push_back("added index " + made[c + 1] + " on (" + column + ", _record)");
    }
    // The order trigger is added after the UPDATE, which has already computed the sort keys
    // itself, so it does not fire for those rows.
    for (const std::string& sql : orderRules(layout)) adoption.run(sql);
    report.done.push_back(std::string("added trigger ") + kOrderTrigger +
                          " (each written row's sort keys; see docs/other-programs.md)");
    // The count fits 32 bits: numbering more rows than 4294967295 would have run the sequence out
    // and failed in the UPDATE. The lock keeps the count taken during measuring true until now.
    const uint32_t counted = static_cast<uint32_t>(std::strtoull(records.c_str(), nullptr, 10));
    for (const std::string& sql : layout.keepCount(counted)) adoption.run(sql);
    report.done.push_back(std::string("recorded its count in ") + layout::kCountsTable +
                          ", kept by triggers _lookupfield_count_*");
    for (const std::string& sql : layout.recordFields()) adoption.run(sql);
    report.done.push_back("recorded its " + std::to_string(schema.fields.size()) + " fields in " +
                          TableLayout::kNames.fieldsTable);
    for (const std::string& sql : layout.recordCharset()) adoption.run(sql);
    report.done.push_back(std::string("recorded its character set, ") + charsetName(processCharset()) + ", in " +
                          layout::kCharsetsTable);
    // One such table serves the whole schema, so an earlier adoption may have made it. The primary
    // key allows one row per adopted table.
    adoption.run("CREATE TABLE IF NOT EXISTS " + adoption.inSchema(kAdoptedTable) +
                 " (table_name pg_catalog.text NOT NULL PRIMARY KEY, keys pg_catalog.text NOT NULL)");
    adoption.run("INSERT INTO " + adoption.inSchema(kAdoptedTable) + " (table_name, keys) VALUES ($1, $2)", {table, keys});
    report.done.push_back(std::string("recorded the adoption in ") + kAdoptedTable);
    for (const auto& [column, why] : skipped) report.done.push_back("left out column " + column + " (" + why + ")");
    // Gathers statistics on the new columns, so the planner can judge the new indexes from the
    // first lookup on. Unlike VACUUM, ANALYZE may run inside a transaction.
    adoption.run("ANALYZE " + t);
    adoption.commit();
    // Set only after the commit has succeeded; a failing commit throws and no report is returned.
    report.changed = true;
    return report;
}

// Undoes adoptPostgresTable in one transaction. Triggers go before the functions they call, and
// the shared functions go last, once it is known whether another table still uses them. The
// application's own columns and rows stay.
AdoptReport unadoptPostgresTable(const std::string& conninfo, const std::string& table) {
    const std::string what = "cannot take the adoption of table " + table + " on " + describeConninfo(conninfo) + " away";
    Adoption adoption(conninfo, table, what);
    AdoptReport report;
    // The bookkeeping row is required before anything is dropped: an imported table also has a
    // _record column, and without this check its columns would be dropped as if they had been
    // added.
    if (!adoption.adoptedKeys()) {
        report.done.push_back(adoption::notAdoptedNothingChanged(table));
        adoption.commit();
        return report;
    }
    const std::string t = adoption.qualified();
    adoption.run("LOCK TABLE " + t + " IN ACCESS EXCLUSIVE MODE");
    // An empty schema is enough, as the layout is used here only for names of functions, which do
    // not depend on the fields.
    const TableLayout layout(FileSchema{}, adoption.name());
    std::vector<std::string> triggers = TableLayout::countTriggers();
    triggers.insert(triggers.begin(), kOrderTrigger);
    for (const std::string& trigger : triggers) {
        // Looked up first because dropping a missing trigger would abort the transaction, and
        // because the report should name just those really dropped. The query selects no columns;
        // only the number of rows matters.
        Result there = adoption.run(
            "SELECT FROM pg_catalog.pg_trigger WHERE tgrelid OPERATOR(pg_catalog.=) pg_catalog.to_regclass($1)"
            " AND tgname OPERATOR(pg_catalog.=) $2::pg_catalog.name",
            {t, trigger});
        if (there.rows() == 0) continue;
        adoption.run("DROP TRIGGER " + quoteIdentifier(trigger) + " ON " + t);
        report.done.push_back("dropped trigger " + trigger);
    }
    // Comes after the trigger is gone, as PostgreSQL refuses to drop a function a trigger still
    // depends on.
    adoption.run("DROP FUNCTION IF EXISTS " + orderFunction(layout) + "()");
    // The columns it added, and with them their indexes, _record's default
    // and its sequence.
    Result columns = adoption.run(
        "SELECT attname::pg_catalog.text FROM pg_catalog.pg_attribute WHERE attrelid OPERATOR(pg_catalog.=) "
        "pg_catalog.to_regclass($1) AND attnum OPERATOR(pg_catalog.>) 0 AND NOT attisdropped ORDER BY attnum",
        {t});
    std::string drop;
    std::vector<std::string> dropped;
    for (int r = 0; r < columns.rows(); ++r) {
        const std::string column = columns.text(r, 0);
        if (!addedName(column)) continue;
        // The first match starts the statement and later ones extend it, giving ALTER TABLE t DROP
        // COLUMN a, DROP COLUMN b, so that all go in one step. With no match the string stays
        // empty and nothing is run.
        drop += std::string(drop.empty() ? "ALTER TABLE " + t + " " : ", ") + "DROP COLUMN " + quoteIdentifier(column);
        dropped.push_back(column);
    }
    if (!drop.empty()) adoption.run(drop);
    for (const std::string& column : dropped) {
        const bool record = column == TableLayout::recordColumn();
        report.done.push_back("dropped column " + column +
                              (record                           ? " (with its index and sequence " + recordSequence(table) + ")"
                               : column.starts_with("_bytes_") ? std::string()
                                                                : std::string(" (with its index)")));
    }
    // Usually gone already with the _record column that owns it; this removes one left behind when
    // that column was dropped separately or the ownership was changed.
    adoption.run("DROP SEQUENCE IF EXISTS " + adoption.inSchema(recordSequence(table)));
    for (const char* kept : {TableLayout::kNames.fieldsTable, layout::kCountsTable, layout::kCharsetsTable, kAdoptedTable}) {
        // Any of the four may be missing, and a DELETE from a missing table would abort the
        // transaction.
        if (!adoption.exists(kept)) continue;
        adoption.run("DELETE FROM " + adoption.inSchema(kept) + " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text",
                     {table});
        // One that records no other table goes too: the schema is as it
        // was before the adoption.
        if (adoption.value("SELECT pg_catalog.count(*) FROM " + adoption.inSchema(kept)) == "0") {
            adoption.run("DROP TABLE " + adoption.inSchema(kept));
            report.done.push_back(std::string("dropped table ") + kept + ", empty now");
        } else {
            report.done.push_back(std::string("forgot it in ") + kept);
        }
    }
    // The functions the schema's tables share, when no other table's
    // triggers call them.
    const std::string schemaName = adoption.name().schema;
    // Counted after this table's own trigger was dropped, so "0" means no other table in the
    // schema is still adopted with one.
    const std::string ordered = adoption.value(
        "SELECT pg_catalog.count(*) FROM pg_catalog.pg_trigger g JOIN pg_catalog.pg_class c ON c.oid "
        "OPERATOR(pg_catalog.=) g.tgrelid JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace"
        " WHERE n.nspname OPERATOR(pg_catalog.=) $1::pg_catalog.name AND g.tgname OPERATOR(pg_catalog.=) $2::pg_catalog.name",
        {schemaName, kOrderTrigger});
    if (ordered == "0") {
        for (const std::string& function : keyFunctionSignatures(layout)) adoption.run("DROP FUNCTION IF EXISTS " + function);
    }
    const std::string countFunction = adoption.inSchema("_lookupfield_count") + "()";
    // Found by the function a trigger calls, not by trigger name, so each table that keeps its
    // count through it holds it in place. If the function does not exist, to_regprocedure gives
    // NULL, the count is 0, and IF EXISTS makes the drop do nothing.
    const std::string counting = adoption.value(
        "SELECT pg_catalog.count(*) FROM pg_catalog.pg_trigger WHERE tgfoid OPERATOR(pg_catalog.=) "
        "pg_catalog.to_regprocedure($1)",
        {countFunction});
    if (counting == "0") adoption.run("DROP FUNCTION IF EXISTS " + countFunction);
    adoption.commit();
    report.changed = true;
    return report;
}

}  // namespace standin::postgres
