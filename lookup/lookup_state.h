// The typing state shared by every lookup field and button of the process.
#pragma once

#include <cstdint>

namespace lookup {

struct LookupState {
    uint8_t positioned = 0;   // the library has reopened and positioned the lookup file
    uint8_t atEnd = 0;        // the cursor stands right after the typed text
    uint8_t typedBlanks = 0;  // trailing blanks the user typed (clipping would lose them)
    uint8_t buttonMode = 0;   // 0 disable, 1 hide, 2 always on
    uint8_t openOnMiss = 0;   // a miss accepts the lookup button
    uint8_t beepOnMiss = 0;   // a miss sounds missSound
    uint16_t missSound = 0;
};

}  // namespace lookup
