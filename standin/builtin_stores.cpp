// The stores this runtime was built with, each registered by one line, and
// the wrapper that makes any of them fail on demand.
#include "standin/keyed/faulty_store.h"
#include "standin/keyed/memory_store_kind.h"
#include "standin/keyed/store_registry.h"
#if defined(LOOKUP_WITH_SQLITE)
#include "standin/sqlite/sqlite_store_kind.h"
#endif
#if defined(LOOKUP_WITH_POSTGRES)
#include "standin/postgres/postgres_store_kind.h"
#endif

namespace standin {

void registerBuiltInStores() {
    registerStore(makeMemoryStoreKind());
#if defined(LOOKUP_WITH_SQLITE)
    registerStore(sqlite::makeStoreKind());
#endif
#if defined(LOOKUP_WITH_POSTGRES)
    registerStore(postgres::makeStoreKind());
#endif
    registerStoreWrapper("faulty", makeFaultyStore);
}

}  // namespace standin
