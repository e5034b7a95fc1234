/*
 * Decodes host bytes with engine::hostCharacters and appends each character to a QString by one
 * rule, appendShown, which shownText and shownTextAndPositions share. codeUnitsOf must count
 * exactly the units appendShown writes, or positions drift from the text. plainText and
 * messageText bypass that rule.
 */
#include "front/qt/host_text.h"

#include <vector>

namespace front::qt {
namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kReplacement = 0xFFFD;

void appendShown(QString& out, const engine::HostCharacter& character) {
    const char32_t c = character.code;
    // Tested first, so a malformed character's code is never drawn.
    if (character.malformed) {
        out += QChar(kReplacement);
    } else if (c < 0x20) {
        // A tab, 0x09, becomes U+2409.
        out += QChar(static_cast<char16_t>(kControlPictures + c));
    } else if (c == 0x7F) {
        // Adding 0x7F to the base would give U+247F, so DELETE needs its own constant.
        out += QChar(kDeletePicture);
    } else if (c >= 0x80 && c < 0xA0) {
        out += QChar(kReplacement);
    } else if (c < 0x10000) {
        out += QChar(static_cast<char16_t>(c));
    } else {
        // U+1F600 becomes the pair D83D DE00.
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    }
}

size_t codeUnitsOf(const engine::HostCharacter& character) {
    // A malformed character counts one whatever its code, matching its single U+FFFD.
    return !character.malformed && character.code >= 0x10000 ? 2 : 1;
}

}  // namespace

QString shownText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const engine::HostCharacter& c : engine::hostCharacters(bytes)) appendShown(out, c);
    return out;
}

ShownText shownTextAndPositions(std::string_view bytes) {
    const std::vector<engine::HostCharacter> characters = engine::hostCharacters(bytes);
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const engine::HostCharacter& c : characters) appendShown(out, c);
    return {out, engine::HostPositions(characters, bytes.size(), codeUnitsOf)};
}

QString plainText(std::string_view bytes) { return QString::fromStdString(engine::utf8Of(bytes)); }

QString messageText(const std::wstring& message) { return QString::fromStdWString(message); }

}  // namespace front::qt
