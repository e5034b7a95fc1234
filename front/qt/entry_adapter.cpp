#include "front/qt/entry_adapter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <limits>
#include <utility>

#include "front/qt/entry_view.h"
#include "front/qt/host_text.h"
#include "front/qt/key_mapping.h"
#include "host/host_codes.h"
#include "standin/values/charset.h"
#include "standin/window/visible_selection.h"

namespace front::qt {
namespace {

constexpr int kToolkitDefaultMaxLength = 32767;

// The runtime's event and key code for a cursor key, as its keyboard
// calls an entry's handler with them.
int32_t keyCodeOf(standin::NamedKey key) {
    switch (key) {
        case standin::NamedKey::Left: return hostcodes::kKeyLeft;
        case standin::NamedKey::Right: return hostcodes::kKeyRight;
        case standin::NamedKey::End: return hostcodes::kKeyEnd;
        default: return hostcodes::kKeyHome;
    }
}

}  // namespace

void EntryOwner::selected(int16_t entry, int64_t start, int64_t end, standin::NamedKey asKey) {
    standin::Host& host = standin::host();
    const standin::Control* control = entryControl(entry);
    if (control == nullptr || host.focus() != entry) return;
    host.setScreen(entry, control->screen, start, end);
    host.callHandler(entry, hostcodes::kEventAlertKey, keyCodeOf(asKey));
    try {
        host.settle();
    } catch (const standin::QueueDidNotSettle&) {
    }
    host.log.clear();
    redraw();
}

EntryAdapter::EntryAdapter(QLineEdit& edit, int16_t entry, EntryOwner& owner, TabAndEnter tabAndEnter)
    : edit_(&edit), watched_(&edit), entry_(entry), owner_(owner), tabAndEnter_(tabAndEnter) {
    // The runtime edits the text; nothing the toolkit would do with a drop,
    // a drag or its context menu reaches it.
    edit.setAcceptDrops(false);
    edit.setDragEnabled(false);
    // The standard context menu is the adapter's own, acting through the
    // runtime (an application may still choose a menu of its own).
    edit.setContextMenuPolicy(Qt::DefaultContextMenu);
    // The toolkit would cut a text at 32767 characters (its default length
    // limit); a string holds up to 65535. A limit the application set stays,
    // and caps what the person types.
    if (edit.maxLength() == kToolkitDefaultMaxLength) edit.setMaxLength(std::numeric_limits<int>::max());
    edit.installEventFilter(this);
}

EntryAdapter::~EntryAdapter() {
    if (edit_) edit_->removeEventFilter(this);
}

void EntryAdapter::draw() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control != nullptr && edit_) showEntry(*edit_, *control, owner_.drawnFocused(entry_), selectingKeys_);
}

void EntryAdapter::copy() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr) return;
    QApplication::clipboard()->setText(plainText(standin::clipped(control->screen)));
    owner_.copied();
}

