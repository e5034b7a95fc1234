#include "lookupfield/qt/lookup_field.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <limits>
#include <map>
#include <string>

#include "front/core/alerts.h"
#include "front/qt/data_file.h"
#include "front/qt/entry_adapter.h"
#include "front/qt/hosted_form.h"
#include "front/qt/pick_source.h"
#include "front/qt/host_text.h"
#include "front/qt/pick_list_dialog.h"
#include "exports/lookup.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"
#include "standin/window/visible_selection.h"

namespace lookupfield::qt {
namespace {

using detail::HostedForm;

uint32_t fieldOptionsOf(const LookupOptions& options) {
    uint32_t bits = 0;
    if (!options.isStrict()) bits |= LOOKUP_FREE_ENTRY;
    if (options.stepByKeyValue()) bits |= LOOKUP_STEP_BY_KEY_VALUE;
    return bits;
}

uint32_t libraryOptionsOf(const LookupOptions& options) {
    uint32_t bits = 0;
    if (options.pickListOnMiss()) bits |= LOOKUP_OPEN_ON_MISS;
    if (options.buttonMode() == LookupOptions::ButtonMode::HiddenOffFocus) bits |= LOOKUP_BUTTON_HIDE;
    if (options.buttonMode() == LookupOptions::ButtonMode::AlwaysOn) bits |= LOOKUP_BUTTON_ALWAYS_ON;
    switch (options.missSound()) {
        case LookupOptions::MissSound::None: break;
        case LookupOptions::MissSound::Default: bits |= LOOKUP_BEEP_DEFAULT; break;
        case LookupOptions::MissSound::Hand: bits |= LOOKUP_BEEP_HAND; break;
        case LookupOptions::MissSound::Question: bits |= LOOKUP_BEEP_QUESTION; break;
        case LookupOptions::MissSound::Exclamation: bits |= LOOKUP_BEEP_EXCLAMATION; break;
        case LookupOptions::MissSound::Asterisk: bits |= LOOKUP_BEEP_ASTERISK; break;
    }
    return bits;
}

// The application's focus decides the runtime's: one watcher for every
// field, so that a move from one field to another is one move. It lives on
// the application object of the day: a process may make a second one once
// the first is gone (a test harness, a plug-in host), and the fields' map
// outlives both.
class FocusWatcher : public QObject {
  public:
    static FocusWatcher& instance() {
        static QPointer<FocusWatcher> watcher;
        if (!watcher || watcher->parent() != QCoreApplication::instance()) {
            delete watcher.data();
            watcher = new FocusWatcher(QCoreApplication::instance());
        }
        return *watcher;
    }
    void add(QWidget* widget, int16_t control) { controls()[widget] = control; }
    void remove(QWidget* widget) { controls().erase(widget); }
    int16_t controlOf(QWidget* widget) const {
        auto found = controls().find(widget);
        return found == controls().end() ? 0 : found->second;
    }

  private:
    explicit FocusWatcher(QObject* parent) : QObject(parent) {
        if (qApp != nullptr) {
            connect(qApp, &QApplication::focusChanged, this,
                    [this](QWidget*, QWidget* now) {
                        // A menu popping up (the line edit's context menu)
                        // takes the keyboard for a moment, not the focus.
                        if (now != nullptr && now->window()->windowType() == Qt::Popup) return;
                        HostedForm::instance().focusMovedTo(controlOf(now));
                    });
        }
    }
    static std::map<QWidget*, int16_t>& controls() {
        static std::map<QWidget*, int16_t> map;
        return map;
    }
};

QString plainOf(const BoundValue& value) {
    return front::qt::plainText(standin::clipped(value.text()));
}

}  // namespace

class Q_DECL_HIDDEN LookupField::Private : public detail::FieldListener, public front::qt::EntryOwner {
  public:
    LookupField* q = nullptr;
    QPointer<QLineEdit> edit;
    QPointer<QAbstractButton> button;
    QPointer<QWidget> relatedWidget;
    QString relatedName;
    LookupData data;
    uint32_t shownRecord = 0;
    bool drawing = false;  // the line edit is being drawn from the runtime
    LookupOptions options;
    int16_t entry = 0;
    QString error;
    QString shownText;
    QString relatedShown;
    PickList pickList;
    std::optional<bool> pickOutcome;  // told during the action, signalled after it
    bool storeDown = false;
    // The line edit's own accessible description, and whether a miss's
    // words stand in its place.
    QString description;
    bool missSaid = false;
    std::unique_ptr<front::qt::EntryAdapter> adapter;  // while the field is valid

