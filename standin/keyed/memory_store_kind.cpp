/*
 * Offers memory as a kind of store that can only be made, not opened: creating passes straight to
 * the keyed file's keepInMemory, while opening or describing a table throws StoreError. The kind
 * and the scratch object it hands out reach the same keepInMemory call, ignoring location, table
 * and form. Neither class has a field of its own, so the records' state stays with the keyed file.
 */
#include "standin/keyed/memory_store_kind.h"

#include "standin/keyed/keyed_file.h"
#include "standin/keyed/record_store.h"

namespace standin {
namespace {

class MemoryScratch final : public StoreScratch {
  public:
    void create(KeyedFile& file, const std::string& /*table*/, FormStores& /*form*/) override { file.keepInMemory(); }
};

class MemoryStoreKind final : public StoreKind, public StoreWriting {
  public:
    // The kind is its own writing side, so the pointer is good only while the kind lives.
    const StoreWriting* writing() const override { return this; }
    std::string_view scheme() const override { return "memory"; }
    bool keepsTables() const override { return false; }
    void open(KeyedFile& /*file*/, const std::string& /*location*/, const std::string& table,
              FormStores& /*form*/) const override {
        throw StoreError("memory holds no table " + table + ": a file in memory is made from its records");
    }
    void create(KeyedFile& file, const std::string& /*location*/, const std::string& /*table*/, bool /*replace*/,
                FormStores& /*form*/) const override {
        file.keepInMemory();
    }
    FileSchema describe(const std::string& /*location*/, const std::string& table) const override {
        throw StoreError("memory holds no table " + table);
    }
    std::unique_ptr<StoreScratch> scratch(const std::string& /*location*/) const override {
        return std::make_unique<MemoryScratch>();
    }
};

}  // namespace

std::unique_ptr<StoreKind> makeMemoryStoreKind() { return std::make_unique<MemoryStoreKind>(); }

}  // namespace standin