bool EntryAdapter::eventFilter(QObject* watched, QEvent* event) {
    // Only the line edit's own events, and not while it is being destroyed
    // (its QWidget part still sends some, when it is a line edit no more).
    if (watched != watched_ || qobject_cast<QLineEdit*>(watched) == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(*static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod: {
            // A composed text arrives whole: typed as the keys would type it.
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty() && !edit_->isReadOnly()) {
                owner_.take(typedInputs(input->commitString()));
            }
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The line edit selects or deselects itself as the focus comes
            // and goes (a pick list opening, the window activated again);
            // what it shows stays the runtime's.
            edit_->event(event);
            owner_.redraw();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return mouse(*static_cast<QMouseEvent*>(event));
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        case QEvent::ContextMenu:
            if (edit_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            contextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::ReadOnlyChange:
        case QEvent::EnabledChange:
            edit_->event(event);
            owner_.redraw();
            return true;
        default:
            return QObject::eventFilter(watched, event);
    }
}

namespace {

// What a read-only line edit still does: move the cursor, copy, Tab.
bool changesValue(const std::vector<engine::UserInput>& inputs) {
    for (const engine::UserInput& input : inputs) {
        using Kind = engine::UserInput::Kind;
        if (input.kind == Kind::Character || input.kind == Kind::ClickOnButton) return true;
        if (input.kind != Kind::Key) continue;
        switch (input.key) {
            case standin::NamedKey::Left:
            case standin::NamedKey::Right:
            case standin::NamedKey::Home:
            case standin::NamedKey::End:
            case standin::NamedKey::Tab:
            case standin::NamedKey::BackTab:
                break;
            default:
                return true;
        }
    }
    return false;
}

}  // namespace

bool EntryAdapter::lineEditKey(QKeyEvent& event) {
    selectingKeys_ = false;
    // The line edit's own selecting keys: it selects by itself, then the
    // library hears the same key unshifted.
    static constexpr std::pair<QKeySequence::StandardKey, standin::NamedKey> kSelecting[] = {
        {QKeySequence::SelectPreviousChar, standin::NamedKey::Left},
        {QKeySequence::SelectNextChar, standin::NamedKey::Right},
        {QKeySequence::SelectStartOfLine, standin::NamedKey::Home},
        {QKeySequence::SelectEndOfLine, standin::NamedKey::End},
        {QKeySequence::SelectStartOfDocument, standin::NamedKey::Home},
        {QKeySequence::SelectEndOfDocument, standin::NamedKey::End},
    };
    for (const auto& [sequence, asKey] : kSelecting) {
        if (event.matches(sequence)) {
            selectingKey(event, asKey);
            return true;
        }
    }
    if (event.matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event.matches(QKeySequence::Cut)) {
        if (!edit_->isReadOnly()) cut();
        return true;
    }
    return false;
}

bool EntryAdapter::keyPressed(QKeyEvent& event) {
    const bool readOnly = edit_->isReadOnly();
    if (lineEditKey(event)) return true;
    const KeyMeaning meaning = meaningOf(event);
    switch (meaning.command) {
        case WindowCommand::Copy: copy(); return true;
        case WindowCommand::Paste:
            if (!readOnly) owner_.take(capped(clipboardInputs()));
            return true;
        case WindowCommand::ShowState:
        case WindowCommand::Quit:
            // The window's keys, not the entry's: on to the parent.
            event.ignore();
            return true;
        case WindowCommand::None: break;
    }
    if (tabAndEnter_ == TabAndEnter::Application && meaning.inputs.size() == 1) {
        const engine::UserInput& only = meaning.inputs.front();
        const bool tab = only.kind == engine::UserInput::Kind::Key &&
                         (only.key == standin::NamedKey::Tab || only.key == standin::NamedKey::BackTab);
        // Tab order and the dialog's default button are the application's.
        if (tab || only.kind == engine::UserInput::Kind::Enter) return false;
    }
    if (meaning.inputs.empty() || (readOnly && changesValue(meaning.inputs))) {
        // Not the entry's (Esc, a shortcut the window may take): on to the
        // parent, without the line edit editing itself.
        event.ignore();
        return true;
    }
    // A length limit the application set caps what is typed, as the
    // line edit's own typing would be capped.
    if (!meaning.inputs.empty() && meaning.inputs.front().kind == engine::UserInput::Kind::Character) {
        const std::vector<engine::UserInput> room = capped(meaning.inputs);
        if (room.size() < meaning.inputs.size()) return true;
    }
    owner_.take(meaning.inputs);
    return true;
}

std::vector<engine::UserInput> EntryAdapter::capped(std::vector<engine::UserInput> typed) const {
    const int limit = edit_->maxLength();
    if (limit == std::numeric_limits<int>::max()) return typed;
    // What stays of the text once the selection is typed over.
    const int selected = edit_->hasSelectedText() ? static_cast<int>(edit_->selectedText().size()) : 0;
    const int kept = static_cast<int>(edit_->text().size()) - selected;
    const auto room = static_cast<size_t>(std::max(0, limit - kept));
    if (typed.size() > room) typed.resize(room);
    return typed;
}

bool EntryAdapter::hasSelection() const {
    const standin::Control* control = owner_.entryControl(entry_);
    return control != nullptr && owner_.drawnFocused(entry_) && standin::visibleSelection(*control).any();
}

void EntryAdapter::selectingKey(QKeyEvent& event, standin::NamedKey asKey) {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr || !owner_.drawnFocused(entry_)) return;
    // The line edit moves its own selection (its text stays); the runtime's
    // entry takes that selection over.
    static_cast<QObject*>(edit_.data())->event(&event);
    selectingKeys_ = true;
    const auto n = static_cast<int64_t>(control->screen.size());
    // The line edit counts code units, the runtime bytes.
    const engine::HostPositions positions = shownTextAndPositions(control->screen).positions;
    const auto byteAt = [&](int unit) {
        return std::min<int64_t>(static_cast<int64_t>(positions.byteAt(static_cast<size_t>(std::max(0, unit)))), n);
    };
    const int startUnit = edit_->selectionStart() >= 0 ? edit_->selectionStart() : edit_->cursorPosition();
    const int64_t from = byteAt(startUnit);
    const int64_t length = edit_->hasSelectedText() ? byteAt(startUnit + edit_->selectionLength()) - from : 0;
    if (length > 0) {
        owner_.selected(entry_, from + 1, from + length, asKey);
    } else {
        const int64_t cursor = byteAt(edit_->cursorPosition());
        owner_.selected(entry_, cursor + 1, cursor, asKey);
    }
}

void EntryAdapter::selectAll() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr || !owner_.drawnFocused(entry_)) return;
    owner_.selected(entry_, 1, static_cast<int64_t>(control->screen.size()), standin::NamedKey::Home);
}

