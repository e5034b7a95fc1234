// The one LookupState of the process. Not exported from the shared object;
// a host that links the library's code directly (lookup-sim) reaches it here.
#pragma once

#include "lookup/lookup_state.h"

namespace lookup {

LookupState& processLookupState();

}  // namespace lookup
