/* A host written in C (C99), as a form runtime's host usually is: it
   includes the library's header and links the installed shared object. It
   sets the library up and asks for its version; without a key field, file
   and key the event handler does nothing, which it may be called for. */
#include <stdio.h>
#include <string.h>

#include "exports/lookup.h"

int main(void) {
    const uint32_t options = 0x04 | 0x80; /* hide the button off focus; the exclamation sound on a miss */
    const char* version;
    InitLookup(options);
    LOOKUPFIELD(NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL);
    HideLookupButton(1, 2, 1);
    version = LookupVersion();
    printf("C host: version %s\n", version != NULL ? version : "(none)");
    return version != NULL && strcmp(version, "4.1") == 0 ? 0 : 1;
}
