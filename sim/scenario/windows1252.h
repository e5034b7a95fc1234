// Texts between UTF-8 and the host's character set, Windows-1252: the
// runtime's own conversions (its SQLite store needs them as well).
#pragma once

#include "standin/values/windows1252.h"

namespace sim {

using standin::decodeUtf8;
using standin::utf8ToWindows1252;
using standin::windows1252Byte;
using standin::windows1252Character;
using standin::windows1252ToUtf8;

}  // namespace sim
