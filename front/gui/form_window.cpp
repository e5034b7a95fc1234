#include "front/gui/form_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "front/qt/host_text.h"
#include "front/qt/key_mapping.h"
#include "front/qt/pick_list_dialog.h"
#include "host/host_codes.h"

namespace front::gui {
namespace {

constexpr int kNumberWidth = 24;
constexpr int kWidestEntry = 80;  // characters; longer texts scroll
constexpr int kNarrowestEntry = 4;

int entryCharacters(const standin::Control& control) {
    if (control.variable == nullptr) return kNarrowestEntry;
    if (control.variable->type != standin::ValueType::String) return kNumberWidth;
    return std::clamp(static_cast<int>(control.variable->bytes.size()), kNarrowestEntry, kWidestEntry);
}

// A push button's text takes & as a mnemonic, which would bring a shortcut
// past the runtime.
QString buttonFace(const std::string& caption) { return qt::shownText(caption).replace('&', "&&"); }

QString hotKeyMark(int64_t hotKey) {
    if (hotKey == 0) return {};
    if (hotKey == hostcodes::kKeyAltDown) return QStringLiteral("Alt+Down");
    return QStringLiteral("hot key ") + QString::number(hotKey);
}

}  // namespace

FormWindow::FormWindow(engine::Session& session, bool pickLists)
    : session_(session),
      driver_(session, front::FrontEndHooks{
                           [this](uint32_t) { ring(); },
                           [this] { ring(); },
                           [this] { refresh(); },
                           pickLists ? engine::PickList([this](const engine::PickRequest& request) {
                                         return qt::PickListDialog::pick(request, this);
                                     })
                                     : engine::PickList(),
                       }) {
    setWindowTitle(QStringLiteral("lookup-gui: ") + QString::fromStdString(session.description().path));
    build();
    refresh();
}

FormWindow::~FormWindow() = default;

void FormWindow::build() {
    form_ = new QWidget(this);
    form_->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(form_);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    const auto& captions = session_.description().captions;
    int row = 0;
    for (const auto& [number, control] : session_.controls()) {
        ControlWidgets widgets;
        auto caption = captions.find(number);
        const bool isEntry = control.kind == standin::ControlKind::Entry;
        std::string text = caption != captions.end() ? caption->second
                                                     : (isEntry ? "Entry " : "Button ") + std::to_string(number);
        if (isEntry) {
            auto* edit = new QLineEdit(form_);
            const QFontMetrics metrics(edit->font());
            // As wide as the variable holds, plus the frame and margins.
            edit->setFixedWidth(metrics.averageCharWidth() * entryCharacters(control) + 16);
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            qt::EntryOwner& owner = *this;
            entries_[number] = std::make_unique<qt::EntryAdapter>(*edit, number, owner, qt::TabAndEnter::Form);
            widgets.widget = edit;
            widgets.caption = new QLabel(qt::shownText(text), form_);
            widgets.caption->setTextFormat(Qt::PlainText);
            // The caption names the entry for a screen reader.
            widgets.caption->setBuddy(edit);
            // As wide as it is in bold, when its entry has the focus, so that
            // the window keeps its size as the focus moves.
            QFont bold = widgets.caption->font();
            bold.setBold(true);
            widgets.caption->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(widgets.caption->text()) + 2);
            grid->addWidget(widgets.caption, row, 0);
            grid->addWidget(edit, row, 1, Qt::AlignLeft);
        } else {
            auto* push = new QPushButton(buttonFace(text), form_);
            push->setAutoDefault(false);
            widgets.widget = push;
            widgets.hotKey = new QLabel(form_);
            // Room for the mark whether or not it shows: the row keeps its width.
            widgets.hotKey->setMinimumWidth(widgets.hotKey->fontMetrics().horizontalAdvance(QStringLiteral("Alt+Down")) + 2);
            // The hot key's mark beside the button, as on its face.
            auto* beside = new QHBoxLayout;
            beside->addWidget(push);
            beside->addWidget(widgets.hotKey);
            beside->addStretch(1);
            grid->addLayout(beside, row, 1);
            const int16_t buttonNumber = number;
            connect(push, &QPushButton::clicked, this,
                    [this, buttonNumber] { take({engine::UserInput::clickOnButton(buttonNumber)}); });
            // Its keys are the form's, as an entry's are; its click clicks
            // it, then is accepted through the runtime.
            push->installEventFilter(this);
        }
        // Focus goes where the runtime puts it, never where the toolkit would.
        widgets.widget->setFocusPolicy(Qt::NoFocus);
        QSizePolicy policy = widgets.widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);  // a hidden button keeps its row
        widgets.widget->setSizePolicy(policy);
        controls_[number] = widgets;
        ++row;
    }
    grid->setColumnStretch(2, 1);
    state_ = new QLabel(form_);
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    state_->hide();
    outer->addStretch(1);
    outer->addWidget(state_);
    // The keys' hints stay in view under the form, wrapped in a narrow
    // window; the status bar is for what the form has to say.
    hints_ = new QLabel(QStringLiteral("Tab next   Shift+Tab back   Alt+Down pick list   F2 library state"), form_);
    hints_->setTextFormat(Qt::PlainText);
    hints_->setWordWrap(true);
    hints_->setEnabled(false);  // drawn dimmed, as a hint
    outer->addWidget(hints_);
    setCentralWidget(form_);
    // The status bar's message is wrapped rather than cut, so that a
    // store's reason is read whole (a connection string, a path, the
    // cause after them); breaks may fall inside such words too. It never
    // makes the window wider, and the whole text is its tool tip.
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(message_, 1);
    // The status bar gives its widgets one line's height unless told more.
    message_->installEventFilter(this);
    form_->installEventFilter(this);
    installEventFilter(this);
}

