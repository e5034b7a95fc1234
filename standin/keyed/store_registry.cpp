#include "standin/keyed/store_registry.h"

#include <mutex>

#include "standin/keyed/record_store.h"

namespace standin {
namespace {

struct Wrapper {
    std::string name;
    StoreWrap wrap;
};

// A store a wrapper made, and the store it wraps (which may have been
// unregistered and registered anew since: then a new one is made).
struct Wrapped {
    std::string scheme;
    const StoreKind* inner = nullptr;
    const StoreKind* kind = nullptr;
};

struct Registry {
    std::recursive_mutex lock;  // a wrapper may look stores up while it makes its own
    std::vector<const StoreKind*> kinds;  // the registered ones, in order
    std::vector<Wrapper> wrappers;
    std::vector<Wrapped> wrapped;
    // Every store it was ever given, never destroyed: files opened on a
    // store may outlive its registration, and may close at exit.
    std::vector<std::unique_ptr<StoreKind>> owned;
};

Registry& storage() {
    static Registry* made = new Registry;  // never destroyed: files may close at exit
    return *made;
}

// True on the thread registering the built-in stores, which register
// through registerStore themselves, while the registry is first made.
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

bool validName(std::string_view name) {
    return !name.empty() && name.find_first_of("+:=") == std::string_view::npos;
}

bool nameTaken(const Registry& r, std::string_view name) {
    for (const StoreKind* kind : r.kinds) {
        if (kind->scheme() == name) return true;
    }
    for (const Wrapper& wrapper : r.wrappers) {
        if (wrapper.name == name) return true;
    }
    return false;
}

const StoreKind* registered(const Registry& r, std::string_view scheme) {
    for (const StoreKind* kind : r.kinds) {
        if (kind->scheme() == scheme) return kind;
    }
    return nullptr;
}

// The built-in stores register through storage() itself, so that they do
// not wait for their own call_once.
Registry& forRegistering() { return registeringBuiltIns ? storage() : registry(); }

}  // namespace

StoreShare* FormStores::shareOf(const StoreKind& kind) {
    auto found = shares_.find(&kind);
    // makeShare runs only on the first request for a kind; later ones get the same share, which
    // the map goes on owning.
    if (found == shares_.end()) found = shares_.emplace(&kind, kind.makeShare()).first;
    return found->second.get();
}

const StoreWriting& writingOf(const StoreKind& kind) {
    const StoreWriting* writing = kind.writing();
    if (writing == nullptr) throw StoreError("the " + std::string(kind.scheme()) + " store makes no tables");
    return *writing;
}

bool registerStore(std::unique_ptr<StoreKind> kind) {
    if (!kind || !validName(kind->scheme())) return false;
    Registry& r = forRegistering();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    if (nameTaken(r, kind->scheme())) return false;
    r.kinds.push_back(kind.get());
    r.owned.push_back(std::move(kind));
    return true;
}

bool unregisterStore(std::string_view scheme) {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    for (auto it = r.kinds.begin(); it != r.kinds.end(); ++it) {
        if ((*it)->scheme() == scheme) {
            r.kinds.erase(it);
            return true;
        }
    }
    return false;
}

bool registerStoreWrapper(std::string name, StoreWrap wrap) {
    if (!wrap || !validName(name)) return false;
    Registry& r = forRegistering();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    if (nameTaken(r, name)) return false;
    r.wrappers.push_back({std::move(name), std::move(wrap)});
    return true;
}

const StoreKind* findStore(std::string_view scheme) {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    const size_t plus = scheme.find('+');
    if (plus == std::string_view::npos) return registered(r, scheme);
    const std::string_view name = scheme.substr(0, plus);
    const Wrapper* wrapper = nullptr;
    for (const Wrapper& each : r.wrappers) {
        if (each.name == name) wrapper = &each;
    }
    if (wrapper == nullptr) return nullptr;
    // The inner store may be wrapped itself (`faulty+faulty+memory`).
    const StoreKind* inner = findStore(scheme.substr(plus + 1));
    if (inner == nullptr) return nullptr;
    for (const Wrapped& made : r.wrapped) {
        if (made.scheme == scheme && made.inner == inner) return made.kind;
    }
    std::unique_ptr<StoreKind> kind = wrapper->wrap(*inner, std::string(scheme));
    if (!kind) return nullptr;
    r.wrapped.push_back({std::string(scheme), inner, kind.get()});
    r.owned.push_back(std::move(kind));
    return r.wrapped.back().kind;
}

std::vector<std::string> storeSchemes() {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    std::vector<std::string> schemes;
    for (const StoreKind* kind : r.kinds) schemes.emplace_back(kind->scheme());
    return schemes;
}

std::vector<std::string> storeWrappers() {
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> held(r.lock);
    std::vector<std::string> names;
    for (const Wrapper& wrapper : r.wrappers) names.push_back(wrapper.name);
    return names;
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
