#include "front/gui/form_window.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "front/qt/entry_view.h"
#include "front/qt/host_text.h"
#include "front/qt/key_mapping.h"
#include "front/qt/pick_list_dialog.h"
#include "host/host_codes.h"
#include "standin/values/charset.h"
#include "standin/window/visible_selection.h"

namespace gui {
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
QString buttonFace(const std::string& caption) { return shownText(caption).replace('&', "&&"); }

QString hotKeyMark(int64_t hotKey) {
    if (hotKey == 0) return {};
    if (hotKey == hostcodes::kKeyAltDown) return QStringLiteral("Alt+Down");
    return QStringLiteral("hot key ") + QString::number(hotKey);
}

}  // namespace

FormWindow::FormWindow(sim::Session& session, bool pickLists)
    : session_(session),
      driver_(session, sim::ui::FrontEndHooks{
                           [this](uint32_t) { ring(); },
                           [this] { ring(); },
                           [this] { refresh(); },
                           pickLists ? sim::PickList([this](const sim::PickRequest& request) { return runPickList(request); })
                                     : sim::PickList(),
                       }) {
    setWindowTitle(QStringLiteral("lookup-gui: ") + QString::fromStdString(session.scenario().path));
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
    const auto& captions = session_.scenario().captions;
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
            edit->setAcceptDrops(false);
            edit->setDragEnabled(false);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            // The toolkit would cut a text at 32767 characters; a string holds up to 65535.
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            widgets.widget = edit;
            widgets.caption = new QLabel(shownText(text), form_);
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
                    [this, buttonNumber] { take({sim::ui::UserInput::clickOnButton(buttonNumber)}); });
        }
        // Focus goes where the runtime puts it, never where the toolkit would.
        widgets.widget->setFocusPolicy(Qt::NoFocus);
        QSizePolicy policy = widgets.widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);  // a hidden button keeps its row
        widgets.widget->setSizePolicy(policy);
        widgets.widget->installEventFilter(this);
        numbers_[widgets.widget] = number;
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
    form_->installEventFilter(this);
    installEventFilter(this);
}

QLineEdit* FormWindow::entry(int16_t number) const { return qobject_cast<QLineEdit*>(widgetOf(number)); }

QPushButton* FormWindow::button(int16_t number) const { return qobject_cast<QPushButton*>(widgetOf(number)); }

QWidget* FormWindow::widgetOf(int16_t number) const {
    auto found = controls_.find(number);
    return found == controls_.end() ? nullptr : found->second.widget;
}

QString FormWindow::statusText() const { return statusBar()->currentMessage(); }

bool FormWindow::stateShown() const { return !state_->isHidden(); }

QString FormWindow::stateText() const { return state_->text(); }

QString FormWindow::hintsText() const { return hints_->isVisible() ? hints_->text() : QString(); }

void FormWindow::refresh() {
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
    if (!state_->isHidden()) state_->setText(QString::fromStdString(session_.show(sim::shown::State{})));
    showStatus(false);
}

void FormWindow::showStatus(bool afterInput) {
    const sim::ui::StatusMessage said = driver_.status();
    // Between inputs the window's own words (a copy) stay until the form
    // has something new to say.
    if (!afterInput && said == shownStatus_) return;
    shownStatus_ = said;
    if (said.text.empty()) {
        statusBar()->clearMessage();
    } else {
        say(messageText(said.text));
    }
}

void FormWindow::showEntries() {
    // Drawn as the Qt library draws an application's lookup field.
    const int16_t focus = session_.focus();
    for (const auto& [number, control] : session_.controls()) {
        auto* edit = qobject_cast<QLineEdit*>(controls_[number].widget);
        if (edit != nullptr) showEntry(*edit, control, number == focus);
    }
}

void FormWindow::say(const QString& message) { statusBar()->showMessage(message); }

void FormWindow::ring() {
    QApplication::beep();
    ++beeps_;
}

void FormWindow::take(const std::vector<sim::ui::UserInput>& inputs) {
    driver_.take(inputs);
    showStatus(true);
    refresh();
}

std::optional<uint32_t> FormWindow::runPickList(const sim::PickRequest& request) {
    PickListDialog dialog(request, this);
    dialog.exec();
    // The keyboard goes back to the form, where the runtime's focus is.
    activateWindow();
    return dialog.result() == QDialog::Accepted ? dialog.chosen() : std::nullopt;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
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
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A line edit selects or deselects itself as the focus comes and
            // goes (a pick list opening, the window activated again); what
            // it shows stays the runtime's.
            if (auto* edit = qobject_cast<QLineEdit*>(static_cast<QWidget*>(watched))) {
                edit->event(event);
                showEntries();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto found = numbers_.find(watched);
            if (found == numbers_.end()) break;
            if (qobject_cast<QLineEdit*>(static_cast<QWidget*>(watched)) != nullptr) {
                return mouseInEntry(found->second, event);
            }
            break;  // a push button clicks itself, then is accepted through the runtime
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool FormWindow::keyPressed(QKeyEvent* event) {
    KeyMeaning meaning = meaningOf(*event);
    if (meaning.command != WindowCommand::None) {
        runCommand(meaning.command);
    } else if (!meaning.inputs.empty()) {
        take(meaning.inputs);
    }
    return true;
}

bool FormWindow::mouseInEntry(int16_t number, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return true;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return true;
    QLineEdit* edit = entry(number);
    const int64_t position = entryPositionAt(*edit, mouse->position().toPoint());
    take({sim::ui::UserInput::clickInEntry(number, position, event->type() == QEvent::MouseButtonDblClick)});
    return true;
}

void FormWindow::runCommand(WindowCommand command) {
    switch (command) {
        case WindowCommand::ShowState:
            state_->setVisible(state_->isHidden());
            refresh();
            break;
        case WindowCommand::Copy: copyEntry(); break;
        case WindowCommand::Paste: pasteEntry(); break;
        case WindowCommand::Quit: close(); break;
        case WindowCommand::None: break;
    }
}

void FormWindow::copyEntry() {
    const standin::Control* control = session_.control(session_.focus());
    if (control == nullptr || control->kind != standin::ControlKind::Entry) return;
    QApplication::clipboard()->setText(plainText(standin::clipped(control->screen)));
    say(QStringLiteral("Copied the entry's text"));
}

void FormWindow::pasteEntry() {
    // The clipboard's first line, typed character by character.
    QString text = QApplication::clipboard()->text();
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0) text.truncate(lineEnd);
    take(typedInputs(text));
}

}  // namespace gui
