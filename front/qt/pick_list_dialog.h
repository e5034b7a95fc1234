// The pick list of a lookup button: a modal dialog over the select file in
// key order, a table with the file's fields as columns, opened on the record
// the entry names. It runs on the same pick list model as the terminal's
// list: arrows, Page Up/Down, Home and End move; typing jumps to the first
// record whose key begins with the typed text (Backspace takes the last
// character back); Enter or a double click chooses; Esc cancels. The table
// only shows what the model holds and where it stands.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <optional>

#include "front/qt/pick_list_table_model.h"
#include "engine/select_procedure.h"
#include "front/core/pick_list_model.h"

namespace front::qt {

class PickListDialog : public QDialog {
  public:
    PickListDialog(const engine::PickRequest& request, QWidget* parent);
    ~PickListDialog() override;

    // The list shown modal over `window` until the person chooses or
    // cancels: the record chosen, or nothing. The keyboard then goes back
    // to the window, where the field is.
    static std::optional<uint32_t> pick(const engine::PickRequest& request, QWidget* window);

    // The record chosen, once the dialog was accepted.
    std::optional<uint32_t> chosen() const { return chosen_; }

    QTableView& table() { return *table_; }
    const PickListTableModel& model() const { return *model_; }
    const front::PickListModel& list() const { return list_; }
    QString footerText() const { return footer_->text(); }
    // The key of the highlighted record, as shown.
    QString currentKey() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool keyPressed(QKeyEvent* key);
    void choose(size_t row);
    // Changes the model, then shows in the table what it holds and where
    // it stands (its current row, its scroll).
    template <typename Change>
    void change(Change&& work);
    void showFooter();
    // Rows the table has room for.
    size_t rowsInView() const;

    front::PickListModel list_;
    PickListTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* footer_ = nullptr;
    std::optional<uint32_t> chosen_;
    std::optional<uint32_t> recordCount_;  // asked once: a database counts its rows to tell
    bool changing_ = false;     // the model is changing, the table following
};

}  // namespace front::qt
