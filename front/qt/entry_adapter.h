// A line edit made an entry of the runtime's, as every Qt front end makes
// one (the window's scenario form and an application's own lookup fields):
// its key, mouse, focus, input-method and clipboard events turned into the
// runtime's inputs, and the line edit drawn from what the runtime holds. It
// never edits itself. Where the inputs go and what the entry is drawn from
// are its owner's: the window's session, or the one form the Qt library
// keeps for an application's fields.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "engine/user_input.h"
#include "standin/window/host_model.h"

class QKeyEvent;
class QMouseEvent;

namespace front::qt {

class EntryOwner {
  public:
    virtual ~EntryOwner() = default;
    // Performs the inputs a person gave in the entry, then draws what they
    // changed.
    virtual void take(const std::vector<engine::UserInput>& inputs) = 0;
    // The entry as the runtime holds it; null once it is gone.
    virtual const standin::Control* entryControl(int16_t entry) const = 0;
    // Whether the entry is drawn with its selection and cursor.
    virtual bool drawnFocused(int16_t entry) const = 0;
    // The line edit's focus came or went, and with it the selection the
    // toolkit gives it: draw it again, with whatever the owner shows beside.
    virtual void redraw() = 0;
    // The entry's text went to the clipboard.
    virtual void copied() {}
    // A selecting key (Shift+Left, Ctrl+A...): the entry selected from
    // `start` to `end` by itself (the runtime's selection properties; no
    // text changes), then the entry's handler is called as for `asKey`, the
    // same key unshifted, as the runtime calls it for that key; then draw.
    virtual void selected(int16_t entry, int64_t start, int64_t end, standin::NamedKey asKey);
};

// Whose Tab, Shift+Tab and Enter are: the form's, as the runtime's inputs
// (the window, whose focus is the runtime's), or the application's (its
// tab order, its dialog's default button).
enum class TabAndEnter { Form, Application };

class EntryAdapter : public QObject {
  public:
    EntryAdapter(QLineEdit& edit, int16_t entry, EntryOwner& owner, TabAndEnter tabAndEnter);
    ~EntryAdapter() override;
    EntryAdapter(const EntryAdapter&) = delete;
    EntryAdapter& operator=(const EntryAdapter&) = delete;

    int16_t entry() const { return entry_; }
    // The line edit as the runtime holds the entry.
    void draw();
    // The entry's text to the clipboard.
    void copy();
    // The line edit's own keys that act through the runtime without being
    // the form's inputs: the selecting keys (the control selects by itself,
    // then the handler hears the key unshifted), Select All and Cut. True
    // when the key was one of them (and so taken).
    bool lineEditKey(QKeyEvent& event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool keyPressed(QKeyEvent& event);
    bool mouse(QMouseEvent& event);
    // The line edit's own selecting keys, Cut, Delete and Select All, and
    // its context menu, through the runtime.
    void selectingKey(QKeyEvent& event, standin::NamedKey asKey);
    void cut();
    void deleteSelection();
    void selectAll();
    void contextMenu(const QPoint& globalPosition);
    bool hasSelection() const;
    // What of typed or pasted characters fits the line edit's length limit.
    std::vector<engine::UserInput> capped(std::vector<engine::UserInput> typed) const;

    QPointer<QLineEdit> edit_;  // the application may destroy it first
    // The line edit as the object its events come from: compared as such,
    // since while it is being destroyed it is no longer a QLineEdit.
    const QObject* watched_;
    int16_t entry_;
    EntryOwner& owner_;
    TabAndEnter tabAndEnter_;
    bool selectingKeys_ = false;  // the last key selected, the line edit's own way
};

}  // namespace front::qt
