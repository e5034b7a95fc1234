// Host texts (bytes in the process's character set) as the window shows
// them: one character a character of the set (in Windows-1252 one a byte),
// with the control characters, which have no picture of their own, shown as
// the Unicode control pictures (0x00 as U+2400 "NUL"), and the C1 controls
// (the five bytes Windows-1252 leaves undefined among them) and any byte
// that is no well-formed UTF-8 as U+FFFD. Text positions map between the
// runtime's bytes and the QString's code units (a character beyond the
// Basic Multilingual Plane takes two).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "engine/host_text.h"

namespace front::qt {

QString shownText(std::string_view bytes);

// The text shown and its positions: units are the QString's code units.
struct ShownText {
    QString text;
    engine::HostPositions positions;
};
ShownText shownTextAndPositions(std::string_view bytes);

// The text as it really is, for the clipboard and an application.
QString plainText(std::string_view bytes);

// A message of the session's own (wide characters).
QString messageText(const std::wstring& message);

}  // namespace front::qt
