// The numbers the host runtime and the library agree on: the events a
// control's handler is called with, the key codes the keyboard reports, the
// alert sounds, and the property numbers of controls and files. Both sides take them from here.
#pragma once

#include <cstdint>

namespace hostcodes {

// --- events -----------------------------------------------------------------
constexpr int32_t kEventAccepted = 1;       // a button accepted (posted to a lookup button)
constexpr int32_t kEventNewSelection = 2;   // the entry's text or cursor changed
constexpr int32_t kEventAlertKey = 15;      // a cursor key in the entry
constexpr int32_t kEventSelected = 257;     // the control gained the focus

// --- key codes ----------------------------------------------------------------
constexpr int32_t kKeyLeftClick = 1;
constexpr int32_t kKeyDoubleClick = 5;
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyDelete = 46;
// Alt+Down: the key the lookup button carries as its hot key.
constexpr int32_t kKeyAltDown = 0x0428;
// A typed byte's code: `a`-`z` give the capital's code, `A`-`Z` this base
// plus the byte, `0`-`9` and the blank themselves, every other byte the
// other base plus the byte.
constexpr int32_t kCapitalBase = 256;
constexpr int32_t kOtherByteBase = 8192;

// --- alert sounds (the sound argument of Cla$BEEP) ----------------------------
constexpr uint32_t kSoundDefault = 0x00;
constexpr uint32_t kSoundHand = 0x10;
constexpr uint32_t kSoundQuestion = 0x20;
constexpr uint32_t kSoundExclamation = 0x30;
constexpr uint32_t kSoundAsterisk = 0x40;

// --- properties -----------------------------------------------------------------
constexpr int32_t kPropSelStart = 0x7C8F;   // an entry's selection start
constexpr int32_t kPropSelEnd = 0x7C90;     // an entry's selection end
constexpr int32_t kPropHotKey = 0x7C6B;     // a control's hot key
constexpr int32_t kPropFileName = 0x7CB8;   // a keyed file's name
// The runtime's character set, read only: "utf-8", or empty for the
// single-byte set (as a runtime without the property answers).
constexpr int32_t kPropCharset = 0x7D00;

}  // namespace hostcodes
