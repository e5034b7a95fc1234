// Host texts (Windows-1252 bytes) as the window shows them: one character a
// byte, so that text positions are the runtime's, with the control bytes,
// which have no picture of their own, shown as the Unicode control pictures
// (0x00 as U+2400 "NUL") and the five bytes Windows-1252 leaves undefined as
// U+FFFD.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace gui {

QString shownText(std::string_view bytes);

// The text as it really is, for the clipboard.
QString plainText(std::string_view bytes);

// A message of the session's own (wide characters).
QString messageText(const std::wstring& message);

}  // namespace gui
