// The keyboard: which control a key reaches, how the focused entry edits its
// screen text and selection, and the key codes the handler is told about.
#include <algorithm>
#include <optional>

#include "standin/values/charset.h"
#include "standin/window/host_model.h"
#include "standin/window/visible_selection.h"

namespace standin {

using namespace hostcodes;
namespace {

// A number's text never needs more, sign and exponent included.
constexpr size_t kNumberTextLimit = 24;

// One row ties a key to the code its handler is told and the event that goes with it.
struct NamedKeyCode {
    NamedKey key;
    int32_t code;
    int32_t event;
};

// Keys that change the text report a new selection, the others an alert key. Space, Tab, BackTab
// and AltDown have no row because pressKey deals with them before it looks here.
constexpr NamedKeyCode kNamedKeys[] = {
    {NamedKey::Backspace, kKeyBackspace, kEventNewSelection},
    {NamedKey::Delete, kKeyDelete, kEventNewSelection},
    {NamedKey::Left, kKeyLeft, kEventAlertKey},
    {NamedKey::Right, kKeyRight, kEventAlertKey},
    {NamedKey::Home, kKeyHome, kEventAlertKey},
    {NamedKey::End, kKeyEnd, kEventAlertKey},
    {NamedKey::Up, kKeyUp, kEventAlertKey},
    {NamedKey::Down, kKeyDown, kEventAlertKey},
};

const NamedKeyCode* namedKey(NamedKey key) {
    for (const auto& k : kNamedKeys) {
        if (k.key == key) {
            return &k;
        }
    }
    return nullptr;
}

const NamedKeyCode* namedKeyWithCode(int32_t code) {
    for (const auto& k : kNamedKeys) {
        if (k.code == code) {
            return &k;
        }
    }
    return nullptr;
}

// Inverts keyCodeOfByte by trying the byte each of its branches could have started from and
// keeping the one that maps back to the code. Code 65 first tries 97, 'a', whose code is 65 again,
// so it gives 'a'. A new branch there needs a candidate here.
std::optional<uint8_t> byteWithCode(int32_t code) {
    // Keeps extreme codes out of the sums below, where the largest int32_t would overflow.
    if (code < 0 || code > kOtherByteBase + 255) {
        return std::nullopt;
    }
    for (int32_t candidate : {code - 'A' + 'a', code - kCapitalBase, code, code - kOtherByteBase}) {
        if (candidate >= 0 && candidate <= 255 && keyCodeOfByte(static_cast<uint8_t>(candidate)) == code) {
            return static_cast<uint8_t>(candidate);
        }
    }
    return std::nullopt;
}

// A string entry may hold as many bytes as its variable has; other types, or no variable, get the
// number limit.
size_t lengthLimit(const Control& entry) {
    const BoundValue* v = entry.variable;
    if (v != nullptr && v->type == ValueType::String) {
        return v->bytes.size();
    }
    return kNumberTextLimit;
}

// Positions count from 1, and an empty selection is stored as an end one below its start: a cursor
// at 3 is start 3, end 2.
void placeCursor(Control& entry, int64_t position) {
    entry.selStart = position;
    entry.selEnd = position - 1;
}

}  // namespace

// Small letters take the code of their capital ('a' gives 65), so capitals are moved up by
// kCapitalBase to stay distinct.
int32_t keyCodeOfByte(uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 'A';
    }
    if (byte >= 'A' && byte <= 'Z') {
        return kCapitalBase + byte;
    }
    if ((byte >= '0' && byte <= '9') || byte == ' ') {
        return byte;
    }
    return kOtherByteBase + byte;
}

// Callers edit the entry first, so the handler sees the new text and cursor. runHandler records
// the event and code on the host even when the entry has no handler.
void Host::notifyHandler(Control& entry, int32_t eventNumber, int32_t code) {
    runHandler(entry.number, eventNumber, code);
}

bool Host::insertCharacter(Control& entry, std::string_view bytes) {
    const VisibleSelection sel = visibleSelection(entry);
    const size_t replaced = sel.length();
    const size_t acted = entry.screen.size() + sel.padding;
    // A character that does not fit is refused whole.
    if (bytes.empty() || acted - replaced + bytes.size() > lengthLimit(entry)) {
        return false;
    }
    // Typed past the clipped text: the blanks before the cursor become part
    // of the text, and the character follows them.
    entry.screen.append(sel.padding, kBlank);
    entry.screen.replace(sel.index(), replaced, bytes);
    placeCursor(entry, sel.cursor + static_cast<int64_t>(bytes.size()));
    return true;
}

