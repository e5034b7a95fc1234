#include "standin/sqlite/sqlite_store_kind.h"

#include <stdlib.h>

#include <filesystem>

#include "standin/keyed/record_store.h"
#include "standin/sqlite/sqlite_adopt.h"
#include "standin/values/secrets.h"
#include "standin/sqlite/sqlite_describe.h"
#include "standin/sqlite/sqlite_file.h"

namespace standin::sqlite {
namespace {

// A folder of its own, in `parent` or the system's temporary folder.
class ScratchDatabases final : public StoreScratch {
  public:
    explicit ScratchDatabases(const std::string& parent) {
        std::error_code failed;
        const std::filesystem::path in = parent.empty() ? std::filesystem::temp_directory_path(failed) : std::filesystem::path(parent);
        // mkdtemp overwrites the six X characters in this buffer, so the string must be writable
        // and holds the real folder name afterwards. It makes only the last folder: a given parent
        // must already exist.
        std::string pattern = (in / "lookup-sim-XXXXXX").string();
        if (failed || mkdtemp(pattern.data()) == nullptr) throw StoreError("cannot make a temporary folder");
        folder_ = pattern;
    }
    ~ScratchDatabases() override {
        // Taking an error code keeps a failed removal from throwing out of the destructor;
        // leftovers then stay on disk.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void create(KeyedFile& file, const std::string& table, FormStores& /*form*/) override {
        createSqliteTable(file, (folder_ / (table + ".db")).string(), table, true);
    }

  private:
    std::filesystem::path folder_;
};

class SqliteStoreKind final : public StoreKind, public StoreWriting {
  public:
    const StoreWriting* writing() const override { return this; }
    std::string_view scheme() const override { return "sqlite"; }
    std::optional<std::string> locationProblem(std::string_view location) const override {
        // An empty path would name the scenario's folder, or SQLite's
        // temporary database: neither is a file of records.
        if (location.empty()) return "PATH is empty";
        // A path that reads as a password or a URI's user-info is most
        // likely a connection string given to the wrong store: it is not
        // taken, so that no message or declaration ever repeats it.
        if (withoutSecrets(location) != location) {
            return "PATH looks like a connection string with a password or a user (not shown); it is not taken as "
                   "a file name";
        }
        return std::nullopt;
    }
    std::string locationFromAnywhere(const std::string& location) const override {
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(location, failed);
        return failed ? location : absolute.lexically_normal().string();
    }
    std::string locationIn(const std::string& folder, std::string_view written) const override {
        return (std::filesystem::path(folder) / written).string();
    }
    void open(KeyedFile& file, const std::string& location, const std::string& table,
              FormStores& /*form*/) const override {
        openSqliteTable(file, location, table);
    }
    void create(KeyedFile& file, const std::string& location, const std::string& table, bool replace,
                FormStores& /*form*/) const override {
        createSqliteTable(file, location, table, replace);
    }
    FileSchema describe(const std::string& location, const std::string& table) const override {
        return describeTable(location, table);
    }
    std::string describeCharset(const std::string& location, const std::string& table) const override {
        return describedCharset(location, table);
    }
    AdoptReport adopt(const std::string& location, const std::string& table, const AdoptRequest& request) const override {
        return adoptTable(location, table, request);
    }
    AdoptReport unadopt(const std::string& location, const std::string& table) const override {
        return unadoptTable(location, table);
    }
    std::unique_ptr<StoreScratch> scratch(const std::string& location) const override {
        return std::make_unique<ScratchDatabases>(location);
    }
};

}  // namespace

std::unique_ptr<StoreKind> makeStoreKind() { return std::make_unique<SqliteStoreKind>(); }

}  // namespace standin::sqlite
