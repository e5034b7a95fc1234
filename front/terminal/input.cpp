#include "front/terminal/input.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "front/terminal/terminal.h"

namespace front::terminal {
namespace {

using standin::NamedKey;

constexpr char32_t kEscape = 0x1B;
constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCtrlQ = 0x11;
// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceWaitMs = 50;
constexpr size_t kLongestSequence = 16;
// How often a wait for a key looks whether a signal asked the demo to end,
// in case curses restarts the read the signal interrupted.
constexpr int kSignalCheckMs = 200;

// The named key of a cursor or editing key's final byte (CSI or SS3).
Input cursorKey(char32_t final) {
    switch (final) {
        case U'A': return Input::named(NamedKey::Up);
        case U'B': return Input::named(NamedKey::Down);
        case U'C': return Input::named(NamedKey::Right);
        case U'D': return Input::named(NamedKey::Left);
        case U'H': return Input::named(NamedKey::Home);
        case U'F': return Input::named(NamedKey::End);
        default: return {};
    }
}

// ESC [ number ~ keys.
Input tildeKey(int number) {
    switch (number) {
        case 1: case 7: return Input::named(NamedKey::Home);
        case 4: case 8: return Input::named(NamedKey::End);
        case 3: return Input::named(NamedKey::Delete);
        case 5: return Input::of(InputKind::PageUp);
        case 6: return Input::of(InputKind::PageDown);
        case 21: return Input::of(InputKind::Quit);  // F10
        case 12: return Input::of(InputKind::ShowState);  // F2
        default: return {};
    }
}

bool isFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }

// A wait for a key that fails at once means the terminal went away or its
// input ended: nothing will ever come, and waiting on would spin. Told from
// a wait that only timed out by the input being ready with no byte to read.
bool inputEnded() {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (poll(&watched, 1, 0) <= 0) return false;
    if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    int waiting = 0;
    return (watched.revents & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0;
}

}  // namespace

Input decodeCharacter(char32_t c) {
    switch (c) {
        case U'\t': return Input::named(NamedKey::Tab);
        case U'\r': case U'\n': return Input::of(InputKind::Enter);
        case 0x7F: case 0x08: return Input::named(NamedKey::Backspace);
        case kEscape: return Input::of(InputKind::Escape);
        case kCtrlQ: case kCtrlC: return Input::of(InputKind::Quit);
        default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return {};
    return Input{InputKind::Character, c};
}

Input decodeFunctionKey(int code, int altDownCode) {
    if (altDownCode > 0 && code == altDownCode) return Input::named(NamedKey::AltDown);
    switch (code) {
        case KEY_LEFT: return Input::named(NamedKey::Left);
        case KEY_RIGHT: return Input::named(NamedKey::Right);
        case KEY_UP: return Input::named(NamedKey::Up);
        case KEY_DOWN: return Input::named(NamedKey::Down);
        case KEY_HOME: return Input::named(NamedKey::Home);
        case KEY_END: return Input::named(NamedKey::End);
        case KEY_BACKSPACE: return Input::named(NamedKey::Backspace);
        case KEY_DC: return Input::named(NamedKey::Delete);
        case KEY_BTAB: return Input::named(NamedKey::BackTab);
        case KEY_NPAGE: return Input::of(InputKind::PageDown);
        case KEY_PPAGE: return Input::of(InputKind::PageUp);
        case KEY_ENTER: return Input::of(InputKind::Enter);
        case KEY_RESIZE: return Input::of(InputKind::Resize);
        default: break;
    }
    if (code == KEY_F(2)) return Input::of(InputKind::ShowState);
    if (code == KEY_F(10)) return Input::of(InputKind::Quit);
    return {};
}

Input decodeEscapeSequence(std::u32string_view rest) {
    if (rest.empty()) return Input::of(InputKind::Escape);
    // ESC O x: the cursor keys in application mode.
    if (rest.size() == 2 && rest[0] == U'O') {
        if (rest[1] == U'Q') return Input::of(InputKind::ShowState);  // F2
        return cursorKey(rest[1]);
    }
    if (rest[0] != U'[' || rest.size() < 2 || !isFinalByte(rest.back())) return {};
    // ESC [ params final, params numbers split by ';'.
    int params[2] = {0, 0};
    int count = 0;
    bool digits = false;
    for (size_t i = 1; i + 1 < rest.size(); ++i) {
        char32_t c = rest[i];
        if (c >= U'0' && c <= U'9') {
            if (count >= 2) return {};
            params[count] = params[count] * 10 + static_cast<int>(c - U'0');
            if (params[count] > 999) return {};
            digits = true;
        } else if (c == U';') {
            if (++count >= 2) return {};
        } else {
            return {};
        }
    }
    if (digits || count > 0) ++count;
    char32_t final = rest.back();
    int modifier = count >= 2 ? params[1] : 1;
    if (final == U'~') {
        if (count < 1 || modifier != 1) return {};
        return tildeKey(params[0]);
    }
    // ESC [ Z: back-tab, what terminals send for Shift+Tab.
    if (final == U'Z') return count == 0 ? Input::named(NamedKey::BackTab) : Input{};
    Input key = cursorKey(final);
    if (key.kind != InputKind::Key) return {};
    if (modifier == 1) return key;
    // Alt (3, or 9 where meta is sent as its own modifier) with the down arrow.
    bool alt = modifier == 3 || modifier == 9;
    if (alt && key.key == NamedKey::Down) return Input::named(NamedKey::AltDown);
    return {};
}

int altDownKeyCode() {
    char capability[] = "kDN3";
    const char* sequence = tigetstr(capability);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) return 0;
    int code = key_defined(sequence);
    return code > 0 ? code : 0;
}

Input readInput(int altDownCode) {
    wint_t c = 0;
    int status = ERR;
    if (Terminal::caughtSignal() != 0) return Input::of(InputKind::Quit);
    timeout(kSignalCheckMs);
    while ((status = get_wch(&c)) == ERR) {
        if (Terminal::caughtSignal() != 0 || inputEnded()) {
            timeout(-1);
            return Input::of(InputKind::Quit);
        }
    }
    timeout(-1);
    if (status == KEY_CODE_YES) {
        if (c == KEY_MOUSE) {
            MEVENT event{};
            if (getmouse(&event) != OK) return {};
            Input click;
            click.row = event.y;
            click.column = event.x;
            if (event.bstate & BUTTON1_DOUBLE_CLICKED) {
                click.kind = InputKind::DoubleClick;
            } else if (event.bstate & BUTTON1_CLICKED) {
                click.kind = InputKind::Click;
            }
            return click;
        }
        return decodeFunctionKey(static_cast<int>(c), altDownCode);
    }
    if (c != kEscape) return decodeCharacter(static_cast<char32_t>(c));

    // An escape sequence curses did not know: read the rest of it, if any.
    timeout(kSequenceWaitMs);
    std::u32string rest;
    Input result;
    bool done = false;
    while (!done && rest.size() < kLongestSequence) {
        wint_t next = 0;
        int got = get_wch(&next);
        if (got == ERR) break;
        if (got == KEY_CODE_YES) {
            // ESC before a key curses knows: Alt with that key.
            result = rest.empty() && next == KEY_DOWN ? Input::named(NamedKey::AltDown) : Input{};
            rest.clear();
            done = true;
            break;
        }
        rest += static_cast<char32_t>(next);
        if (rest.size() == 1) {
            done = rest[0] != U'[' && rest[0] != U'O';
        } else {
            done = rest[0] == U'O' || (isFinalByte(rest.back()) && rest.back() != U'[');
        }
    }
    timeout(-1);
    if (done && rest.empty()) return result;
    return decodeEscapeSequence(rest);
}

}  // namespace front::terminal
