#include "standin/postgres/table_writer.h"

#include <limits>
#include <thread>

#include "standin/keyed/adoption.h"
#include "standin/postgres/row_codec.h"
#include "standin/postgres/write_rules.h"
#include "standin/values/charset.h"

namespace standin::postgres {
namespace {

// Less than a Unix socket's send buffer (about 208 KiB on Linux), so that
// a socket the server has drained takes a whole chunk in one write.
constexpr size_t kCopyChunk = 1 << 17;

}  // namespace

std::string schemaOf(Connection& connection, const TableName& name, bool existing) {
    if (!name.schema.empty()) return name.schema;
    // A table is made in the first schema of the search path and found in
    // the first schema of the search path that has it, never in the
    // catalog's own schemas that PostgreSQL searches first (pg_catalog
    // holds pg_class, pg_type, ...): a table named so is then read as the
    // one that was made.
    // Run where the caller's search path is in force, so every name is the
    // catalog's own, with its schema.
    Result found = existing ? connection.run(
                                  "SELECT s.name FROM pg_catalog.unnest(pg_catalog.current_schemas(false))"
                                  " WITH ORDINALITY AS s(name, place)"
                                  " JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) s.name"
                                  " JOIN pg_catalog.pg_class c ON c.relnamespace OPERATOR(pg_catalog.=) n.oid"
                                  " AND c.relname OPERATOR(pg_catalog.=) $1::pg_catalog.name"
                                  " AND c.relkind OPERATOR(pg_catalog.=) ANY"
                                  " (ARRAY['r', 'p', 'v', 'm', 'f']::pg_catalog.\"char\"[])"
                                  " ORDER BY s.place LIMIT 1",
                                  {name.table})
                            : connection.run("SELECT pg_catalog.current_schema()");
    if (!found) throw PostgresError(connection.lastError());
    if (found.rows() == 0 || found.isNull(0, 0)) {
        if (existing) throw PostgresError("table " + name.table + " does not exist on " + connection.described());
        throw PostgresError("no schema to make table " + name.table + " in on " + connection.described() +
                            " (the search path names none that exists)");
    }
    return found.text(0, 0);
}

TableWriter::TableWriter(Connection& connection, const TableLayout& layout, bool replace)
    : connection_(connection), layout_(layout), formerLimit_(connection.answerLimit()) {
    require(connection_.connect(), "connecting");
    // Indexing many rows takes longer than a form waits for a read.
    connection_.setAnswerLimit(std::chrono::hours(24));
    require(static_cast<bool>(connection_.run("BEGIN")), "beginning");
    require(static_cast<bool>(connection_.run("SET LOCAL statement_timeout = 0")), "beginning");
    // Every name below is the table's schema's or the catalog's: nothing
    // another schema on the string's search path holds (a function, an
    // operator, a type) takes part in what the import makes.
    require(static_cast<bool>(connection_.run("SET LOCAL search_path = pg_catalog, pg_temp")), "beginning");
    // Two imports making the same table take turns: the second waits for
    // the first to commit or give up, then finds the table there (or not),
    // rather than fail on the catalog's own unique index.
    require(static_cast<bool>(connection_.run("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('lookupfield table'),"
                                              " pg_catalog.hashtext($1::pg_catalog.text))",
                                              {layout_.table()})),
            "waiting for another import of the table");
    Result exists = connection_.run("SELECT pg_catalog.to_regclass($1::pg_catalog.text) IS NOT NULL", {layout_.table()});
    require(static_cast<bool>(exists), "looking for the table");
    if (exists.text(0, 0) == "t") {
        if (!replace) {
            abandon("table " + layout_.name().table + " already exists on " + connection_.described());
        }
        // An application's own table, adopted in place, holds the
        // application's rows: a replace would drop them with it.
        const std::string adopted = quoteIdentifier(layout_.name().schema) + "." + quoteIdentifier(adoption::kAdoptedTable);
        Result bookkept = connection_.run("SELECT pg_catalog.to_regclass($1::pg_catalog.text) IS NOT NULL", {adopted});
        require(static_cast<bool>(bookkept), "looking for the table");
        if (bookkept.text(0, 0) == "t") {
            Result row = connection_.run("SELECT pg_catalog.count(*) FROM " + adopted +
                                             " WHERE table_name OPERATOR(pg_catalog.=) $1::pg_catalog.text",
                                         {layout_.name().table});
            require(static_cast<bool>(row) && row.rows() == 1, "looking for the table");
            if (row.text(0, 0) != "0") {
                abandon(adoption::adoptedNotReplaced("table " + layout_.name().table + " on " + connection_.described()));
            }
        }
        require(static_cast<bool>(connection_.run("DROP TABLE " + layout_.table())), "dropping the old table");
    }
    if (layout_.charset() == Charset::Utf8) {
        // The triggers' upper case maps characters, which a database of
        // another encoding does not hold as UTF-8 (SQL_ASCII's are bytes).
        Result encoding = connection_.run("SELECT pg_catalog.current_setting('server_encoding')");
        require(static_cast<bool>(encoding) && encoding.rows() == 1, "looking at the database's encoding");
        if (encoding.text(0, 0) != "UTF8") {
            abandon("a UTF-8 table needs a database whose encoding is UTF8; " + connection_.described() + " is " +
                    encoding.text(0, 0));
        }
    }
    require(static_cast<bool>(connection_.run(layout_.createTable())), "making the table");
    require(connection_.copyStart(layout_.copyInto()), "starting COPY");
    inCopy_ = true;
    pending_ = copyHeader();
}

TableWriter::~TableWriter() {
    if (!finished_ && connection_.connected()) {
        if (inCopy_) connection_.copyAbort();
        connection_.run("ROLLBACK");
    }
    connection_.setAnswerLimit(formerLimit_);
}

void TableWriter::require(bool ok, const std::string& what) {
    if (ok) return;
    std::string message = what + ": " + connection_.lastError();
    // Another role made the tables the schema's files share: say what this
    // one needs rather than leave the server's words alone.
    if (message.find("permission denied") != std::string::npos || message.find("must be owner") != std::string::npos) {
        const std::string schema = quoteIdentifier(layout_.name().schema);
        message += " (an import into schema " + layout_.name().schema + " needs CREATE on the schema, INSERT, "
                   "UPDATE and DELETE on " + schema + ".lookup_fields, " + schema + "._lookupfield_counts and " +
                   schema + "._lookupfield_charsets, and to own the function " + schema +
                   "._lookupfield_count(): the role that made them can grant the rights, or let one role that "
                   "both belong to own them)";
    }
    abandon(message);
}

void TableWriter::abandon(const std::string& message) {
    if (inCopy_) {
        connection_.copyAbort();
        inCopy_ = false;
    }
    if (connection_.connected()) connection_.run("ROLLBACK");
    finished_ = true;  // nothing left to undo
    connection_.setAnswerLimit(formerLimit_);
    throw PostgresError(message);
}

void TableWriter::flush() {
    if (pending_.empty()) return;
    require(connection_.copySend(pending_), "sending rows");
    pending_.clear();
}

void TableWriter::append(RecordValues values) {
    if (finished_ || !inCopy_) throw PostgresError("the table is no longer being made");
    if (rows_ == std::numeric_limits<uint32_t>::max()) throw PostgresError("too many records");
    appendCopyRow(layout_, values, ++rows_, scratch_, pending_);
    if (pending_.size() >= kCopyChunk) flush();
}

void TableWriter::finish(const std::function<void()>& beforeCommit) {
    if (finished_) return;
    pending_ += copyTrailer();
    flush();
    inCopy_ = false;
    require(connection_.copyEnd(), "COPY");
    // Indexes built once over all the rows are faster than kept up row by row.
    require(static_cast<bool>(connection_.run("SET LOCAL maintenance_work_mem = '256MB'")), "setting up");
    for (const std::string& sql : layout_.createIndexes()) {
        require(static_cast<bool>(connection_.run(sql)), "indexing");
    }
    for (const std::string& sql : layout_.keepCount(rows_)) {
        require(static_cast<bool>(connection_.run(sql)), "keeping the count");
    }
    for (const std::string& sql : orderRules(layout_)) {
        require(static_cast<bool>(connection_.run(sql)), "keeping the order");
    }
    for (const std::string& sql : layout_.recordFields()) {
        require(static_cast<bool>(connection_.run(sql)), "recording the fields");
    }
    for (const std::string& sql : layout_.recordCharset()) {
        require(static_cast<bool>(connection_.run(sql)), "recording the character set");
    }
    require(static_cast<bool>(connection_.run("ANALYZE " + layout_.table())), "analyzing");
    // The new table's own number: how a new connection tells it from the
    // one it replaces, should the COMMIT's answer not come.
    Result made = connection_.run("SELECT pg_catalog.to_regclass($1)::pg_catalog.oid::pg_catalog.text", {layout_.table()});
    require(static_cast<bool>(made) && made.rows() == 1, "looking at the new table");
    const std::string madeOid = made.text(0, 0);
    const int backend = connection_.backendPid();
    if (beforeCommit) beforeCommit();
    // The COMMIT's answer is waited for as long as a read's: a server that
    // holds it back is asked again, on another connection, rather than
    // waited for without end.
    connection_.setAnswerLimit(formerLimit_);
    const bool committed = static_cast<bool>(connection_.run("COMMIT"));
    finished_ = true;
    if (committed) return;
    const std::string why = connection_.lastError();
    // An answer that came (an error) rolled the transaction back; without
    // one (none in time, an interrupt, the connection lost) the server may
    // or may not have committed.
    if (connection_.connected()) {
        connection_.run("ROLLBACK");
        throw PostgresError("committing: " + why);
    }
    afterLostCommit(backend, madeOid, why);
}

void TableWriter::afterLostCommit(int backend, const std::string& madeOid, const std::string& why) {
    const std::string table = layout_.name().table;
    const std::string unknown = "the COMMIT of table " + table + " was sent but its answer did not come (" + why +
                                "); whether the new table stands could not be found out: look at it with "
                                "lookup-sim describe before using it";
    Timeouts asking;
    asking.connectSeconds = 5;
    asking.answerWithin = std::chrono::seconds(5);
    Connection other(connection_.conninfo(), asking);
    if (!other.connect()) throw StoreOutcomeUnknown(unknown + " (" + other.lastError() + ")");
    // The import's server process, while it lives, may still be committing:
    // it is waited for (bounded) until it has done with the transaction; one
    // still in the transaction, the COMMIT not there yet, is ended, which
    // rolls it back. Through a pooler the process is not known: the table
    // alone tells.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool settled = connection_.pooled() || backend == 0; !settled;) {
        Result state = other.run("SELECT state FROM pg_catalog.pg_stat_activity WHERE pid OPERATOR(pg_catalog.=) $1::integer",
                                 {std::to_string(backend)});
        if (!state) throw StoreOutcomeUnknown(unknown + " (" + other.lastError() + ")");
        const std::string now = state.rows() == 0 || state.isNull(0, 0) ? "" : state.text(0, 0);
        if (now.empty() || now == "idle") {
            settled = true;
        } else if (now.starts_with("idle in transaction")) {
            other.run("SELECT pg_catalog.pg_terminate_backend($1::integer)", {std::to_string(backend)});
        } else if (std::chrono::steady_clock::now() > deadline) {
            throw StoreOutcomeUnknown(unknown + " (the import's server process is still at work)");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    Result standing = other.run("SELECT pg_catalog.to_regclass($1)::pg_catalog.oid::pg_catalog.text", {layout_.table()});
    if (!standing) throw StoreOutcomeUnknown(unknown + " (" + other.lastError() + ")");
    const bool ours = standing.rows() == 1 && !standing.isNull(0, 0) && standing.text(0, 0) == madeOid;
    if (ours) return;  // committed: the import is done
    if (connection_.pooled()) throw StoreOutcomeUnknown(unknown + " (through the pooler the COMMIT may still come)");
    throw PostgresError("the COMMIT of table " + table + " got no answer (" + why +
                        "); asked again on a new connection: the table is as it was");
}

}  // namespace standin::postgres
