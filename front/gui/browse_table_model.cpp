/*
 * Shows a window of a keyed file's records to Qt views as a table, so a long file need not be held
 * whole. The opening calls replace the rows inside a model reset, while keepAround grows the
 * window near the visible rows and trims it when it gets large, announcing each change as inserted
 * or removed rows. Row numbers count from the window's first row, not the file's, so they shift
 * whenever rows come or go at the front.
 */
#include "front/gui/browse_table_model.h"

#include <algorithm>

#include "front/gui/host_text.h"

namespace gui {
namespace {

// Rows read on either side of the record a list opens on, and in one go
// when the view comes near an end; the most rows held before letting go.
constexpr size_t kOpeningRows = 200;
constexpr size_t kGrowthRows = 200;
constexpr size_t kMostRows = 2000;
constexpr size_t kNumberWidth = 24;

}  // namespace

BrowseTableModel::BrowseTableModel(KeyedFile& file, FileKey* key, QObject* parent)
    : QAbstractTableModel(parent), window_(file, key) {
    // A file may declare no fields at all: then the list has no columns.
    if (file.fieldCount() > 0) columns_.push_back(window_.keyField());
    // The key's field leads and the rest keep their declared order: with four fields and key field
    // 2, the columns are 2, 0, 1, 3.
    for (size_t i = 0; i < file.fieldCount(); ++i) {
        if (i != window_.keyField()) columns_.push_back(i);
    }
}

int BrowseTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(window_.size());
}

int BrowseTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant BrowseTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return shownText(window_.value(static_cast<size_t>(index.row()), fieldOf(index.column())));
}

QVariant BrowseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size())) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return shownText(window_.file().fieldName(fieldOf(section)));
}

size_t BrowseTableModel::widthOf(int column) const {
    const standin::FieldSpec& declared = window_.file().schema().fields[fieldOf(column)];
    return declared.type == standin::ValueType::String ? declared.width : kNumberWidth;
}

QString BrowseTableModel::keyText(int row) const {
    return shownText(window_.value(static_cast<size_t>(row), window_.keyField()));
}

int BrowseTableModel::openOn(std::string_view text) {
    beginResetModel();
    size_t row = window_.openOn(text, kOpeningRows);
    endResetModel();
    return static_cast<int>(row);
}

int BrowseTableModel::openAtEnd(bool last) {
    beginResetModel();
    size_t row = window_.openAtEnd(last, kOpeningRows);
    endResetModel();
    // Without the size check, an empty window would make size() - 1 wrap around.
    return static_cast<int>(last && window_.size() > 0 ? window_.size() - 1 : row);
}

std::optional<int> BrowseTableModel::openOnPrefix(std::string_view prefix) {
    // Found first, so that a miss leaves the list as it stands.
    std::optional<standin::StoreRow> found = window_.findPrefix(prefix);
    if (!found) return std::nullopt;
    beginResetModel();
    size_t row = window_.openOnRow(std::move(*found), kOpeningRows);
    endResetModel();
    return static_cast<int>(row);
}

// Returns how far the rows in view moved: positive for rows added before them, negative for rows
// dropped there.
int BrowseTableModel::keepAround(int first, int last, int margin) {
    const auto size = [this] { return static_cast<int>(window_.size()); };
    int shiftedBefore = 0;
    if (first < margin && !window_.atStart()) {
        const size_t wanted = std::max<size_t>(kGrowthRows, static_cast<size_t>(margin - first));
        const size_t added = window_.grow(false, wanted, [this](size_t count) {
            beginInsertRows({}, 0, static_cast<int>(count) - 1);
        });
        if (added > 0) {
            endInsertRows();
            shiftedBefore += static_cast<int>(added);
            // Keeps first and last on the same records, since the steps below compare them with
            // the new size.
            first += static_cast<int>(added);
            last += static_cast<int>(added);
        }
    }
    if (last + margin >= size() && !window_.atEnd()) {
        // With last 99, margin 250 and 100 rows held, 250 more are wanted, making row 349 the
        // last.
        const size_t wanted = std::max<size_t>(kGrowthRows, static_cast<size_t>(last + margin - size() + 1));
        const int from = size();
        const size_t added = window_.grow(true, wanted, [this, from](size_t count) {
            beginInsertRows({}, from, from + static_cast<int>(count) - 1);
        });
        if (added > 0) endInsertRows();
    }
    if (window_.size() > kMostRows) {
        // Let go of rows on the side farther from the ones in view.
        const int excess = size() - static_cast<int>(kMostRows / 2);
        // Only rows beyond the margin may go, so the window can stay above the limit. With 2100
        // rows, 1500 to 1530 in view and margin 50, there is room for 1450 before and 519 after;
        // the excess is 1100, so 1100 go from the front and 1000 remain.
        const int roomBefore = first - margin;
        const int roomAfter = size() - 1 - last - margin;
        if (roomBefore >= roomAfter && roomBefore > 0) {
            const int drop = std::min(excess, roomBefore);
            beginRemoveRows({}, 0, drop - 1);
            window_.shrink(true, static_cast<size_t>(drop));
            endRemoveRows();
            shiftedBefore -= drop;
        } else if (roomAfter > 0) {
            const int drop = std::min(excess, roomAfter);
            // Qt takes an inclusive range, worked out before the shrink changes size(). Rows
            // dropped here leave the shift alone.
            beginRemoveRows({}, size() - drop, size() - 1);
            window_.shrink(false, static_cast<size_t>(drop));
            endRemoveRows();
        }
    }
    return shiftedBefore;
}

}  // namespace gui
