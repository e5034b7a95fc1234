/*
 * Translates a key press, a text or the clipboard into an ordered list of typed inputs, or a key
 * press into a window command, without touching any widget or keeping state. A key press runs down
 * one chain of tests where the first match wins, so their order decides the result. Typed and
 * pasted text share one filter, so a control character never gets through as a typed character.
 */
#include "front/qt/key_mapping.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QRegularExpression>

namespace front::qt {
namespace {

using engine::UserInput;
using standin::NamedKey;

// Covers 0x00 to 0x1F and 0x7F to 0x9F; 0xA0, the no-break space, counts as text.
bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::optional<NamedKey> namedKeyOf(int key) {
    switch (key) {
        case Qt::Key_Backspace: return NamedKey::Backspace;
        case Qt::Key_Delete: return NamedKey::Delete;
        case Qt::Key_Left: return NamedKey::Left;
        case Qt::Key_Right: return NamedKey::Right;
        case Qt::Key_Home: return NamedKey::Home;
        case Qt::Key_End: return NamedKey::End;
        case Qt::Key_Up: return NamedKey::Up;
        case Qt::Key_Down: return NamedKey::Down;
        default: return std::nullopt;
    }
}

}  // namespace

std::vector<UserInput> typedInputs(const QString& text) {
    std::vector<UserInput> inputs;
    // Going through UCS-4 makes a surrogate pair one input, not two.
    for (char32_t c : text.toUcs4()) {
        if (!isControlCharacter(c)) inputs.push_back(UserInput::typed(c));
    }
    return inputs;
}

std::vector<UserInput> clipboardInputs() {
    QString text = QGuiApplication::clipboard()->text();
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // "Paris\r\nRome" types five characters; a text that starts with a line break types none.
    if (lineEnd >= 0) text.truncate(lineEnd);
    return typedInputs(text);
}

KeyMeaning meaningOf(const QKeyEvent& event) {
    KeyMeaning meaning;
    const int key = event.key();
    // The keypad sends the same keys; Shift only matters to Tab and to the
    // text it capitalises.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool alt = modifiers & Qt::AltModifier;
    // Meta counts as Control because Qt swaps the two on macOS.
    const bool control = modifiers & (Qt::ControlModifier | Qt::MetaModifier);

    if (key == Qt::Key_F2 && modifiers == Qt::NoModifier) {
        meaning.command = WindowCommand::ShowState;
    } else if (event.matches(QKeySequence::Copy)) {
        meaning.command = WindowCommand::Copy;
    } else if (event.matches(QKeySequence::Paste)) {
        meaning.command = WindowCommand::Paste;
    } else if (event.matches(QKeySequence::Quit) || (key == Qt::Key_Q && modifiers == Qt::ControlModifier)) {
        meaning.command = WindowCommand::Quit;
    } else if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))) {
        if (!alt && !control) meaning.inputs.push_back(UserInput::named(NamedKey::BackTab));
    } else if (key == Qt::Key_Tab) {
        if (!alt && !control) meaning.inputs.push_back(UserInput::named(NamedKey::Tab));
    } else if (key == Qt::Key_Down && alt && !control) {
        // Has to come before the next test, which drops every other Alt combination.
        meaning.inputs.push_back(UserInput::named(NamedKey::AltDown));
    } else if (alt || control) {
        // Not the form's: Ctrl and Alt with a key stand for no character.
    } else if (std::optional<NamedKey> named = namedKeyOf(key)) {
        // Shift is not looked at, so Shift+Left is a plain Left.
        meaning.inputs.push_back(UserInput::named(*named));
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        meaning.inputs.push_back(UserInput::enter());
    } else {
        // A key without text, such as Shift alone, gives no inputs.
        meaning.inputs = typedInputs(event.text());
    }
    return meaning;
}

}  // namespace front::qt
