#include "exports/process_state.h"

namespace lookup {

LookupState& processLookupState() {
    // Zero when the library is loaded, shared by every field and button.
    static LookupState state;
    return state;
}

}  // namespace lookup
