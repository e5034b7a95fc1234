/*
 * Adapts the shared pick list model to Qt's table view and keeps no rows of its own: cells,
 * headers and widths are read from the list or its file on request. Row changes travel the other
 * way, through callbacks registered in the constructor that bracket each change with Qt's begin
 * and end notices. The list must outlive this object, because the destructor still calls it.
 */
#include "front/qt/pick_list_table_model.h"

#include "front/qt/host_text.h"

namespace front::qt {
namespace {

constexpr size_t kNumberWidth = 24;

}  // namespace

PickListTableModel::PickListTableModel(front::PickListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    list_.watchRows(front::RowChanges{
        [this](size_t first, size_t count) {
            // Qt wants the last row inclusive: 5 rows from row 10 are announced as 10 to 14.
            beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count) - 1);
        },
        [this] { endInsertRows(); },
        [this](size_t first, size_t count) {
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count) - 1);
        },
        [this] { endRemoveRows(); },
        [this] { beginResetModel(); },
        [this] { endResetModel(); },
    });
}

// The callbacks capture this, so they are withdrawn before the object goes.
PickListTableModel::~PickListTableModel() { list_.watchRows({}); }

int PickListTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no child rows.
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int PickListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.columns().size());
}

QVariant PickListTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return shownText(list_.value(static_cast<size_t>(index.row()), fieldOf(index.column())));
}

QVariant PickListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check also keeps fieldOf from indexing past the list's columns.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return shownText(list_.window().file().fieldName(fieldOf(section)));
}

size_t PickListTableModel::widthOf(int column) const {
    const standin::FieldSpec& declared = list_.window().file().schema().fields[fieldOf(column)];
    return declared.type == standin::ValueType::String ? declared.width : kNumberWidth;
}

QString PickListTableModel::keyText(int row) const {
    return shownText(list_.value(static_cast<size_t>(row), list_.keyField()));
}

}  // namespace front::qt
