// The stores a keyed file may keep its records in, registered by scheme as
// a database library registers its file systems by name: `memory`,
// `sqlite` (a database file's path), `postgres` (a libpq connection
// string). Whoever names a store (a scenario's `file` line, `run --store`,
// an import's target, a front end) asks the registry for it by scheme and
// goes through what the store offers: open a table that exists and, where
// the store writes (StoreWriting), make one anew, or a scratch place for a
// run that moves a scenario's files onto the store. A store may also wrap
// any other by name, as a test file system wraps a real one: `faulty+sqlite`
// is the SQLite store whose reads can be told to fail (faulty_store.h).
// Adding a store is one folder that implements StoreKind and one
// registerStore call (builtin_stores.cpp, or a host's or a test's own).
//
// The registry lives as long as the process, and so does every store it
// was given: what it handed out (a kind, a file opened on it) stays good
// after the store is unregistered.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/keyed/record_store.h"

struct KeyedFile;

namespace standin {

class StoreKind;

// What the files of one form share on a store (the PostgreSQL store's
// connections, one a database): made by the store for the form on first
// use, handed to each of its opens.
class StoreShare {
  public:
    virtual ~StoreShare() = default;
};

// The stores one form's files use, with what each shares among them.
class FormStores {
  public:
    // Kind's share for this form (made on first use; null when the kind
    // shares nothing).
    StoreShare* shareOf(const StoreKind& kind);

    // Asked while a store waits for a server (at least every 100 ms): true
    // gives the wait up at once and abandons what it was part of (an
    // import's Ctrl+C). Nothing: waits end only by their time limits.
    std::function<bool()> stopRequested;

  private:
    std::map<const StoreKind*, std::unique_ptr<StoreShare>> shares_;
};

// Where a run that moves a scenario's plain files onto a store puts them
// (a folder of databases, a schema): made by the store for one scenario and
// removed, with everything in it, when it goes, however the run ends.
class StoreScratch {
  public:
    virtual ~StoreScratch() = default;
    // Makes table `table` there for the file, to be filled; throws
    // StoreError.
    virtual void create(KeyedFile& file, const std::string& table, FormStores& form) = 0;
};

// What adopting a table in place asks for: the keys (a field and whether
// it ignores letter case) and the width of any string field given one.
struct AdoptRequest {
    std::vector<std::pair<std::string, bool>> keys;
    std::vector<std::pair<std::string, uint32_t>> widths;
    // A database whose journal mode stays as the application has it, where
    // the store would otherwise set the one it reads best in (SQLite: a
    // rollback journal left as it is, not switched to the write-ahead log).
    bool keepJournalMode = false;
};
// What an adoption (or its removal) did, a line a thing, and the file a
// scenario then declares over the table.
struct AdoptReport {
    bool changed = false;
    std::vector<std::string> done;
    FileSchema schema;
};

// What a store that makes tables offers besides reading them: an
// optional capability (StoreKind::writing), so that a store that only
// reads what others made implements none of it.
class StoreWriting {
  public:
    virtual ~StoreWriting() = default;
    // The records the file is given from now on make table `table` anew,
    // committed by file.finishFilling(): `replace` drops a table of that
    // name first, else one that exists is an error. Throws StoreError.
    virtual void create(KeyedFile& file, const std::string& location, const std::string& table, bool replace,
                        FormStores& form) const = 0;
    // What is wrong with a scratch place's location, said before any
    // scenario runs; nothing when it is fine.
    virtual std::optional<std::string> scratchProblem(std::string_view /*location*/) const { return std::nullopt; }
    // A scratch place for one scenario, at `location` (what followed the
    // scheme; may be empty). Throws StoreError.
    virtual std::unique_ptr<StoreScratch> scratch(const std::string& location) const = 0;
    // Adopts an existing table of an application's in place: adds what a
    // form reads it by and what keeps that current as the application
    // writes, copying no row; refuses (StoreError, nothing changed) a
    // table it cannot adopt. Adopting it again with the same keys changes
    // nothing.
    virtual AdoptReport adopt(const std::string& /*location*/, const std::string& /*table*/,
                              const AdoptRequest& /*request*/) const {
        throw StoreError("this store adopts no table of an application's");
    }
    // Takes away everything adopt added; the table is as it was before.
    virtual AdoptReport unadopt(const std::string& /*location*/, const std::string& /*table*/) const {
        throw StoreError("this store adopts no table of an application's");
    }
};

class StoreKind {
  public:
    virtual ~StoreKind() = default;

