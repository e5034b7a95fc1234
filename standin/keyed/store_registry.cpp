/*
 * Keeps the process-wide list of store kinds and turns a store name into a kind and a location.
 * Lookups go through registry(), which has the built-in stores registered on first use, and then
 * hold the lock while they scan the list. A scheme appears once: registering it again replaces the
 * entry in place.
 */
#include "standin/keyed/store_registry.h"

#include <mutex>

namespace standin {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::unique_ptr<StoreKind>> kinds;
};

Registry& storage() {
    static Registry* made = new Registry;  // never destroyed: files may close at exit
    return *made;
}

// True on the thread registering the built-in stores, which register
// through registerStore themselves.
thread_local bool registeringBuiltIns = false;

Registry& registry() {
    static std::once_flag builtIn;
    // registerStore must not come back here from inside this call, since entering the same
    // once_flag again would deadlock; the thread-local flag sends it straight to storage(). Other
    // threads wait here until the built-in stores are in.
    std::call_once(builtIn, [] {
        registeringBuiltIns = true;
        registerBuiltInStores();
        registeringBuiltIns = false;
    });
    return storage();
}

}  // namespace

StoreShare* FormStores::shareOf(const StoreKind& kind) {
    auto found = shares_.find(&kind);
    // makeShare runs only on the first request for a kind; later ones get the same share, which
    // the map goes on owning.
    if (found == shares_.end()) found = shares_.emplace(&kind, kind.makeShare()).first;
    return found->second.get();
}

void registerStore(std::unique_ptr<StoreKind> kind) {
    if (!kind) return;
    // The built-in stores come first, so that a store registered later
    // under one of their schemes replaces it.
    Registry& r = registeringBuiltIns ? storage() : registry();
    std::lock_guard<std::mutex> held(r.lock);
    for (auto& existing : r.kinds) {
        if (existing->scheme() == kind->scheme()) {
            existing = std::move(kind);
            return;
        }
    }
    r.kinds.push_back(std::move(kind));
}

const StoreKind* findStore(std::string_view scheme) {
    Registry& r = registry();
    std::lock_guard<std::mutex> held(r.lock);
    for (const auto& kind : r.kinds) {
        if (kind->scheme() == scheme) return kind.get();
    }
    return nullptr;
}

std::vector<std::string> storeSchemes() {
    Registry& r = registry();
    std::lock_guard<std::mutex> held(r.lock);
    std::vector<std::string> schemes;
    for (const auto& kind : r.kinds) schemes.emplace_back(kind->scheme());
    return schemes;
}

std::optional<StoreName> parseStoreName(std::string_view text) {
    // Only the first mark splits, so "x:a=b" gives scheme "x" and location "a=b". Without a mark
    // the whole text is the scheme and the location stays empty.
    const size_t mark = text.find_first_of(":=");
    const StoreKind* kind = findStore(text.substr(0, mark));
    if (kind == nullptr) return std::nullopt;
    StoreName name{kind, {}};
    if (mark != std::string_view::npos) name.location.assign(text.substr(mark + 1));
    return name;
}

}  // namespace standin