void Host::editEntry(Control& entry, NamedKey key) {
    const VisibleSelection sel = visibleSelection(entry);
    const int64_t n = static_cast<int64_t>(entry.screen.size());
    // The length of the text the keys act on: the screen text and, past
    // it, the blanks the cursor stands after.
    const int64_t acted = n + static_cast<int64_t>(sel.padding);
    // The keys move over and delete whole characters: one byte each in
    // Windows-1252, a well-formed sequence in UTF-8.
    const Charset charset = processCharset();
    const auto before = [&](int64_t position) {
        return static_cast<int64_t>(previousCharacterStart(entry.screen, static_cast<size_t>(position - 1), charset)) + 1;
    };
    const auto after = [&](int64_t position) {
        return position + static_cast<int64_t>(characterLength(entry.screen, static_cast<size_t>(position - 1), charset));
    };
    switch (key) {
        case NamedKey::Backspace:
            if (sel.any()) {
                entry.screen.erase(sel.index(), sel.length());
                placeCursor(entry, sel.cursor);
            } else if (sel.padding > 0) {
                // One of the blanks past the text goes; none was stored.
                placeCursor(entry, sel.cursor - 1);
            } else if (sel.cursor > 1) {
                const int64_t start = before(sel.cursor);
                entry.screen.erase(static_cast<size_t>(start - 1), static_cast<size_t>(sel.cursor - start));
                placeCursor(entry, start);
            }
            break;
        case NamedKey::Delete:
            // Past the text, the blank at the cursor is one of the padding's:
            // taking it leaves the text and the cursor as they are.
            if (sel.any()) {
                entry.screen.erase(sel.index(), sel.length());
            } else if (sel.cursor <= n) {
                entry.screen.erase(sel.index(), static_cast<size_t>(after(sel.cursor) - sel.cursor));
            }
            placeCursor(entry, sel.cursor);
            break;
        case NamedKey::Left:
            if (sel.any()) {
                placeCursor(entry, sel.cursor);
            } else if (sel.cursor > n + 1) {
                placeCursor(entry, sel.cursor - 1);  // among the blanks
            } else {
                placeCursor(entry, std::max<int64_t>(before(sel.cursor), 1));
            }
            break;
        case NamedKey::Right:
            if (sel.any()) {
                placeCursor(entry, sel.last + 1);
            } else if (sel.cursor > n) {
                placeCursor(entry, std::min<int64_t>(sel.cursor + 1, acted + 1));
            } else {
                placeCursor(entry, std::min<int64_t>(after(sel.cursor), n + 1));
            }
            break;
        case NamedKey::Home:
            placeCursor(entry, 1);
            break;
        case NamedKey::End:
            placeCursor(entry, n + 1);
            break;
        default:  // Up and Down leave the text alone; the handler steps records
            break;
    }
}

void Host::typeByte(uint8_t byte) {
    const char c = static_cast<char>(byte);
    typeCharacter(std::string_view(&c, 1));
}

void Host::typeCharacter(std::string_view bytes) {
    Control* c = control(focus_);
    if (c == nullptr || bytes.empty()) {
        return;
    }
    if (c->kind == ControlKind::Button) {
        if (bytes == " ") {
            acceptControl(c->number);
        }
        return;
    }
    if (insertCharacter(*c, bytes)) {
        notifyHandler(*c, kEventNewSelection, keyCodeOfByte(static_cast<uint8_t>(bytes.front())));
    }
}

void Host::pressKey(NamedKey key) {
    // Handled before the focused control is looked up, because tabbing also works with no focus
    // and then picks the first or last control.
    if (key == NamedKey::Tab || key == NamedKey::BackTab) {
        tab(key == NamedKey::Tab);
        return;
    }
    Control* c = control(focus_);
    if (c == nullptr) {
        return;
    }
    if (key == NamedKey::AltDown) {
        hotKey(kKeyAltDown);
        return;
    }
    // Goes through typeByte so that a blank accepts a focused button and is typed into an entry.
    if (key == NamedKey::Space) {
        typeByte(' ');
        return;
    }
    const NamedKeyCode* k = namedKey(key);
    if (c->kind == ControlKind::Button || k == nullptr) {
        return;
    }
    editEntry(*c, key);
    // Sent even if the text stayed the same: Up and Down have an effect only through the handler.
    notifyHandler(*c, k->event, k->code);
}

void Host::click(int64_t position, bool doubleClick) {
    Control* c = control(focus_);
    if (c == nullptr || c->kind != ControlKind::Entry) {
        return;
    }
    const int64_t n = static_cast<int64_t>(c->screen.size());
    int64_t cursor = std::clamp<int64_t>(position, 1, n + 1);
    // A click lands before the character it hits.
    if (cursor <= n) {
        cursor = static_cast<int64_t>(characterStartAt(c->screen, static_cast<size_t>(cursor - 1), processCharset())) + 1;
    }
    placeCursor(*c, cursor);
    notifyHandler(*c, kEventNewSelection, doubleClick ? kKeyDoubleClick : kKeyLeftClick);
}

void Host::pressCode(int32_t code) {
    // Tested on its own since kNamedKeys has no row for it. Named keys come before bytes, so a
    // code found in the table is not typed as text.
    if (code == kKeyAltDown) {
        pressKey(NamedKey::AltDown);
    } else if (const NamedKeyCode* k = namedKeyWithCode(code)) {
        pressKey(k->key);
    } else if (const auto byte = byteWithCode(code)) {
        typeByte(*byte);
    }
    // Anything else, the mouse codes included (a click needs a position), is dropped.
}

}  // namespace standin
