/*
 * Puts PostgreSQL tables behind the general store interface: a location is checked as text, then
 * handed with a table name to the functions that open, create, describe or adopt a table. Opening
 * and creating draw their connections from the form's share. A scratch place makes its schema on
 * construction and directs the tables created through it there. Only scratch checks its location
 * here; the other calls pass theirs on as given, so locationProblem is to be asked first.
 */
#include "standin/postgres/postgres_store_kind.h"

#include "standin/keyed/record_store.h"
#include "standin/postgres/conninfo.h"
#include "standin/postgres/postgres_file.h"
#include "standin/postgres/postgres_scratch.h"
#include "standin/postgres/table_adopt.h"
#include "standin/postgres/table_describe.h"

namespace standin::postgres {
namespace {

struct SharedConnections final : StoreShare {
    std::shared_ptr<Connections> databases = makePostgresConnections();
};

const std::shared_ptr<Connections>& databasesOf(const StoreKind& kind, FormStores& form) {
    const std::shared_ptr<Connections>& databases = static_cast<SharedConnections*>(form.shareOf(kind))->databases;
    // Handed over on every call, since the form may get its stop check after the share was made;
    // an empty one leaves the earlier check in place.
    if (form.stopRequested) databases->setStopRequested(form.stopRequested);
    return databases;
}

class ScratchSchema final : public StoreScratch {
  public:
    ScratchSchema(const StoreKind& kind, std::string conninfo)
        : kind_(kind), conninfo_(std::move(conninfo)), schema_(conninfo_) {}
    void create(KeyedFile& file, const std::string& table, FormStores& form) override {
        // Replacing lets a scenario make the same table twice, and naming the schema keeps the
        // table off the search path.
        createPostgresTable(file, databasesOf(kind_, form), conninfo_, table, true, schema_.schema());
    }

  private:
    const StoreKind& kind_;
    std::string conninfo_;
    // Must stay declared after conninfo_, which it is built from: the constructor's parameter has
    // been moved away by then.
    PostgresScratch schema_;
};

class PostgresStoreKind final : public StoreKind, public StoreWriting {
  public:
    const StoreWriting* writing() const override { return this; }
    std::string_view scheme() const override { return "postgres"; }
    std::optional<std::string> scratchProblem(std::string_view location) const override {
        return conninfoProblem(location);
    }
    std::optional<std::string> locationProblem(std::string_view location) const override {
        return conninfoProblem(location);
    }
    std::optional<std::string> otherNameProblem(std::string_view name) const override {
        // The name property may be another database's connection string:
        // never with a password in it, as everywhere else one is named.
        const auto options = parseConninfo(name);
        if (options && holdsSecret(*options)) {
            return "FILETEXT holds a password; give it through PGPASSFILE, ~/.pgpass or PGPASSWORD instead";
        }
        // A name that does not parse passes too, as a plain file name may; whether it names a
        // database is settled when the store opens it.
        return std::nullopt;
    }
    void open(KeyedFile& file, const std::string& location, const std::string& table, FormStores& form) const override {
        // With no schema given, the search path decides which table of that name is read.
        openPostgresTable(file, databasesOf(*this, form), location, table);
    }
    void create(KeyedFile& file, const std::string& location, const std::string& table, bool replace,
                FormStores& form) const override {
        createPostgresTable(file, databasesOf(*this, form), location, table, replace);
    }
    FileSchema describe(const std::string& location, const std::string& table) const override {
        return describePostgresTable(location, table);
    }
    std::string describeCharset(const std::string& location, const std::string& table) const override {
        return describedPostgresCharset(location, table);
    }
    AdoptReport adopt(const std::string& location, const std::string& table, const AdoptRequest& request) const override {
        return adoptPostgresTable(location, table, request);
    }
    AdoptReport unadopt(const std::string& location, const std::string& table) const override {
        return unadoptPostgresTable(location, table);
    }
    std::unique_ptr<StoreScratch> scratch(const std::string& location) const override {
        // Checked before the scratch is built, because building it already connects and creates
        // the schema.
        if (auto wrong = conninfoProblem(location)) throw StoreError(*wrong);
        return std::make_unique<ScratchSchema>(*this, location);
    }
    // Must make a SharedConnections: databasesOf casts the form's share to that type without a
    // check.
    std::unique_ptr<StoreShare> makeShare() const override { return std::make_unique<SharedConnections>(); }
};

}  // namespace

std::optional<std::string> conninfoProblem(std::string_view conninfo) {
    // libpq reads the string up to its first 0x00: what follows would be
    // dropped without a word.
    if (conninfo.find('\0') != std::string_view::npos) return "CONNINFO holds a 0x00 byte";
    const auto options = parseConninfo(conninfo);
    if (!options) return "CONNINFO is not a libpq connection string or postgresql:// URI";
    // A key's passphrase counts as well: "host=a dbname=b" passes, while the same string with
    // "password=x" added parses but is refused here.
    if (holdsSecret(*options)) {
        return "CONNINFO holds a password; give it through PGPASSFILE, ~/.pgpass or PGPASSWORD instead";
    }
    return std::nullopt;
}

std::unique_ptr<StoreKind> makeStoreKind() { return std::make_unique<PostgresStoreKind>(); }

}  // namespace standin::postgres