    void take(const std::vector<engine::UserInput>& inputs) override;
    const standin::Control* entryControl(int16_t) const override { return control(); }
    bool drawnFocused(int16_t) const override { return standin::host().focus() == entry && edit && edit->hasFocus(); }
    void redraw() override { refreshed(); }
    void refreshed() override;
    void picked(bool chosen) override { pickOutcome = chosen; }
    // The application changed the line edit's text itself (setText, clear).
    void textSetOutside(const QString& text);
    void announceMiss(const QString& typed);
    // Attaches the field to the data with the options; false (and nothing
    // changed) when the data cannot be opened.
    bool open(const LookupData& newData, const LookupOptions& newOptions);
    void detach();
    void wireRelated();
    // Options that the file is made with (the key, its case) open it again.
    void changeOptions(const LookupOptions& changed);
    std::optional<uint32_t> runPickList(const engine::PickRequest& request);
    const standin::Control* control() const { return standin::host().control(entry); }
};

LookupField::LookupField(QLineEdit* edit, const LookupData& data, const LookupOptions& options, QObject* parent)
    : QObject(parent != nullptr ? parent : edit), d_(std::make_unique<Private>()) {
    d_->q = this;
    d_->edit = edit;
    d_->options = options;
    d_->data = data;
    if (edit == nullptr) {
        d_->error = QStringLiteral("no line edit to attach to");
        return;
    }
    const QString before = edit->text();
    if (!d_->open(data, options)) return;
    // The line edit never edits itself while it is the field's: a text
    // change not drawn by the field is the application's own setText.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& now) { d_->textSetOutside(now); });
    if (!before.isEmpty()) setText(before);
}

bool LookupField::Private::open(const LookupData& newData, const LookupOptions& newOptions) {
    detail::DataFile made = detail::openDataFile(newData, newOptions);
    if (!made.file) {
        error = QString::fromStdString(made.error);
        return false;
    }
    const QString text = q->text();
    const bool wasValid = entry != 0;
    detach();
    detail::FieldSetup setup{made.file, made.key, fieldOptionsOf(newOptions), libraryOptionsOf(newOptions)};
    entry = HostedForm::instance().attach(std::move(setup), this);
    if (entry == 0) {
        error = QStringLiteral("too many lookup fields in the process");
        if (wasValid) emit q->validChanged(false);
        return false;
    }
    error.clear();
    data = newData;
    options = newOptions;
    HostedForm::instance().setPickList(entry, [this](const engine::PickRequest& request) { return runPickList(request); });
    adapter = std::make_unique<front::qt::EntryAdapter>(*edit, entry, *this, front::qt::TabAndEnter::Application);
    FocusWatcher::instance().add(edit, entry);
    if (button) FocusWatcher::instance().add(button, static_cast<int16_t>(entry + 1));
    wireRelated();
    if (edit->hasFocus()) HostedForm::instance().focusMovedTo(entry);
    if (!text.isEmpty()) {
        HostedForm::instance().setValue(entry, detail::hostBytes(text));
    } else {
        refreshed();
    }
    if (!wasValid) emit q->validChanged(true);
    return true;
}

void LookupField::Private::detach() {
    if (entry == 0) return;
    adapter.reset();
    if (edit) FocusWatcher::instance().remove(edit);
    if (button) FocusWatcher::instance().remove(button);
    HostedForm::instance().detach(entry);
    entry = 0;
}

void LookupField::Private::wireRelated() {
    KeyedFile* file = HostedForm::instance().file(entry);
    const long index = relatedName.isEmpty() || file == nullptr ? -1 : file->findField(relatedName.toStdString());
    HostedForm::instance().setRelated(entry, index < 0 ? std::nullopt : std::optional<size_t>(index));
}

void LookupField::Private::changeOptions(const LookupOptions& changed) {
    if (changed == options) return;
    if (entry == 0) {
        options = changed;
    } else if (changed.key() != options.key() || changed.ignoreCase() != options.ignoreCase()) {
        if (!open(data, changed)) return;
    } else {
        options = changed;
        HostedForm::instance().setOptions(entry, fieldOptionsOf(changed), libraryOptionsOf(changed));
    }
    emit q->optionsChanged();
}

LookupField::~LookupField() { d_->detach(); }

bool LookupField::isValid() const { return d_->entry != 0; }
QString LookupField::errorString() const { return d_->error; }
QLineEdit* LookupField::lineEdit() const { return d_->edit; }

void LookupField::setRelatedField(const QString& field, QWidget* shownIn) {
    d_->relatedName = field;
    d_->relatedWidget = shownIn;
    if (!isValid()) return;
    d_->wireRelated();
    d_->refreshed();
}

QString LookupField::relatedField() const { return d_->relatedName; }

LookupData LookupField::data() const { return d_->data; }

bool LookupField::setData(const LookupData& data) {
    if (d_->edit == nullptr) return false;
    return d_->open(data, d_->options);
}

LookupOptions LookupField::options() const { return d_->options; }
void LookupField::setOptions(const LookupOptions& options) { d_->changeOptions(options); }
QString LookupField::key() const { return d_->options.key(); }
void LookupField::setKey(const QString& field) { d_->changeOptions(LookupOptions(d_->options).setKey(field)); }
bool LookupField::ignoreCase() const { return d_->options.ignoreCase(); }
void LookupField::setIgnoreCase(bool ignore) { d_->changeOptions(LookupOptions(d_->options).setIgnoreCase(ignore)); }
bool LookupField::isStrict() const { return d_->options.isStrict(); }
void LookupField::setStrict(bool strict) { d_->changeOptions(LookupOptions(d_->options).setStrict(strict)); }
LookupField::MissSound LookupField::missSound() const { return d_->options.missSound(); }
void LookupField::setMissSound(MissSound sound) { d_->changeOptions(LookupOptions(d_->options).setMissSound(sound)); }
bool LookupField::pickListOnMiss() const { return d_->options.pickListOnMiss(); }
void LookupField::setPickListOnMiss(bool open) {
    d_->changeOptions(LookupOptions(d_->options).setPickListOnMiss(open));
}
bool LookupField::stepByKeyValue() const { return d_->options.stepByKeyValue(); }
void LookupField::setStepByKeyValue(bool byValue) {
    d_->changeOptions(LookupOptions(d_->options).setStepByKeyValue(byValue));
}
LookupField::ButtonMode LookupField::buttonMode() const { return d_->options.buttonMode(); }
void LookupField::setButtonMode(ButtonMode mode) { d_->changeOptions(LookupOptions(d_->options).setButtonMode(mode)); }

void LookupField::setLookupButton(QAbstractButton* button) {
    if (d_->button) {
        FocusWatcher::instance().remove(d_->button);
        disconnect(d_->button, nullptr, this, nullptr);
    }
    d_->button = button;
    if (button == nullptr || !isValid()) return;
    FocusWatcher::instance().add(button, static_cast<int16_t>(d_->entry + 1));
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (isValid()) d_->take({engine::UserInput::clickOnButton(static_cast<int16_t>(d_->entry + 1))});
    });
    HostedForm::instance().take({});
}

