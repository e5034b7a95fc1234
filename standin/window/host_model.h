// The stand-in host: one window of entries and buttons with focus, the
// keyboard's editing of the focused entry, the event queue, the log of
// sounds, posts and pressed keys, and the state the runtime's operations
// read (current event, key code, error code). One host per process, as with
// a real form runtime; `resetHost` starts a fresh one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_codes.h"
#include "standin/values/bound_value.h"
#include "standin/window/host_log.h"

namespace standin {

// Items worked off for one key or action before the queue counts as stuck.
constexpr int kQueueLimit = 1000;

enum class ControlKind { Entry, Button };

struct Control {
    int16_t number = 0;
    ControlKind kind = ControlKind::Entry;
    bool visible = true;
    bool enabled = true;
    int64_t hotKey = 0;
    // Entries only.
    BoundValue* variable = nullptr;
    std::string screen;  // the text shown, clipped
    int64_t selStart = 1;
    int64_t selEnd = 0;
    // What the host application does with the control: a lookup entry's
    // handler gets each of the entry's events; a lookup button's procedure
    // runs when the button is accepted. Empty for plain controls.
    std::function<void(int32_t event, int32_t keyCode)> onEvent;
    std::function<void()> onAccept;
};

enum class NamedKey { Backspace, Delete, Left, Right, Home, End, Up, Down, Space, Tab, BackTab, AltDown };

// The key code a typed byte produces.
int32_t keyCodeOfByte(uint8_t byte);

class QueueDidNotSettle : public std::runtime_error {
  public:
    QueueDidNotSettle() : std::runtime_error("event queue did not settle") {}
};

class Host {
  public:
    // --- the form --------------------------------------------------------
    Control& addEntry(int16_t number, BoundValue* variable);
    Control& addButton(int16_t number);
    // nullptr when none. A keystroke asks for the same control many times
    // over, so the last one found is kept at hand; controls are never
    // removed, and a map's elements stay where they are as others join.
    Control* control(int16_t number) { return cachedControl(number); }
    const std::map<int16_t, Control>& controls() const { return controls_; }
    int16_t focus() const { return focus_; }

    // --- input: each acts at once; the caller then calls settle() ---------
    void typeByte(uint8_t byte);
    // A typed character: its bytes in one edit and one event, with the key
    // code of its first byte (in UTF-8 a character may have several).
    void typeCharacter(std::string_view bytes);
    void pressKey(NamedKey key);
    void click(int64_t position, bool doubleClick);
    void moveFocus(int16_t control);     // nothing when hidden, disabled or focused
    void acceptButton(int16_t button);   // nothing when hidden or disabled
    void setScreen(int16_t entry, std::string text, int64_t start, int64_t end);
    // Calls the control's handler with this event and key code as they are.
    void callHandler(int16_t control, int32_t event, int32_t keyCode);
    // Works the queue off; throws QueueDidNotSettle past kQueueLimit items.
    void settle();
    // Redraws every entry without focus from its variable.
    void refreshUnfocused();

    // --- what the runtime's operations do ---------------------------------
    void update(int16_t control);
    void change(int16_t control, std::string_view text);
    void display(int16_t control);
    void queueSelect(int16_t control);
    void queuePost(int32_t event, int16_t control);
    void queuePressKey(int32_t keyCode);
    void beep(uint32_t sound);
    std::string property(int16_t control, int32_t property) const;
    // The same text written into `scratch` (at least 24 bytes).
    std::string_view propertyText(int16_t control, int32_t property, char* scratch) const;
    void setProperty(int16_t control, int32_t property, int64_t value);

    int32_t event = 0;
    int32_t keyCode = 0;
    int32_t errCode = 0;
    // Sounds, posts, presses and picks since the log was last taken.
    std::vector<LogEntry> log;

  private:
    struct QueueItem {
        enum Kind { Select, Post, Press } kind;
        int32_t code;     // Post: the event; Press: the key code
        int16_t control;  // Select and Post: the control
    };
    void work(const QueueItem& item);
    void pressCode(int32_t keyCode);  // a key pressed through the queue
    // Tells the entry's handler about a key or click the entry has taken.
    void notifyHandler(Control& entry, int32_t event, int32_t keyCode);
    // False when the byte is refused (the text would outgrow the variable).
    bool insertCharacter(Control& entry, std::string_view bytes);
    void editEntry(Control& entry, NamedKey key);
    // Tab (forward) and Shift+Tab.
    void tab(bool forward);
    void hotKey(int64_t key);
    // Focus moves to the control, then a button's procedure runs.
    void acceptControl(int16_t number);
    void runHandler(int16_t number, int32_t eventNumber, int32_t code);

    Control* findControl(int16_t number) const;
    Control* cachedControl(int16_t number) const {
        if (recent_.control != nullptr && recent_.number == number) return recent_.control;
        return findControl(number);
    }

    // The last control found. A copied or moved host starts without one, so
    // that it never points into another host's controls.
    struct RecentControl {
        int16_t number = 0;
        Control* control = nullptr;
        RecentControl() = default;
        RecentControl(const RecentControl&) {}
        RecentControl& operator=(const RecentControl&) {
            control = nullptr;
            return *this;
        }
    };

    std::map<int16_t, Control> controls_;
    mutable RecentControl recent_;
    int16_t focus_ = 0;
    std::deque<QueueItem> queue_;
    bool settling_ = false;
};

Host& host();
void resetHost();

// Modules registered with the runtime through __sysinit and not yet through
// __systerm, and how often Cla$init has been called.
const std::vector<std::string>& registeredModules();
int initCalls();

}  // namespace standin
