// The stand-in host's window: controls, focus, the event queue, and what the
// runtime's control operations do. The keyboard is in host_keyboard.cpp.
//
// Handlers (a lookup entry's onEvent, a button's onAccept) call back into the
// runtime while they run, so nothing here keeps an iterator across one. A
// handler is called where it stands: handlers are set up before any input
// and never replace themselves.
#include <charconv>
#include <iterator>
#include <stdexcept>

#include "standin/values/charset.h"
#include "standin/window/host_model.h"

namespace standin {

using namespace hostcodes;
namespace {

bool canTakeFocus(const Control& c) { return c.visible && c.enabled; }

// The entry shows its variable's text, clipped. Written into the screen's
// own buffer: once that has grown, redrawing makes no heap allocation.
void showVariable(Control& c) {
    char scratch[BoundValue::kNumberTextCapacity];
    c.screen.assign(clipped(c.variable->textView(scratch)));
}

void addControlTo(std::map<int16_t, Control>& controls, const Control& c) {
    if (c.number < 1) {
        throw std::invalid_argument("control numbers start at 1");
    }
    if (!controls.emplace(c.number, c).second) {
        throw std::invalid_argument("control declared twice");
    }
}

}  // namespace

Control& Host::addEntry(int16_t number, BoundValue* variable) {
    if (variable == nullptr) {
        throw std::invalid_argument("an entry needs a variable");
    }
    Control c;
    c.number = number;
    c.kind = ControlKind::Entry;
    c.variable = variable;
    showVariable(c);
    addControlTo(controls_, c);
    Control& added = controls_.at(number);
    // Room for the longest text the variable shows, so that redrawing the
    // entry never has to grow it.
    added.screen.reserve(variable->type == ValueType::String ? variable->bytes.size()
                                                             : BoundValue::kNumberTextCapacity);
    return added;
}

Control& Host::addButton(int16_t number) {
    Control c;
    c.number = number;
    c.kind = ControlKind::Button;
    addControlTo(controls_, c);
    return controls_.at(number);
}

Control* Host::findControl(int16_t number) const {
    auto it = controls_.find(number);
    if (it == controls_.end()) return nullptr;
    // The map's elements are the host's own, so handing them out mutable is
    // sound; the constness is only that of the lookup.
    recent_.number = number;
    recent_.control = const_cast<Control*>(&it->second);
    return recent_.control;
}

void Host::runHandler(int16_t number, int32_t eventNumber, int32_t code) {
    event = eventNumber;
    keyCode = code;
    Control* c = control(number);
    // Controls keep their addresses and their handlers for the life of the
    // form (the application sets them up before any input), so the handler
    // is called where it stands: a copy would cost an allocation per event.
    if (c != nullptr && c->onEvent) c->onEvent(eventNumber, code);
}

void Host::moveFocus(int16_t number) {
    Control* target = control(number);
    if (target == nullptr || !canTakeFocus(*target) || focus_ == number) {
        return;
    }
    // The entry is accepted as focus leaves it.
    update(focus_);
    focus_ = number;
    if (target->onEvent) {
        runHandler(number, kEventSelected, 0);
    }
}

void Host::acceptButton(int16_t button) { acceptControl(button); }

void Host::acceptControl(int16_t number) {
    Control* c = control(number);
    if (c == nullptr || !canTakeFocus(*c)) {
        return;
    }
    moveFocus(number);
    c = control(number);
    if (c != nullptr && c->onAccept) c->onAccept();
}

void Host::tab(bool forward) {
    // The next control after the focused one by number (forward) or the one
    // before it, wrapping around; with no focus that is the first or the
    // last. The focused control itself comes last in the round.
    const auto firstThatTakesFocus = [](auto from, auto to) -> int16_t {
        for (auto it = from; it != to; ++it) {
            if (canTakeFocus(it->second)) return it->first;
        }
        return 0;
    };
    int16_t target = 0;
    if (forward) {
        const auto after = controls_.upper_bound(focus_);
        target = firstThatTakesFocus(after, controls_.end());
        if (target == 0) target = firstThatTakesFocus(controls_.begin(), after);
    } else {
        const auto before = std::make_reverse_iterator(controls_.lower_bound(focus_));
        target = firstThatTakesFocus(before, controls_.rend());
        if (target == 0) target = firstThatTakesFocus(controls_.rbegin(), before);
    }
    if (target != 0) {
        moveFocus(target);
    }
}

void Host::hotKey(int64_t key) {
    int16_t target = 0;
    for (const auto& [number, c] : controls_) {
        if (c.hotKey == key && canTakeFocus(c)) {
            target = number;
            break;
        }
    }
    if (target != 0) {
        acceptControl(target);
    }
}

void Host::setScreen(int16_t entry, std::string text, int64_t start, int64_t end) {
    Control* c = control(entry);
    if (c == nullptr || c->kind != ControlKind::Entry) {
        return;
    }
    c->screen.assign(text);  // into the screen's own buffer, which keeps its room
    c->selStart = start;
    c->selEnd = end;
}

void Host::callHandler(int16_t number, int32_t eventNumber, int32_t code) {
    runHandler(number, eventNumber, code);
}

void Host::settle() {
    if (settling_) {
        return;  // a handler ran the queue itself; the outer loop carries on
    }
    settling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{settling_};

    int worked = 0;
    while (!queue_.empty()) {
        if (worked == kQueueLimit) {
            queue_.clear();
            throw QueueDidNotSettle();
        }
        const QueueItem item = queue_.front();
        queue_.pop_front();
        ++worked;
        work(item);
    }
}

void Host::work(const QueueItem& item) {
    switch (item.kind) {
        case QueueItem::Select:
            moveFocus(item.control);
            break;
        case QueueItem::Post: {
            Control* c = control(item.control);
            if (item.code == kEventAccepted && c != nullptr && c->kind == ControlKind::Button && c->onAccept) {
                acceptControl(item.control);
            }
            break;
        }
        case QueueItem::Press:
            pressCode(item.code);
            break;
    }
}

void Host::refreshUnfocused() {
    for (auto& [number, c] : controls_) {
        if (number != focus_) {
            display(number);
        }
    }
}

void Host::update(int16_t number) {
    Control* c = control(number);
    if (c != nullptr && c->kind == ControlKind::Entry && c->variable != nullptr) {
        c->variable->assignText(c->screen);
    }
}

void Host::change(int16_t number, std::string_view text) {
    Control* c = control(number);
    if (c != nullptr && c->kind == ControlKind::Entry && c->variable != nullptr) {
        c->variable->assignText(text);
        showVariable(*c);
    }
}

void Host::display(int16_t number) {
    Control* c = control(number);
    if (c == nullptr || c->kind != ControlKind::Entry || c->variable == nullptr) {
        return;
    }
    // A new text is shown wholly selected, as a combo box shows a choice from
    // its list, so that the next key starts over; a redraw of the same text
    // leaves the selection where the user or the library put it, but for
    // blanks typed at the end: they count only until the entry is redrawn
    // from its variable, which holds none of them.
    char scratch[BoundValue::kNumberTextCapacity];
    const std::string_view shown = clipped(c->variable->textView(scratch));
    if (shown == c->screen) {
        const int64_t n = static_cast<int64_t>(c->screen.size());
        if (c->selStart > n + 1) {
            c->selStart = n + 1;
            c->selEnd = n;
        }
        return;
    }
    c->screen.assign(shown);
    c->selStart = 1;
    c->selEnd = static_cast<int64_t>(c->screen.size());
}

void Host::queueSelect(int16_t number) { queue_.push_back({QueueItem::Select, 0, number}); }

void Host::queuePost(int32_t eventNumber, int16_t number) {
    log.push_back(logged::Post{eventNumber, number});
    queue_.push_back({QueueItem::Post, eventNumber, number});
}

void Host::queuePressKey(int32_t code) {
    log.push_back(logged::Press{code});
    queue_.push_back({QueueItem::Press, code, 0});
}

void Host::beep(uint32_t sound) { log.push_back(logged::Beep{sound}); }

std::string Host::property(int16_t number, int32_t which) const {
    char scratch[24];
    return std::string(propertyText(number, which, scratch));
}

std::string_view Host::propertyText(int16_t number, int32_t which, char* scratch) const {
    // The character set is the runtime's, the same on every control.
    if (which == kPropCharset) {
        return processCharset() == Charset::Utf8 ? std::string_view("utf-8") : std::string_view();
    }
    const Control* found = cachedControl(number);
    if (found == nullptr) {
        return {};
    }
    const Control& c = *found;
    int64_t value = 0;
    switch (which) {
        case kPropSelStart:
            value = c.selStart;
            break;
        case kPropSelEnd:
            value = c.selEnd;
            break;
        case kPropHotKey:
            value = c.hotKey;
            break;
        default:
            return {};
    }
    const auto result = std::to_chars(scratch, scratch + 24, value);
    return std::string_view(scratch, static_cast<size_t>(result.ptr - scratch));
}

void Host::setProperty(int16_t number, int32_t which, int64_t value) {
    Control* c = control(number);
    if (c == nullptr) {
        return;
    }
    switch (which) {
        case kPropSelStart:
            c->selStart = value;
            break;
        case kPropSelEnd:
            c->selEnd = value;
            break;
        case kPropHotKey:
            c->hotKey = value;
            break;
        default:
            break;
    }
}

}  // namespace standin
