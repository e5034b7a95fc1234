/*
 * Wraps a line edit around a lookup field that is built lazily and rebuilt whenever its data
 * source changes. Setters store their values in Private, which outlives each field; a new source
 * queues attach(), or field() runs it sooner. attach() drops the old field, builds one from the
 * stored settings, wires its signals to the widget and puts the text back. Related field, button,
 * pick list and option changes go straight to a valid field without a rebuild.
 */
#include "lookupfield/qt/lookup_line_edit.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QPointer>

#include "lookupfield/qt/lookup_field.h"

namespace lookupfield::qt {

class Q_DECL_HIDDEN LookupLineEdit::Private {
  public:
    LookupLineEdit* q = nullptr;
    QString store;
    QString table;
    LookupData data;
    bool dataGiven = false;  // setData(), not the store and table properties
    QString relatedField;
    // Guarded pointers, since the application may delete either widget while this one lives; a
    // later rebuild then sees null.
    QPointer<QWidget> relatedWidget;
    QPointer<QAbstractButton> button;
    PickList pickList;
    LookupOptions options;
    std::unique_ptr<LookupField> field;
    QString error;
    bool attachPending = false;
    bool attaching = false;

    // Data from setData() counts by itself; the properties count only once both store and table
    // are non-empty.
    bool hasData() const { return dataGiven || (!store.isEmpty() && !table.isEmpty()); }
    LookupData currentData() const { return dataGiven ? data : LookupData::store(store, table); }

    // The field made again at the next turn of the event loop, so that a
    // form setting several properties one after another opens the data once.
    void dataChangedLater() {
        emit q->dataChanged();
        if (attachPending) return;
        attachPending = true;
        // setStore() followed by setTable() emits dataChanged twice but queues one call. With q as
        // context, the call is dropped if the widget is destroyed first.
        QMetaObject::invokeMethod(q, [this] {
            if (attachPending) attach();  // unless field() made it meanwhile
        }, Qt::QueuedConnection);
    }

    void attach() {
        attachPending = false;
        // A slot that runs during the rebuild may call field() and land here again; returning
        // keeps a second field from being built inside the first.
        if (attaching) return;
        attaching = true;
        const bool wasValid = field && field->isValid();
        // Read before the reset, because the old field's text goes with it.
        const QString text = field ? field->text() : q->text();
        field.reset();
        if (hasData()) {
            field = std::make_unique<LookupField>(q, currentData(), options, q);
            error = field->errorString();
            if (field->isValid()) wire();
            // Restored after wire(), so that signals the field emits for this text reach the
            // widget's listeners.
            if (!text.isEmpty() && field->isValid()) field->setText(text);
        } else {
            error.clear();
        }
        attaching = false;
        const bool valid = field && field->isValid();
        // Valid to valid stays silent, but every attempt that ends without a valid field emits
        // false, even if the last one did too.
        if (valid != wasValid || !valid) emit q->validChanged(valid);
    }

    // Needed for each new field, which starts with none of these settings. The connections end
    // with the field, so rebuilding doesn't double them.
    void wire() {
        LookupField* f = field.get();
        f->setRelatedField(relatedField, relatedWidget);
        if (button) f->setLookupButton(button);
        if (pickList) f->setPickList(pickList);
        connect(f, &LookupField::relatedChanged, q, &LookupLineEdit::relatedChanged);
        connect(f, &LookupField::currentRecordChanged, q, &LookupLineEdit::currentRecordChanged);
        connect(f, &LookupField::missed, q, &LookupLineEdit::missed);
        connect(f, &LookupField::recordPicked, q, &LookupLineEdit::recordPicked);
    }

