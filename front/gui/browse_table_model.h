// The pick list's rows for a table view: the browse window's records, one a
// row, the key field's column first. The view only ever holds the window;
// the model grows it as the view nears either end and lets go of rows far
// behind, so the table scrolls through any number of records.
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "front/core/browse_window.h"

namespace gui {

class BrowseTableModel : public QAbstractTableModel {
  public:
    BrowseTableModel(KeyedFile& file, FileKey* key, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The field shown in a column, and its declared width in characters.
    size_t fieldOf(int column) const { return columns_[static_cast<size_t>(column)]; }
    size_t widthOf(int column) const;

    uint32_t record(int row) const { return window_.record(static_cast<size_t>(row)); }
    QString keyText(int row) const;
    uint32_t recordCount() { return window_.recordCount(); }
    bool failed() const { return window_.failed(); }
    const sim::ui::BrowseWindow& window() const { return window_; }

    // Each refills the model and returns the row to make current.
    int openOn(std::string_view text);
    int openAtEnd(bool last);
    std::optional<int> openOnPrefix(std::string_view prefix);

    // Keeps at least `margin` rows beyond `first` and `last` (the rows in
    // view and the current one), reading more where the window ends too
    // soon and letting go of rows far from them. Returns how many rows came
    // or went before `first` (positive when rows were added there).
    int keepAround(int first, int last, int margin);

  private:
    sim::ui::BrowseWindow window_;
    std::vector<size_t> columns_;
};

}  // namespace gui
