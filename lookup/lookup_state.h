// The typing state shared by every lookup field and button of the process.
#pragma once

#include <cstdint>
#include <vector>

namespace lookup {

struct LookupState {
    uint8_t positioned = 0;   // the library has reopened and positioned the lookup file
    uint8_t atEnd = 0;        // the cursor stands right after the typed text
    uint8_t typedBlanks = 0;  // trailing blanks the user typed (clipping would lose them)
    uint8_t buttonMode = 0;   // 0 disable, 1 hide, 2 always on
    uint8_t openOnMiss = 0;   // a miss accepts the lookup button
    uint8_t beepOnMiss = 0;   // a miss sounds missSound
    uint16_t missSound = 0;

    // Not typing state: where the entry's new text is put together. It is
    // kept from call to call, so that once it has grown to the longest text
    // shown, a keystroke needs neither an allocation nor a large stack frame
    // (the handler runs deep inside the host's own handlers).
    std::vector<char> entryText;
};

}  // namespace lookup
