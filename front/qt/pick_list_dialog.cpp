#include "front/qt/pick_list_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "front/qt/host_text.h"

namespace front::qt {
namespace {

constexpr int kShownRows = 18;
constexpr int kWidestColumn = 60;  // characters
constexpr int kCellPadding = 12;   // pixels beside a cell's text
constexpr int kWindowFrame = 16;   // pixels a window manager's frame may take, on both sides
constexpr int kTitleBar = 32;      // and its title bar

}  // namespace

PickListDialog::PickListDialog(const engine::PickRequest& request, QWidget* parent)
    : QDialog(parent), list_(*request.file, request.key, request.current, kShownRows) {
    setWindowTitle(QStringLiteral("Choose from ") + shownText(request.file->declaredName()));
    setModal(true);
    model_ = new PickListTableModel(list_, this);
    table_ = new QTableView(this);
    // A screen reader names the table as the dialog, and follows its current
    // row (the view announces each new current cell).
    table_->setAccessibleName(windowTitle());
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    // The scroll bar counts rows, so that its value is the model's top row.
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->verticalHeader()->hide();
    // Rows of one height: the view never asks the model for more rows than
    // it shows, so a long file costs no more than a short one.
    const QFontMetrics metrics(table_->font());
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    int widestCharacter = metrics.averageCharWidth();
    for (QChar c : QStringLiteral("WMQ@%&mw0")) widestCharacter = std::max(widestCharacter, metrics.horizontalAdvance(c));
    int width = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        // As wide as the field holds in the font's widest characters, so
        // that no value is cut (a three-letter code of wide capitals
        // included); a long field stops at kWidestColumn average ones.
        const int characters = static_cast<int>(model_->widthOf(column));
        const QString header = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int widest = std::min(widestCharacter * characters, metrics.averageCharWidth() * kWidestColumn);
        const int pixels = std::max(widest, metrics.horizontalAdvance(header)) + kCellPadding;
        table_->setColumnWidth(column, pixels);
        width += pixels;
    }
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);

    footer_ = new QLabel(this);
    footer_->setTextFormat(Qt::PlainText);
    footer_->setWordWrap(true);  // a long note wraps; it never widens the list
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(footer_);

    const int rowHeight = table_->verticalHeader()->defaultSectionSize();
    const int frame = 2 * table_->frameWidth();
    // As wide and tall as the columns and rows want, but never more than
    // the screen holds: past that the columns scroll sideways (and a cell
    // narrower than its text is elided), while the dialog stays in view.
    QSize wanted(width + table_->verticalScrollBar()->sizeHint().width() + frame,
                 kShownRows * rowHeight + table_->horizontalHeader()->sizeHint().height() + frame);
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QMargins margins = layout->contentsMargins();
        const QSize room = screen->availableGeometry().size() -
                           QSize(margins.left() + margins.right() + kWindowFrame,
                                 margins.top() + margins.bottom() + layout->spacing() + 2 * metrics.height() +
                                     kWindowFrame + kTitleBar);
        wanted = wanted.boundedTo(room.expandedTo(QSize(1, 1)));
        setMaximumSize(screen->availableGeometry().size());
    }
    table_->setMinimumSize(wanted);

    connect(table_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) choose(static_cast<size_t>(index.row()));
    });
    // What the table does by itself (a click, the wheel, the scroll bar)
    // goes to the model, and the table then shows what the model made of it.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) change([&] { list_.select(static_cast<size_t>(current.row())); });
            });
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        change([&] { list_.scrollTo(static_cast<size_t>(std::max(0, value))); });
    });

    recordCount_ = list_.recordCount();
    change([] {});
    table_->setFocus();
}

