#include "front/qt/host_text.h"

#include "standin/values/windows1252.h"

namespace gui {
namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

QString shownText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char byte : bytes) {
        const auto b = static_cast<uint8_t>(byte);
        const char32_t c = standin::windows1252Character(b);
        if (c < 0x20) {
            out += QChar(static_cast<char16_t>(kControlPictures + c));
        } else if (c == 0x7F) {
            out += QChar(kDeletePicture);
        } else if (c >= 0x80 && c < 0xA0) {
            out += QChar(kReplacement);
        } else {
            out += QChar(static_cast<char16_t>(c));  // Windows-1252 stays in the BMP
        }
    }
    return out;
}

QString plainText(std::string_view bytes) {
    return QString::fromStdString(standin::windows1252ToUtf8(bytes));
}

QString messageText(const std::wstring& message) { return QString::fromStdWString(message); }

}  // namespace gui
