// Texts between UTF-8 and the host's character set, Windows-1252: the
// runtime's conversion (its stores keep texts as UTF-8), under sim's names.
#pragma once

#include "standin/windows1252.h"

namespace sim {

using standin::utf8ToWindows1252;
using standin::windows1252Byte;
using standin::windows1252Character;
using standin::windows1252ToUtf8;

}  // namespace sim