QLineEdit* FormWindow::entry(int16_t number) const { return qobject_cast<QLineEdit*>(widgetOf(number)); }

QPushButton* FormWindow::button(int16_t number) const { return qobject_cast<QPushButton*>(widgetOf(number)); }

QWidget* FormWindow::widgetOf(int16_t number) const {
    auto found = controls_.find(number);
    return found == controls_.end() ? nullptr : found->second.widget;
}

QString FormWindow::statusText() const { return messageShown_; }

bool FormWindow::stateShown() const { return !state_->isHidden(); }

QString FormWindow::stateText() const { return state_->text(); }

QString FormWindow::hintsText() const { return hints_->isVisible() ? hints_->text() : QString(); }

void FormWindow::refresh() {
    // Reads may have run outside an input since the last look (the
    // scenario's actions, when the window was made before them).
    driver_.checkStores();
    const int16_t focus = session_.focus();
    QWidget* focusWidget = nullptr;
    for (const auto& [number, control] : session_.controls()) {
        const ControlWidgets& widgets = controls_[number];
        if (widgets.widget == nullptr) continue;
        widgets.widget->setVisible(control.visible);
        widgets.widget->setEnabled(control.enabled);
        if (widgets.caption != nullptr) {
            // The focused entry's caption in bold, beside the focus frame.
            QFont font = widgets.caption->font();
            font.setBold(number == focus);
            widgets.caption->setFont(font);
        }
        if (number == focus && control.visible && control.enabled) focusWidget = widgets.widget;
        if (widgets.hotKey != nullptr) {
            widgets.hotKey->setText(control.visible ? hotKeyMark(control.hotKey) : QString());
        }
    }
    // Focus first, then the selection: a line edit given the focus by Tab
    // selects itself. The focus frame is drawn, buttons included, as after
    // a move by the keyboard, however the runtime's focus moved.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (focusWidget != nullptr) {
        if (!focusWidget->hasFocus()) focusWidget->setFocus(Qt::TabFocusReason);
    } else {
        form_->setFocus(Qt::OtherFocusReason);
    }
    showEntries();
    if (!state_->isHidden()) state_->setText(QString::fromStdString(session_.show(engine::shown::State{})));
    showStatus(false);
}

void FormWindow::showStatus(bool afterInput) {
    const front::StatusMessage said = driver_.status();
    // Between inputs the window's own words (a copy) stay until the form
    // has something new to say.
    if (!afterInput && said == shownStatus_) return;
    shownStatus_ = said;
    if (said.text.empty()) {
        say(QString());
    } else {
        say(qt::messageText(said.text));
    }
}

void FormWindow::showEntries() {
    for (const auto& [number, adapter] : entries_) adapter->draw();
}

void FormWindow::copied() { say(QStringLiteral("Copied the entry's text")); }

void FormWindow::say(const QString& message) {
    messageShown_ = message;
    // A break may fall after a path's or a connection string's separators,
    // so that a long word wraps rather than runs out of the window.
    QString breakable;
    for (QChar c : message) {
        breakable += c;
        if (c == u'/' || c == u'=' || c == u'_' || c == u'\\' || c == u'&' || c == u'?') breakable += QChar(0x200B);
    }
    message_->setText(breakable);
    message_->setToolTip(message);
    message_->setAccessibleName(message);
    fitMessage();
}

void FormWindow::fitMessage() {
    const int height = message_->text().isEmpty() ? 0 : message_->heightForWidth(message_->width());
    if (height != message_->minimumHeight()) message_->setMinimumHeight(height);
}

void FormWindow::ring() {
    QApplication::beep();
    ++beeps_;
}

void FormWindow::take(const std::vector<engine::UserInput>& inputs) {
    driver_.take(inputs);
    showStatus(true);
    refresh();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == message_) {
        if (event->type() == QEvent::Resize) fitMessage();
        return false;
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Every key is the form's: none is taken as a shortcut first.
            event->accept();
            return true;
        case QEvent::KeyPress:
            return keyPressed(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

bool FormWindow::keyPressed(QKeyEvent* event) {
    // The focused line edit's own selecting keys, Select All and Cut.
    if (auto found = entries_.find(session_.focus()); found != entries_.end() && found->second->lineEditKey(*event)) {
        showStatus(true);
        refresh();
        return true;
    }
    qt::KeyMeaning meaning = qt::meaningOf(*event);
    if (meaning.command != qt::WindowCommand::None) {
        runCommand(meaning.command);
    } else if (!meaning.inputs.empty()) {
        take(meaning.inputs);
    }
    return true;
}

void FormWindow::runCommand(qt::WindowCommand command) {
    switch (command) {
        case qt::WindowCommand::ShowState:
            state_->setVisible(state_->isHidden());
            refresh();
            break;
        case qt::WindowCommand::Copy:
            // The focused entry's text, as a copy in the entry itself takes it.
            if (auto found = entries_.find(session_.focus()); found != entries_.end()) found->second->copy();
            break;
        case qt::WindowCommand::Paste: take(qt::clipboardInputs()); break;
        case qt::WindowCommand::Quit: close(); break;
        case qt::WindowCommand::None: break;
    }
}

}  // namespace front::gui
