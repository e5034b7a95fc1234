// The pick list's rows for a table view: the shared pick list model's
// records, one a row, its columns (the key field's first). The model holds
// only a window of the file and grows or lets go of rows as the person
// moves; each change is announced to the view as it happens, so the table
// shows any number of records.
#pragma once

#include <QAbstractTableModel>

#include "front/core/pick_list_model.h"

namespace front::qt {

class PickListTableModel : public QAbstractTableModel {
  public:
    PickListTableModel(front::PickListModel& list, QObject* parent = nullptr);
    ~PickListTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The field shown in a column, and its declared width in characters.
    size_t fieldOf(int column) const { return list_.columns()[static_cast<size_t>(column)]; }
    size_t widthOf(int column) const;
    QString keyText(int row) const;

  private:
    front::PickListModel& list_;
};

}  // namespace front::qt
