// Registration with the host runtime: on load the library hands the runtime
// a record naming its module callback, on unload it takes it back.
#include "host/host_runtime.h"

namespace {

void moduleCallback(int32_t reason) {
    if (reason == 0) ClaInit();
}

HostModule module = {"lookup", moduleCallback};

__attribute__((constructor)) void registerWithRuntime() { ClaSysInit(&module); }
__attribute__((destructor)) void deregisterFromRuntime() { ClaSysTerm(&module); }

}  // namespace
