/*
 * Runs a modal list from which a person picks one record of a keyed file, moving by scroll, arrow
 * keys, Home and End or by typing the start of a key. The model holds only a window of the
 * records, so scrolling or changing the current row leads to keepRowsAround, which has the model
 * extend or trim that window and then corrects the scroll bar. Key presses reach eventFilter
 * before the table sees them; typed characters build up a prefix that the model looks up, and the
 * footer reports the outcome. A choice stores the record number and then accepts the dialog, so
 * the caller reads it only after an accepted result.
 */
#include "front/gui/pick_list_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "front/gui/host_text.h"
#include "sim/scenario/windows1252.h"

namespace gui {
namespace {

constexpr int kShownRows = 18;
constexpr int kWidestColumn = 60;  // characters
constexpr int kCellPadding = 12;   // pixels beside a cell's text

}  // namespace

PickListDialog::PickListDialog(const sim::PickRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Choose from ") + shownText(request.file->declaredName()));
    setModal(true);
    // Like the table and the footer label, the model is a child of the dialog and is deleted with
    // it.
    model_ = new BrowseTableModel(*request.file, request.key, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Rows of one height: the view never asks the model for more rows than
    // it shows, so a long file costs no more than a short one.
    const QFontMetrics metrics(table_->font());
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    int width = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        // The wider of the contents and the header wins. With 7-pixel characters, a field of 200
        // is capped at 60 and gets 420 + 12 = 432 pixels; a field of 3 under a 50-pixel header
        // gets 50 + 12 = 62.
        const int characters = std::min<int>(kWidestColumn, static_cast<int>(model_->widthOf(column)));
        const QString header = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int pixels = std::max(metrics.averageCharWidth() * characters,
                                    metrics.horizontalAdvance(header)) + kCellPadding;
        table_->setColumnWidth(column, pixels);
        width += pixels;
    }
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);

    footer_ = new QLabel(this);
    footer_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(footer_);

    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    const int frame = 2 * table_->frameWidth();
    table_->setMinimumSize(width + table_->verticalScrollBar()->sizeHint().width() + frame,
                           kShownRows * rowHeight + table_->horizontalHeader()->sizeHint().height() + frame);

    connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) choose(index.row());
    });
    // Connected after setModel, which gives the view a new selection model, and before the first
    // openOn, so that the opening row already gets its neighbours.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepRowsAround(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { keepRowsAround(); });

    // Counted once here; the footer repeats this number for as long as the dialog is open.
    recordCount_ = model_->recordCount();
    makeCurrent(model_->openOn(request.current));
    // The entry's record in the middle of the list at first.
    table_->scrollTo(model_->index(table_->currentIndex().row(), 0), QAbstractItemView::PositionAtCenter);
    showFooter();
    table_->setFocus();
}

QString PickListDialog::currentKey() const {
    const QModelIndex current = table_->currentIndex();
    return current.isValid() ? model_->keyText(current.row()) : QString();
}

void PickListDialog::makeCurrent(int row) {
    if (model_->rowCount() == 0) return;
    // The row comes from the model's open calls and is clamped to the rows now held; an empty list
    // has returned above.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const QModelIndex index = model_->index(row, 0);
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
}

void PickListDialog::choose(int row) {
    // Also covers Enter on an empty list, where eventFilter passes row 0 though there is none.
    if (row < 0 || row >= model_->rowCount()) return;
    chosen_ = model_->record(row);
    accept();
}

void PickListDialog::keepRowsAround() {
    // Changing the rows or the scroll bar can emit the very signals that lead here; the flag stops
    // that nested call.
    if (adjusting_ || model_->rowCount() == 0) return;
    adjusting_ = true;
    QScrollBar* bar = table_->verticalScrollBar();
    const int first = table_->rowAt(0) < 0 ? 0 : table_->rowAt(0);
    const int shown = std::max(1, table_->viewport()->height() / table_->verticalHeader()->defaultSectionSize());
    const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : first;
    // The span covers both the rows in view and the current one, which may be scrolled out of
    // sight. With 18 rows shown from row 40 and row 45 current, it is 40 to 58 with a margin of
    // 38.
    const int low = std::min(first, current);
    const int high = std::max(first + shown, current);
    // Read before the model changes, since the correction below is counted from the old position:
    // 30 rows added in front move the bar by +30, 30 dropped there by -30.
    const int top = bar->value();
    // Two pages beyond what is in view, so Page Up and Down never reach
    // the window's edge before it has grown.
    const int shifted = model_->keepAround(low, high, 2 * shown + 2);
    if (shifted != 0) bar->setValue(top + shifted);  // the same rows stay in view
    adjusting_ = false;
}

void PickListDialog::typeCharacter(char32_t c) {
    notice_.clear();
    std::optional<uint8_t> byte = sim::windows1252Byte(c);
    // Keys are searched as Windows-1252 bytes; a character without such a byte goes straight to
    // the beep, with no search.
    if (byte) {
        const std::string wanted = typed_ + static_cast<char>(*byte);
        if (std::optional<int> row = model_->openOnPrefix(wanted)) {
            typed_ = wanted;
            makeCurrent(*row);
            table_->scrollTo(model_->index(*row, 0), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    QApplication::beep();
    QString tried = shownText(typed_) + (byte ? shownText(std::string(1, static_cast<char>(*byte)))
                                              : QString::fromUcs4(&c, 1));
    notice_ = QStringLiteral("nothing begins with \"") + tried + QStringLiteral("\"");
}

bool PickListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched != table_) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad still count as typing; Ctrl, Alt or Meta do not.
    const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const int current = table_->currentIndex().isValid() ? table_->currentIndex().row() : 0;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(current);
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            typed_.clear();
            notice_.clear();
            // Goes through the model because the table's own Home and End would stop at the edge
            // of the rows held.
            makeCurrent(model_->openAtEnd(key->key() == Qt::Key_End));
            showFooter();
            return true;
        case Qt::Key_Backspace:
            // One byte is one character here. Only the prefix shrinks; the current row stays where
            // it is.
            if (!typed_.empty()) typed_.pop_back();
            notice_.clear();
            showFooter();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The table moves; what was typed no longer says where it stands.
            typed_.clear();
            notice_.clear();
            showFooter();
            // Not consumed, so the table does the move itself, and the row change then brings in
            // further rows.
            return false;
        default:
            break;
    }
    const QString text = key->text();
    if (plain && !text.isEmpty() && !text.front().isNull() && text.front().isPrint()) {
        for (char32_t c : text.toUcs4()) typeCharacter(c);
        showFooter();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PickListDialog::showFooter() {
    QString text;
    // A failed search outranks the prefix, which is still kept and shows again once the notice is
    // cleared.
    if (!notice_.isEmpty()) {
        text = notice_;
    } else if (!typed_.empty()) {
        text = QStringLiteral("find: ") + shownText(typed_);
    } else {
        text = QStringLiteral("Enter chooses   Esc cancels   type to find");
    }
    if (model_->failed()) text += QStringLiteral("   (the file could not be read to the end)");
    text += QStringLiteral("   ") + QString::number(recordCount_) + QStringLiteral(" records");
    footer_->setText(text);
}

}  // namespace gui
