// The scenario's form in a window: captions as labels, entries as line
// edits as wide as their variables, lookup buttons as push buttons, one row
// each in control-number order; a status bar for alerts and refusals; F2
// shows the library's state. The widgets never edit themselves: every key,
// click and double click is performed on the session as the runtime's
// keyboard table says, and the widgets then show what the runtime holds.
// The line edits are the runtime's entries through the Qt library's own
// entry adapter, as an application's lookup fields are; the window keeps
// the focus the runtime's and takes the keys pressed on its buttons.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "front/qt/entry_adapter.h"
#include "front/qt/key_mapping.h"
#include "engine/session.h"
#include "front/core/form_driver.h"

namespace front::gui {

class FormWindow : public QMainWindow, private qt::EntryOwner {
  public:
    // With `pickLists`, the select procedure opens a modal pick list for the
    // person (it is set once the scenario's own actions have run); without,
    // the procedure keeps taking the scenario's answers.
    FormWindow(engine::Session& session, bool pickLists);
    ~FormWindow() override;

    // Every widget from what the runtime holds.
    void refresh();
    // Performs the inputs in turn, as typed or clicked, then refreshes.
    void take(const std::vector<engine::UserInput>& inputs) override;

    QLineEdit* entry(int16_t number) const;
    QPushButton* button(int16_t number) const;
    QWidget* widgetOf(int16_t number) const;
    // What the status bar says, whole (wrapped there, and its tool tip).
    QString statusText() const;
    QLabel& statusLabel() const { return *message_; }
    bool stateShown() const;
    QString stateText() const;
    QString hintsText() const;
    // The sounds and refusals shown so far, for tests that cannot hear.
    int beeps() const { return beeps_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ControlWidgets {
        QWidget* widget = nullptr;  // the line edit or the push button
        QLabel* caption = nullptr;  // entries
        QLabel* hotKey = nullptr;   // buttons
    };

    void build();
    // Each entry's text, and the focused one's selection and cursor.
    void showEntries();
    // What the entries' adapters draw from.
    const standin::Control* entryControl(int16_t number) const override { return session_.control(number); }
    bool drawnFocused(int16_t number) const override { return number == session_.focus(); }
    void redraw() override { showEntries(); }
    void copied() override;
    // The keys pressed on a button, on the form, or passed on by an entry
    // as the window's (F2, quit).
    bool keyPressed(QKeyEvent* event);
    void runCommand(qt::WindowCommand command);
    // The driver's status: after an input, whatever it is; otherwise when
    // it says something new.
    void showStatus(bool afterInput);
    void say(const QString& message);
    // The status bar as tall as its message, wrapped, needs.
    void fitMessage();
    void ring();

    engine::Session& session_;
    front::FormDriver driver_;
    front::StatusMessage shownStatus_;
    std::map<int16_t, ControlWidgets> controls_;
    std::map<int16_t, std::unique_ptr<qt::EntryAdapter>> entries_;  // gone before their line edits
    QWidget* form_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* hints_ = nullptr;
    QLabel* message_ = nullptr;  // in the status bar: what the form has to say
    QString messageShown_;       // the message whole, as said
    int beeps_ = 0;
};

}  // namespace front::gui