// An empty function brings back the built-in dialog.
void LookupField::setPickList(PickList pickList) { d_->pickList = std::move(pickList); }

void LookupField::setText(const QString& text) {
    if (!isValid()) return;
    if (HostedForm::instance().performing()) {
        // Asked from a signal while a key is under way: once it is done.
        QMetaObject::invokeMethod(this, [this, text] { setText(text); }, Qt::QueuedConnection);
        return;
    }
    HostedForm::instance().setValue(d_->entry, detail::hostBytes(text));
}

void LookupField::clear() { setText(QString()); }

qint64 LookupField::currentRecordId() const { return isValid() ? HostedForm::instance().recordOf(d_->entry) : 0; }

void LookupField::Private::textSetOutside(const QString& text) {
    if (drawing || !edit) return;
    q->setText(text);
}

QString LookupField::text() const {
    const standin::Control* control = isValid() ? d_->control() : nullptr;
    return control ? front::qt::plainText(standin::clipped(control->screen)) : QString();
}

QString LookupField::relatedText() const {
    const BoundValue* related = isValid() ? HostedForm::instance().related(d_->entry) : nullptr;
    return related ? plainOf(*related) : QString();
}

QStringList LookupField::fieldNames() const {
    return isValid() ? detail::fieldNamesOf(*HostedForm::instance().file(d_->entry)) : QStringList();
}