    virtual std::string_view scheme() const = 0;
    // Whether a table of this store outlives the process (memory's does
    // not: nothing can be opened or imported there).
    virtual bool keepsTables() const { return true; }
    // What is wrong with a location as this store takes it, in a sentence
    // that never quotes it (a connection string may hold a password);
    // nothing when it is fine.
    virtual std::optional<std::string> locationProblem(std::string_view /*location*/) const { return std::nullopt; }
    // The location a scenario in `folder` means by what it wrote (a
    // relative path starts from the scenario's folder).
    virtual std::string locationIn(const std::string& /*folder*/, std::string_view written) const {
        return std::string(written);
    }
    // The location as a scenario in any folder names it (a relative path
    // made absolute): what a printed `file` line holds.
    virtual std::string locationFromAnywhere(const std::string& location) const { return location; }
    // What is wrong with another name the file's name property may give at
    // open, known when the scenario is read; nothing when it is fine.
    virtual std::optional<std::string> otherNameProblem(std::string_view /*name*/) const { return std::nullopt; }

    // The file reads table `table` at `location` from now on. Throws
    // StoreError saying what does not fit.
    virtual void open(KeyedFile& file, const std::string& location, const std::string& table,
                      FormStores& form) const = 0;
    // The fields and keys of an existing table, as a scenario would declare
    // them. Throws StoreError.
    virtual FileSchema describe(const std::string& location, const std::string& table) const = 0;
    // The character set an existing table records, as charsetName() writes
    // it; empty for a table that records none (Windows-1252), and for a
    // store whose tables do not outlive the process. Throws StoreError.
    virtual std::string describeCharset(const std::string& /*location*/, const std::string& /*table*/) const {
        return {};
    }
    // What a form's files share on this store; nothing by default.
    virtual std::unique_ptr<StoreShare> makeShare() const { return nullptr; }
    // Making tables: null for a store that only reads.
    virtual const StoreWriting* writing() const { return nullptr; }
};

// The store's writing, or a StoreError saying that it makes no tables.
const StoreWriting& writingOf(const StoreKind& kind);

// Adds a store for the rest of the process. Refused (false, and `kind`
// dropped) when a store of its scheme is registered already, or its scheme
// is empty or holds `+`, `:` or `=`: unregister the one there first. The
// built-in stores are there from the first look-up on.
bool registerStore(std::unique_ptr<StoreKind> kind);
// Takes the store of that scheme out of the registry: no look-up finds it
// from now on, but it lives on, so that what was opened on it keeps
// working. False when no store has that scheme.
bool unregisterStore(std::string_view scheme);

// A store made from another: `NAME+SCHEME` names the store SCHEME wrapped.
using StoreWrap = std::function<std::unique_ptr<StoreKind>(const StoreKind& inner, std::string scheme)>;
// Adds a wrapper under `name` for the rest of the process; refused (false)
// as registerStore refuses a scheme. Its stores are made on first look-up
// and kept.
bool registerStoreWrapper(std::string name, StoreWrap wrap);

// The store a scheme names, a wrapped one (`faulty+sqlite`) too; nothing
// when no store (or wrapper) has that name.
const StoreKind* findStore(std::string_view scheme);
// Every store's scheme, in the order registered (wrappers aside).
std::vector<std::string> storeSchemes();
// Every wrapper's name, in the order registered.
std::vector<std::string> storeWrappers();

// A store and a place on it, as written `scheme:location`, `scheme=location`
// or a scheme alone; the scheme may be a wrapped one (`faulty+sqlite:PATH`).
struct StoreName {
    const StoreKind* kind = nullptr;
    std::string location;
};
// Nothing when the text does not start with a registered scheme.
std::optional<StoreName> parseStoreName(std::string_view text);

// Registers the stores this runtime was built with (builtin_stores.cpp).
void registerBuiltInStores();

}  // namespace standin
