// The pick list of a lookup button: a modal dialog over the select file in
// key order, a table with the file's fields as columns, opened on the record
// the entry names. Arrows, Page Up/Down, Home and End move; typing jumps to
// the first record whose key begins with the typed text (Backspace takes
// the last character back); Enter or a double click chooses; Esc cancels.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <optional>
#include <string>

#include "front/gui/browse_table_model.h"
#include "sim/form/select_procedure.h"

namespace gui {

class PickListDialog : public QDialog {
  public:
    PickListDialog(const sim::PickRequest& request, QWidget* parent);

    // The record chosen, once the dialog was accepted.
    std::optional<uint32_t> chosen() const { return chosen_; }

    QTableView& table() { return *table_; }
    const BrowseTableModel& model() const { return *model_; }
    QString footerText() const { return footer_->text(); }
    // The key of the highlighted record, as shown.
    QString currentKey() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void makeCurrent(int row);
    void choose(int row);
    void typeCharacter(char32_t c);
    // Reads more rows as the view nears either end of what it holds.
    void keepRowsAround();
    void showFooter();

    BrowseTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* footer_ = nullptr;
    std::string typed_;  // Windows-1252
    QString notice_;
    std::optional<uint32_t> chosen_;
    uint32_t recordCount_ = 0;  // asked once: a database counts its rows to tell
    bool adjusting_ = false;
};

}  // namespace gui