    // The stored copy is updated even with no field, and attach() passes it to the next one.
    void changeOptions(const LookupOptions& changed) {
        if (changed == options) return;
        options = changed;
        if (field && field->isValid()) field->setOptions(changed);
        emit q->optionsChanged();
    }
};

LookupLineEdit::LookupLineEdit(QWidget* parent) : QLineEdit(parent), d(std::make_unique<Private>()) { d->q = this; }

// The field works on this line edit, so it goes while the QLineEdit part is still whole.
LookupLineEdit::~LookupLineEdit() { d->field.reset(); }

LookupField* LookupLineEdit::field() {
    // Lets a caller use the field right after setting data, without waiting for the event loop.
    // The result is null while there is no data.
    if (d->attachPending || (!d->field && d->hasData())) d->attach();
    return d->field.get();
}

bool LookupLineEdit::isValid() const { return d->field && d->field->isValid(); }
QString LookupLineEdit::errorString() const {
    return d->hasData() ? d->error : QStringLiteral("no data: set store and table, or setData()");
}

QString LookupLineEdit::store() const { return d->store; }
void LookupLineEdit::setStore(const QString& name) {
    // After setData(), even an unchanged name goes through, because it switches the source back to
    // the properties.
    if (name == d->store && !d->dataGiven) return;
    d->store = name;
    d->dataGiven = false;
    d->dataChangedLater();
}
QString LookupLineEdit::table() const { return d->table; }
void LookupLineEdit::setTable(const QString& table) {
    if (table == d->table && !d->dataGiven) return;
    d->table = table;
    d->dataGiven = false;
    d->dataChangedLater();
}
void LookupLineEdit::setData(const LookupData& data) {
    d->data = data;
    d->dataGiven = true;
    d->dataChangedLater();
}
LookupData LookupLineEdit::data() const { return d->currentData(); }

QString LookupLineEdit::relatedField() const { return d->relatedField; }
void LookupLineEdit::setRelatedField(const QString& field) {
    if (field == d->relatedField) return;
    d->relatedField = field;
    if (d->field && d->field->isValid()) d->field->setRelatedField(field, d->relatedWidget);
    emit dataChanged();
}
void LookupLineEdit::setRelatedWidget(QWidget* widget) {
    d->relatedWidget = widget;
    if (d->field && d->field->isValid()) d->field->setRelatedField(d->relatedField, widget);
}
void LookupLineEdit::setLookupButton(QAbstractButton* button) {
    d->button = button;
    if (d->field && d->field->isValid()) d->field->setLookupButton(button);
}
void LookupLineEdit::setPickList(PickList pickList) {
    // Copied first so that later rebuilds have it; only the parameter is moved into the field.
    d->pickList = pickList;
    if (d->field && d->field->isValid()) d->field->setPickList(std::move(pickList));
}
QString LookupLineEdit::relatedText() const { return d->field ? d->field->relatedText() : QString(); }
qint64 LookupLineEdit::currentRecordId() const { return d->field ? d->field->currentRecordId() : 0; }

LookupOptions LookupLineEdit::options() const { return d->options; }
void LookupLineEdit::setOptions(const LookupOptions& options) { d->changeOptions(options); }
QString LookupLineEdit::key() const { return d->options.key(); }
// Like the option setters below, changes one value in a copy, so changeOptions() can compare it
// with the current options and skip a no-op.
void LookupLineEdit::setKey(const QString& field) { d->changeOptions(LookupOptions(d->options).setKey(field)); }
bool LookupLineEdit::ignoreCase() const { return d->options.ignoreCase(); }
void LookupLineEdit::setIgnoreCase(bool ignore) { d->changeOptions(LookupOptions(d->options).setIgnoreCase(ignore)); }
bool LookupLineEdit::isStrict() const { return d->options.isStrict(); }
void LookupLineEdit::setStrict(bool strict) { d->changeOptions(LookupOptions(d->options).setStrict(strict)); }
LookupOptions::MissSound LookupLineEdit::missSound() const { return d->options.missSound(); }
void LookupLineEdit::setMissSound(LookupOptions::MissSound sound) {
    d->changeOptions(LookupOptions(d->options).setMissSound(sound));
}
bool LookupLineEdit::pickListOnMiss() const { return d->options.pickListOnMiss(); }
void LookupLineEdit::setPickListOnMiss(bool open) {
    d->changeOptions(LookupOptions(d->options).setPickListOnMiss(open));
}
bool LookupLineEdit::stepByKeyValue() const { return d->options.stepByKeyValue(); }
void LookupLineEdit::setStepByKeyValue(bool byValue) {
    d->changeOptions(LookupOptions(d->options).setStepByKeyValue(byValue));
}
LookupOptions::ButtonMode LookupLineEdit::buttonMode() const { return d->options.buttonMode(); }
void LookupLineEdit::setButtonMode(LookupOptions::ButtonMode mode) {
    d->changeOptions(LookupOptions(d->options).setButtonMode(mode));
}

}  // namespace lookupfield::qt