void EntryAdapter::cut() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr || !hasSelection()) return;
    const standin::VisibleSelection visible = standin::visibleSelection(*control);
    QApplication::clipboard()->setText(plainText(std::string_view(control->screen).substr(visible.index(), visible.length())));
    owner_.copied();
    deleteSelection();
}

void EntryAdapter::deleteSelection() {
    if (hasSelection()) owner_.take({engine::UserInput::named(standin::NamedKey::Delete)});
}

void EntryAdapter::contextMenu(const QPoint& globalPosition) {
    // The line edit's standard menu, each entry acting through the runtime.
    // It pops up and returns (the window may go while it is open: it is the
    // line edit's child, and goes with it).
    const bool readOnly = edit_->isReadOnly();
    const bool selection = hasSelection();
    const bool hasText = !edit_->text().isEmpty();
    auto* menu = new QMenu(edit_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<EntryAdapter> self(this);
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto work) {
        QAction* action = menu->addAction(text);
        if (key != QKeySequence::UnknownKey) action->setShortcut(key);
        action->setEnabled(enabled);
        // Once the menu has closed and the focus is back on the line edit.
        connect(action, &QAction::triggered, this, [self, work] {
            if (self && self->edit_) work(*self);
        }, Qt::QueuedConnection);
    };
    add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, selection && !readOnly, [](EntryAdapter& a) { a.cut(); });
    add(QLineEdit::tr("&Copy"), QKeySequence::Copy, hasText, [](EntryAdapter& a) { a.copy(); });
    add(QLineEdit::tr("&Paste"), QKeySequence::Paste, !readOnly && !QApplication::clipboard()->text().isEmpty(),
        [](EntryAdapter& a) { a.owner_.take(a.capped(clipboardInputs())); });
    add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, selection && !readOnly,
        [](EntryAdapter& a) { a.deleteSelection(); });
    menu->addSeparator();
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, hasText, [](EntryAdapter& a) { a.selectAll(); });
    menu->popup(globalPosition);
}

bool EntryAdapter::mouse(QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return true;
    if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) return true;
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr) return true;
    const int64_t position = entryPositionAt(*edit_, event.position().toPoint(), *control);
    // A double click opens the pick list: not on a read-only line edit.
    const bool doubleClick = event.type() == QEvent::MouseButtonDblClick && !edit_->isReadOnly();
    owner_.take({engine::UserInput::clickInEntry(entry_, position, doubleClick)});
    return true;
}

}  // namespace front::qt