QVariant LookupField::currentValue(const QString& field) const {
    if (currentRecordId() == 0) return {};
    KeyedFile* file = HostedForm::instance().file(d_->entry);
    const long index = file->findField(field.toStdString());
    if (index < 0) return {};
    const BoundValue& value = file->field(static_cast<size_t>(index));
    switch (value.type) {
        case standin::ValueType::Long: return QVariant::fromValue(static_cast<qint64>(value.longValue));
        case standin::ValueType::Real: return value.realValue;
        default: return plainOf(value);
    }
}

QVariantMap LookupField::currentRecord() const {
    QVariantMap record;
    if (currentRecordId() == 0) return record;
    for (const QString& name : fieldNames()) record.insert(name, currentValue(name));
    return record;
}

// The form is shared, so the answer is the same whichever field is asked.
QString LookupField::libraryState() const { return QString::fromStdString(HostedForm::instance().stateText()); }

void LookupField::Private::take(const std::vector<engine::UserInput>& inputs) {
    const standin::Control* before = control();
    const int64_t cursorBefore = before ? standin::visibleSelection(*before).cursor : 1;
    // Only a typed key on a strict field can miss; only then is the text
    // before it needed (a copy each key otherwise).
    const bool mayMiss = inputs.size() == 1 && inputs.front().kind == engine::UserInput::Kind::Character && options.isStrict();
    const std::string textBefore = before && mayMiss ? before->screen : std::string();
    if (edit && edit->isReadOnly() && !inputs.empty() && inputs.front().kind == engine::UserInput::Kind::ClickOnButton) {
        return;  // a read-only field's value is not picked either
    }
    // A signal's slot or a pick list's nested event loop may delete the
    // field (its window closed) while the input is under way.
    const QPointer<LookupField> alive(q);
    const QString textBeforeInputs = q->text();
    std::wstring stopped = HostedForm::instance().take(inputs);
    if (!alive) return;
    if (q->text() != textBeforeInputs) {
        emit q->textEdited(q->text());
        if (!alive) return;
    }
    // A pick through the button brings the runtime's focus back to the
    // entry; the application's follows.
    if (edit && standin::host().focus() == entry && !edit->hasFocus() && edit->isVisible()) {
        edit->setFocus(Qt::OtherFocusReason);
    }
    if (!stopped.empty()) {
        QApplication::beep();
        emit q->inputRefused(front::qt::messageText(stopped));
    }
    const std::vector<standin::LogEntry>& log = HostedForm::instance().lastLog();
    const std::vector<uint32_t> sounds = front::soundsIn(log);
    for (size_t i = 0; i < sounds.size(); ++i) QApplication::beep();
    const bool alerted = !sounds.empty() || std::any_of(log.begin(), log.end(), [](const standin::LogEntry& logged) {
        return std::holds_alternative<standin::logged::Select>(logged);
    });
    // A typed key on a strict field misses when the library sounded, opened
    // the list, or refused the key (the cursor did not move on).
    // A store that failed is said as such (storeUnavailable), not as a miss.
    KeyedFile* file = HostedForm::instance().file(entry);
    const bool storeFailed = file != nullptr && !file->storeTrouble().empty();
    if (mayMiss && stopped.empty() && !storeFailed) {
        const standin::Control* after = control();
        const int64_t cursorAfter = after ? standin::visibleSelection(*after).cursor : 1;
        if (alerted || cursorAfter <= cursorBefore) {
            const std::string typed = textBefore.substr(0, static_cast<size_t>(std::max<int64_t>(0, cursorBefore - 1)));
            const QString would = front::qt::plainText(typed) + QString::fromUcs4(&inputs.front().character, 1);
            announceMiss(would);
            emit q->missed(would);
            if (!alive) return;
        } else if (missSaid && edit) {
            missSaid = false;
            edit->setAccessibleDescription(description);
        }
    }
}

