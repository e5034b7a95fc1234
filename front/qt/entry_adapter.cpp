#include "front/qt/entry_adapter.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <limits>

#include "front/qt/entry_view.h"
#include "front/qt/host_text.h"
#include "front/qt/key_mapping.h"
#include "standin/values/charset.h"

namespace gui {

EntryAdapter::EntryAdapter(QLineEdit& edit, int16_t entry, EntryOwner& owner, TabAndEnter tabAndEnter)
    : edit_(&edit), entry_(entry), owner_(owner), tabAndEnter_(tabAndEnter) {
    // The runtime edits the text; nothing the toolkit would do with a drop,
    // a drag or its context menu reaches it.
    edit.setAcceptDrops(false);
    edit.setDragEnabled(false);
    edit.setContextMenuPolicy(Qt::NoContextMenu);
    // The toolkit would cut a text at 32767 characters; a string holds up to 65535.
    edit.setMaxLength(std::numeric_limits<int>::max());
    edit.installEventFilter(this);
}

EntryAdapter::~EntryAdapter() {
    if (edit_) edit_->removeEventFilter(this);
}

void EntryAdapter::draw() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control != nullptr && edit_) showEntry(*edit_, *control, owner_.drawnFocused(entry_));
}

void EntryAdapter::copy() {
    const standin::Control* control = owner_.entryControl(entry_);
    if (control == nullptr) return;
    QApplication::clipboard()->setText(plainText(standin::clipped(control->screen)));
    owner_.copied();
}

bool EntryAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QObject::eventFilter(watched, event);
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

bool EntryAdapter::keyPressed(QKeyEvent& event) {
    const KeyMeaning meaning = meaningOf(event);
    const bool readOnly = edit_->isReadOnly();
    switch (meaning.command) {
        case WindowCommand::Copy: copy(); return true;
        case WindowCommand::Paste:
            if (!readOnly) owner_.take(clipboardInputs());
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
    owner_.take(meaning.inputs);
    return true;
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

}  // namespace gui
