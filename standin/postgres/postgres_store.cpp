#include "standin/postgres/postgres_store.h"

#include <limits>

#include "standin/keyed/sort_key.h"
#include "standin/postgres/conninfo.h"
#include "standin/postgres/row_codec.h"
#include "standin/postgres/table_check.h"

namespace standin::postgres {
namespace {

// The type of the field a key orders by: what its stored sort keys are made of.
ValueType keyType(const FileSchema& schema, size_t key) { return schema.fields.at(schema.keys.at(key).field).type; }

std::vector<Param> noParams() { return {}; }

// How table `table` lies on the connection's database, checked against the
// file's declaration. Throws PostgresError naming what does not fit.
TableLayout existingLayout(Connection& connection, const FileSchema& schema, TableName table) {
    table.schema = schemaOf(connection, table, true);
    TableLayout layout(schema, std::move(table));
    // The check holds the table while it reads the catalog (HeldTable):
    // one that an import is replacing is checked once the import is done.
    std::optional<StoreError> wrong = checkTable(connection, layout);
    if (wrong) throw PostgresError(wrong->what(), wrong->part, wrong->index);
    return layout;
}

}  // namespace

PostgresStore::Source::Source(std::shared_ptr<Connection> c, TableLayout l, bool countKept)
    : connection(std::move(c)), layout(std::move(l)) {
    for (size_t key = 0; key < layout.schema().keys.size(); ++key) {
        first.push_back(layout.selectEnd(key, false));
        last.push_back(layout.selectEnd(key, true));
        atOrAfter.push_back(layout.selectSeek(key, true));
        atOrBefore.push_back(layout.selectSeek(key, false));
        after.push_back(layout.selectStep(key, true));
        before.push_back(layout.selectStep(key, false));
    }
    byRecord = layout.selectRecord();
    count = countKept ? layout.selectKeptCount() : layout.selectCountedRows();
}

PostgresStore::PostgresStore(const FileSchema& schema, std::shared_ptr<Connections> connections, std::string conninfo,
                             TableName table)
    : schema_(schema), connections_(std::move(connections)), tableName_(table.table) {
    if (!connections_) connections_ = std::make_shared<Connections>();
    std::shared_ptr<Connection> connection = connections_->forDatabase(conninfo);
    if (!connection->connect()) throw PostgresError(connection->lastError());
    TableLayout layout = existingLayout(*connection, schema_, std::move(table));
    const bool kept = countIsKept(*connection, layout);
    home_ = std::make_shared<Source>(std::move(connection), std::move(layout), kept);
    source_ = home_;
}

PostgresStore::PostgresStore(const FileSchema& schema, std::shared_ptr<Connections> connections, std::string conninfo,
                             TableName table, bool replace, Making)
    : schema_(schema), connections_(std::move(connections)), tableName_(table.table) {
    if (!connections_) connections_ = std::make_shared<Connections>();
    std::shared_ptr<Connection> connection = connections_->forDatabase(conninfo);
    if (!connection->connect()) throw PostgresError(connection->lastError());
    table.schema = schemaOf(*connection, table, false);
    // The tables that describe the others are not a file's (the name is
    // exact: PostgreSQL keeps a quoted name's case).
    for (const char* own : {TableLayout::kNames.fieldsTable, layout::kCountsTable, layout::kCharsetsTable}) {
        if (table.table == own) {
            throw PostgresError("table " + table.table + " is the name of a table the layout keeps beside the files' "
                                "tables: give the table another name");
        }
    }
    // A temporary schema's tables go when the connection does: an import
    // into one would say done and leave nothing.
    const std::string_view where = table.schema;
    if (where == "pg_temp" || where.starts_with("pg_temp_") || where.starts_with("pg_toast_temp_")) {
        throw PostgresError("table " + table.table + " would be made in the temporary schema " + table.schema +
                            " on " + connection->described() +
                            ", which is gone when the import ends: put a schema that lasts first on the search path");
    }
    home_ = std::make_shared<Source>(std::move(connection), TableLayout(schema_, std::move(table)), true);
    writer_ = std::make_unique<TableWriter>(*home_->connection, home_->layout, replace);
    source_ = home_;
}

std::unique_ptr<PostgresTableMaker> PostgresStore::create(const FileSchema& schema,
                                                          std::shared_ptr<Connections> connections,
                                                          std::string conninfo, TableName table, bool replace) {
    std::unique_ptr<PostgresStore> store(
        new PostgresStore(schema, std::move(connections), std::move(conninfo), std::move(table), replace, Making{}));
    return std::make_unique<PostgresTableMaker>(std::move(store));
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::finishMaking(const std::function<void()>& beforeCommit) {
    if (!writer_) return;
    // A writer that goes without finishing rolls its transaction back.
    std::unique_ptr<TableWriter> writer = std::move(writer_);
    writer->finish(beforeCommit);
}

bool PostgresStore::ready() {
    if (writer_) {
        try {
            finishMaking();
        } catch (const PostgresError& e) {
            failure_ = e.what();
            return false;
        }
    }
    return true;
}

StoreResult PostgresStore::failed(std::string reason) {
    failure_ = std::move(reason);
    return StoreResult::Failed;
}

StoreResult PostgresStore::fetch(const std::string& sql, const std::vector<Param>& params, StoreRow& row) {
    if (!ready()) return StoreResult::Failed;
    Connection& connection = *source_->connection;
    // A read that waits while an import replaces the table reads the new
    // one once the import commits: the server finds the table again by its
    // name, for a statement prepared before as for a new one.
    Result result = connection.execute(sql, params);
    if (!result) return failed(connection.lastError());
    if (result.rows() == 0) return StoreResult::None;
    switch (decodeRow(source_->layout, result, 0, row)) {
        case RowFit::Fits: return StoreResult::Ok;
        case RowFit::NoRecordNumber:
            return failed("a row of table " + tableName_ +
                          " has no record number from 1 to 4294967295 in _record; the table is damaged");
        case RowFit::Unfit: break;
    }
    return failed("a row of table " + tableName_ + " does not fit its fields");
}

StoreResult PostgresStore::end(size_t key, bool last, StoreRow& row) {
    return fetch(last ? source_->last.at(key) : source_->first.at(key), noParams(), row);
}

StoreResult PostgresStore::seek(size_t key, std::string_view sortKey, bool forward, StoreRow& row) {
    const std::string stored = storedSortKey(keyType(schema_, key), sortKey);
    return fetch(forward ? source_->atOrAfter.at(key) : source_->atOrBefore.at(key), {bytesParam(stored)}, row);
}

StoreResult PostgresStore::step(size_t key, const KeyPlace& from, bool forward, StoreRow& row) {
    const std::string stored = storedSortKey(keyType(schema_, key), from.sortKey);
    return fetch(forward ? source_->after.at(key) : source_->before.at(key),
                 {bytesParam(stored), int64Param(from.record)}, row);
}

StoreResult PostgresStore::read(uint32_t record, StoreRow& row) {
    if (record < 1) return StoreResult::None;
    return fetch(source_->byRecord, {int64Param(record)}, row);
}

std::optional<uint32_t> PostgresStore::recordCount() {
    if (writer_) return writer_->rows();  // still being filled

    const Result result = source_->connection->execute(source_->count, noParams());
    if (!result || result.rows() != 1) return std::nullopt;
    const int64_t count = result.int64At(0, 0);
    if (count < 0 || count > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(count);
}

StoreResult PostgresStore::open(std::optional<std::string_view> otherName) {
    if (!ready()) return StoreResult::Failed;
    if (otherName) return openOther(*otherName);
    source_ = home_;
    Connection& connection = *home_->connection;
    if (connection.alive() || connection.connect()) return StoreResult::Ok;
    return failed(connection.lastError());
}

StoreResult PostgresStore::openOther(std::string_view name) {
    // Only a string that says which database, and carries no password (a
    // secret has no place in a file name); anything else names no database.
    const auto options = parseConninfo(name);
    const bool saysWhich = name.find('=') != std::string_view::npos || isConninfoUri(name);
    if (!options || options->empty() || !saysWhich || holdsSecret(*options)) {
        return failed("the file's name names no database (or holds a password)");
    }
    try {
        std::shared_ptr<Connection> connection = connections_->forDatabase(std::string(name));
        if (!connection->alive() && !connection->connect()) return failed(connection->lastError());
        if (connection == home_->connection) {
            source_ = home_;
            return StoreResult::Ok;
        }
        // The library reopens at every keystroke: a database already
        // checked is not checked again.
        if (connection == source_->connection) return StoreResult::Ok;
        TableLayout layout = existingLayout(*connection, schema_, TableName{{}, tableName_});
        const bool kept = countIsKept(*connection, layout);
        source_ = std::make_shared<Source>(std::move(connection), std::move(layout), kept);
        return StoreResult::Ok;
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}

void PostgresStore::idle() { ready(); }

void PostgresTableMaker::append(RecordValues values) {
    if (!store_->writer_) throw PostgresError("table " + store_->tableName_ + " is no longer being made");
    store_->writer_->append(values);
}

std::unique_ptr<RecordReader> PostgresTableMaker::filled(const std::function<void()>& beforeCommit) {
    store_->finishMaking(beforeCommit);
    return std::move(store_);
}

std::vector<std::string> PostgresStore::readStatements() const {
    std::vector<std::string> all;
    for (const auto* list : {&source_->first, &source_->last, &source_->atOrAfter, &source_->atOrBefore,
                             &source_->after, &source_->before}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    all.push_back(source_->byRecord);
    all.push_back(source_->count);
    return all;
}

}  // namespace standin::postgres