void LookupField::Private::announceMiss(const QString& typed) {
    // Not only a sound: a screen reader hears the miss as an alert on the
    // entry, whose description says what found nothing.
    if (!edit) return;
    // Saved at the first miss of a run only, or a second miss would save the first one's message
    // as the original.
    if (!missSaid) description = edit->accessibleDescription();
    missSaid = true;
    edit->setAccessibleDescription(QStringLiteral("No record begins with \"%1\"").arg(typed));
    QAccessibleEvent alert(edit.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

std::optional<uint32_t> LookupField::Private::runPickList(const engine::PickRequest& request) {
    // What the library did before the list opened (an alert) shows first.
    refreshed();
    if (pickList) {
        auto source = std::make_shared<PickRequest::Source>(request);
        std::optional<qint64> chosen = pickList(PickRequest(source));
        source->file = nullptr;  // the request is good for the call only
        if (!chosen || *chosen < 1 || *chosen > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return static_cast<uint32_t>(*chosen);
    }
    return front::qt::PickListDialog::pick(request, edit ? edit->window() : nullptr);
}

void LookupField::Private::refreshed() {
    const standin::Control* entryControl = control();
    if (entryControl == nullptr || !edit || !adapter) return;
    standin::Host& host = standin::host();
    const QPointer<LookupField> alive(q);
    drawing = true;
    adapter->draw();
    if (button) {
        const standin::Control* buttonControl = host.control(static_cast<int16_t>(entry + 1));
        button->setVisible(buttonControl->visible);
        button->setEnabled(buttonControl->enabled);
    }
    const BoundValue* related = HostedForm::instance().related(entry);
    const QString relatedNow = related ? plainOf(*related) : QString();
    // Any widget with a text property shows the related field: a line edit,
    // a label, the application's own.
    if (relatedWidget && relatedWidget->property("text").toString() != relatedNow) {
        relatedWidget->setProperty("text", relatedNow);
    }
    drawing = false;
    if (button && edit->isReadOnly()) button->setEnabled(false);

    const QString plain = front::qt::plainText(standin::clipped(entryControl->screen));
    // Signals last, each on a field that may be gone after the one before.
    if (plain != shownText) {
        shownText = plain;
        emit q->textChanged(plain);
        if (!alive) return;
        emit q->valueChanged(plain);
        if (!alive) return;
    }
    if (relatedNow != relatedShown) {
        relatedShown = relatedNow;
        emit q->relatedChanged(relatedNow);
        if (!alive) return;
    }
    const uint32_t record = HostedForm::instance().recordOf(entry);
    if (record != shownRecord) {
        shownRecord = record;
        emit q->currentRecordChanged(static_cast<qint64>(record));
        if (!alive) return;
    }
    // A store that cannot answer (a database gone) is said once, and once
    // more when it answers again.
    if (KeyedFile* file = HostedForm::instance().file(entry)) {
        const std::string& trouble = file->storeTrouble();
        if (!trouble.empty() && !storeDown) {
            storeDown = true;
            emit q->storeUnavailable(QString::fromStdString(trouble));
            if (!alive) return;
        } else if (trouble.empty() && storeDown) {
            storeDown = false;
            emit q->storeAvailable();
            if (!alive) return;
        }
    }
    if (pickOutcome) {
        const bool chosen = *pickOutcome;
        pickOutcome.reset();
        if (chosen) {
            emit q->recordPicked(plain, static_cast<qint64>(record));
        } else {
            emit q->pickCancelled();
        }
    }
}

}  // namespace lookupfield::qt