std::optional<uint32_t> PickListDialog::pick(const engine::PickRequest& request, QWidget* window) {
    // On the heap, watched: the window may be deleted while the list is
    // open (closed with WA_DeleteOnClose, deleteLater, an idle timeout's
    // delete), and its children, the dialog among them, with it.
    QPointer<PickListDialog> dialog = new PickListDialog(request, window);
    QPointer<QWidget> owner = window;
    dialog->exec();
    if (!dialog) return std::nullopt;
    const std::optional<uint32_t> chosen = dialog->result() == QDialog::Accepted ? dialog->chosen() : std::nullopt;
    delete dialog.data();
    if (owner) owner->activateWindow();
    return owner || window == nullptr ? chosen : std::nullopt;
}

PickListDialog::~PickListDialog() {
    // The table model lets go of the list before the list goes; nothing
    // the table says while it goes is the dialog's business.
    table_->viewport()->removeEventFilter(this);
    table_->removeEventFilter(this);
    delete table_;
    delete model_;
}

QString PickListDialog::currentKey() const {
    return list_.empty() ? QString() : model_->keyText(static_cast<int>(list_.selected()));
}

size_t PickListDialog::rowsInView() const {
    const int rowHeight = std::max(1, table_->verticalHeader()->defaultSectionSize());
    return static_cast<size_t>(std::max(1, table_->viewport()->height() / rowHeight));
}

template <typename Change>
void PickListDialog::change(Change&& work) {
    // What the table does while the model changes it (a current row moved
    // as rows go, a scroll bar's new range) is the model's doing, not the
    // person's.
    if (changing_) return;
    changing_ = true;
    work();
    // The scroll bar's range follows the rows held now, not at the next
    // layout.
    table_->doItemsLayout();
    // A scroll bar that came or went changed the room for rows.
    if (table_->isVisible() && rowsInView() != list_.viewRows()) {
        list_.setViewRows(rowsInView());
        table_->doItemsLayout();
    }
    if (!list_.empty()) {
        const QModelIndex index = model_->index(static_cast<int>(list_.selected()), 0);
        table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    table_->verticalScrollBar()->setValue(static_cast<int>(list_.top()));
    changing_ = false;
    showFooter();
    // Nothing holds the database while the person looks at the list.
    list_.letGo();
}

void PickListDialog::choose(size_t row) {
    if (row >= list_.size()) return;
    chosen_ = list_.record(row);
    accept();
}

bool PickListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize) {
        change([this] { list_.setViewRows(rowsInView()); });
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || watched != table_) return QDialog::eventFilter(watched, event);
    return keyPressed(static_cast<QKeyEvent*>(event));
}

bool PickListDialog::keyPressed(QKeyEvent* key) {
    const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!list_.empty()) choose(list_.selected());
            return true;
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Home:
        case Qt::Key_End: change([&] { list_.moveToEnd(key->key() == Qt::Key_End); }); return true;
        case Qt::Key_Up: change([&] { list_.moveBy(-1); }); return true;
        case Qt::Key_Down: change([&] { list_.moveBy(1); }); return true;
        case Qt::Key_PageUp: change([&] { list_.movePage(false); }); return true;
        case Qt::Key_PageDown: change([&] { list_.movePage(true); }); return true;
        case Qt::Key_Backspace: change([&] { list_.eraseTyped(); }); return true;
        default: break;
    }
    const QString text = key->text();
    if (!plain || text.isEmpty() || text.front().isNull() || !text.front().isPrint()) {
        return QDialog::eventFilter(table_, key);
    }
    bool missed = false;
    change([&] {
        for (char32_t c : text.toUcs4()) missed = !list_.type(c) || missed;
    });
    if (missed) QApplication::beep();
    return true;
}

void PickListDialog::showFooter() {
    const std::u32string note = list_.findNote();
    QString text = note.empty() ? QStringLiteral("Enter chooses   Esc cancels   type to find")
                                : QString::fromUcs4(note.data(), static_cast<qsizetype>(note.size()));
    const std::u32string unread = front::unreadNote(list_);
    const std::u32string count = front::recordCountText(recordCount_);
    if (!unread.empty()) text += QStringLiteral("   (") + QString::fromStdU32String(unread) + QStringLiteral(")");
    text += QStringLiteral("   ") + QString::fromStdU32String(count);
    footer_->setText(text);
}

}  // namespace front::qt
