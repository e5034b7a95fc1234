/*
 * Runs a form on a curses screen as a loop of drawing, reading one input and acting on it, until a
 * quit key, a signal or an exception ends it. Each draw that fits stores the layout and scroll
 * offsets it used, and a later click is resolved with those same values, so input reaches the form
 * only after a successful draw. The form driver and the pick list hold hooks into the same object,
 * to redraw or to end the loop.
 */
#include "front/terminal/demo.h"

#include <curses.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "exports/lookup.h"
#include "front/terminal/form_layout.h"
#include "front/terminal/form_view.h"
#include "front/terminal/input.h"
#include "front/terminal/pick_list_view.h"
#include "front/terminal/screen_text.h"
#include "front/terminal/terminal.h"
#include "front/terminal/user_input.h"
#include "engine/session.h"
#include "front/core/form_driver.h"

namespace front::terminal {
namespace {

constexpr int kError = 2;
// Set to show the focused entry's text and selection as `show text` and
// `show sel` print them, so that tests can compare the demo with `run`.
constexpr const char* kProbeVariable = "LOOKUP_SIM_DEMO_PROBE";

class Demo {
  public:
    // The terminal must already be up: altDownKeyCode() looks the key up in the terminal
    // description curses has loaded.
    Demo(engine::Session& session, const Terminal& terminal)
        : session_(session),
          style_{terminal.utf8(), terminal.colors()},
          probe_(std::getenv(kProbeVariable) != nullptr),
          altDown_(altDownKeyCode()),
          pickStyle_{style_.utf8, altDown_, [this] { draw(); }, [this] { quitting_ = true; }},
          driver_(session, FrontEndHooks{
                               [](uint32_t) {
                                   beep();
                                   flash();
                               },
                               [] { beep(); },
                               [this] { draw(); },
                               [this](const engine::PickRequest& request) { return runPickList(request, pickStyle_); },
                           }) {
        title_ = "lookup-sim demo: " + session.description().path;
        const char* version = LookupVersion();
        // A std::string must not be built from a null pointer, so a null version becomes an empty
        // one.
        status_.version = version != nullptr ? version : "";
    }
    // The hooks capture `this`, so those of a copy would still act on the original.
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    void run() {
        for (;;) {
            if (!draw()) {
                // Too small: only a resize or quitting helps.
                Input input = readInput(altDown_);
                // Other input must not reach take() here: layout_ and scroll_ still describe the
                // last form that fitted, or none at all.
                if (input.kind == InputKind::Quit) return;
                continue;
            }
            Input input = readInput(altDown_);
            switch (input.kind) {
                case InputKind::Quit: return;
                case InputKind::ShowState: showState_ = !showState_; break;
                default: take(input); break;
            }
            // A hook can set this while take() runs, and take() still returns normally; without
            // the test the loop would draw and wait for another key.
            if (quitting_) return;
        }
    }

  private:
    // Draws the form, or says the terminal is too small; false then.
    bool draw() {
        // Kept local until the size check passes, so a failed draw leaves layout_ and scroll_ a
        // matching pair.
        FormLayout layout = layOutForm(session_.controls(), session_.description().captions, COLS);
        if (LINES < layout.rows || COLS < layout.columns) {
            drawTooSmall(layout.rows, layout.columns, style_.utf8);
            return false;
        }
        const StatusMessage said = driver_.status();
        status_.message = said.text;
        status_.alert = said.alert;
        status_.state = showState_ ? session_.show(engine::shown::State{}) : "";
        status_.probe = probe_ ? probeLine() : "";
        layout_ = std::move(layout);
        scroll_ = drawForm(layout_, session_, title_, status_, style_);
        return true;
    }

    std::string probeLine() {
        int16_t focus = session_.focus();
        std::string line = "focus " + std::to_string(focus);
        const standin::Control* control = session_.control(focus);
        if (control != nullptr && control->kind == standin::ControlKind::Entry) {
            line += " | " + session_.show(engine::shown::Text{focus}) + " | " +
                    session_.show(engine::shown::Selection{focus});
        }
        return line;
    }

    void take(const Input& input) {
        std::optional<engine::UserInput> onForm = userInputFor(input, layout_, scroll_);
        if (!onForm) return;
        if (onForm->kind == engine::UserInput::Kind::ClickInEntry) {
            // The click's cell as the runtime's byte position.
            const standin::Control* entry = session_.control(onForm->control);
            if (entry != nullptr) {
                const ScreenLine line = screenLine(entry->screen, style_.utf8);
                // Positions count from 1 and byteAt from 0: a click in cell 1 asks for index 0,
                // and byte 0 becomes position 1.
                onForm->position = static_cast<int64_t>(line.cells.byteAt(static_cast<size_t>(onForm->position - 1))) + 1;
            }
        }
        driver_.take(*onForm);
    }

    engine::Session& session_;
    ViewStyle style_;
    bool probe_;
    int altDown_;
    std::string title_;
    StatusLines status_;
    bool showState_ = false;
    bool quitting_ = false;  // a quit key closed a pick list
    // Its initializer reads style_ and altDown_, so it must stay declared after both.
    PickListStyle pickStyle_;
    FormLayout layout_;
    std::map<int16_t, int64_t> scroll_;
    // Last: its hooks draw with everything above.
    FormDriver driver_;
};

}  // namespace

int runDemo(engine::Session& session, std::ostream& err) {
    const std::string& path = session.description().path;
    std::string failure;
    try {
        // Declared before demo, so destroyed after it, and in either case before a handler below
        // runs.
        Terminal terminal;
        Demo demo(session, terminal);
        demo.run();
    } catch (const std::bad_alloc&) {
        failure = "out of memory while showing the form of " + path;
    } catch (const std::exception& e) {
        failure = e.what();  // reported once the terminal is given back
    }
    // A failure wins over a caught signal: the status is then 2, not 128 plus the signal number
    // (143 for SIGTERM, 15).
    if (!failure.empty()) {
        err << "lookup-sim: " << failure << '\n';
        return kError;
    }
    // Ended by a signal: the terminal is back, the status says which one.
    if (int signal = Terminal::caughtSignal(); signal != 0) return 128 + signal;
    return 0;
}

}  // namespace front::terminal
