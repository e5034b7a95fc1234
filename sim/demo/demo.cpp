#include "sim/demo/demo.h"

#include <curses.h>

#include <cstdlib>
#include <exception>
#include <optional>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "sim/demo/alerts.h"
#include "sim/demo/form_input.h"
#include "sim/demo/form_layout.h"
#include "sim/demo/form_view.h"
#include "sim/demo/input.h"
#include "sim/demo/pick_list_view.h"
#include "sim/demo/terminal.h"
#include "sim/file_reading.h"
#include "sim/form.h"
#include "sim/form_actions.h"
#include "sim/scenario_error.h"
#include "sim/scenario_parser.h"
#include "sim/show_output.h"
#include "standin/host_model.h"

namespace sim::demo {
namespace {

constexpr int kError = 2;
// Set to show the focused entry's text and selection as `show text` and
// `show sel` print them, so that tests can compare the demo with `run`.
constexpr const char* kProbeVariable = "LOOKUP_SIM_DEMO_PROBE";

// The scenario's own actions, before the person takes over; shows and
// expects have nowhere to print and are left out.
void replayActions(Form& form, const Scenario& scenario) {
    for (const Step& step : scenario.steps) {
        const Action* action = std::get_if<Action>(&step.what);
        if (action == nullptr) continue;
        try {
            perform(form, *action);
        } catch (const RunError& e) {
            throw ScenarioError(scenario.path, step.line, e.what());
        }
    }
}

std::wstring widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class Session {
  public:
    Session(Form& form, const Terminal& terminal)
        : form_(form),
          style_{terminal.utf8(), terminal.colors()},
          probe_(std::getenv(kProbeVariable) != nullptr),
          altDown_(altDownKeyCode()) {
        title_ = "lookup-sim demo: " + form.scenario().path;
        const char* version = LookupVersion();
        status_.version = version != nullptr ? version : "";
        pickStyle_ = PickListStyle{style_.utf8, altDown_, [this] { draw(); }};
        form.usePickList([this](const PickRequest& request) {
            // The list opens in the middle of an action: what the library
            // did before it (an alert on a miss) shows first.
            soundAlerts();
            draw();
            return runPickList(request, pickStyle_);
        });
    }
    ~Session() { form_.usePickList({}); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void run() {
        for (;;) {
            if (!draw()) {
                // Too small: only a resize or quitting helps.
                Input input = readInput(altDown_);
                if (input.kind == InputKind::Quit) return;
                continue;
            }
            Input input = readInput(altDown_);
            switch (input.kind) {
                case InputKind::Quit: return;
                case InputKind::ShowState: showState_ = !showState_; break;
                default: take(input); break;
            }
        }
    }

  private:
    // Draws the form, or says the terminal is too small; false then.
    bool draw() {
        FormLayout layout = layOutForm(standin::host().controls(), form_.scenario().captions, COLS);
        if (LINES < layout.rows || COLS < layout.columns) {
            drawTooSmall(layout.rows, layout.columns, style_.utf8);
            return false;
        }
        status_.state = showState_ ? showLine(form_, shown::State{}) : "";
        status_.probe = probe_ ? probeLine() : "";
        layout_ = std::move(layout);
        scroll_ = drawForm(layout_, standin::host(), title_, status_, style_);
        return true;
    }

    std::string probeLine() {
        int16_t focus = standin::host().focus();
        std::string line = "focus " + std::to_string(focus);
        const standin::Control* control = standin::host().control(focus);
        if (control != nullptr && control->kind == standin::ControlKind::Entry) {
            line += " | " + showLine(form_, shown::Text{focus}) + " | " +
                    showLine(form_, shown::Selection{focus});
        }
        return line;
    }

    void take(const Input& input) {
        FormInput what = formInputFor(input, standin::host(), layout_, scroll_);
        if (!what.refusal.empty()) {
            beep();
            status_.message = what.refusal;
            status_.alert = false;
            return;
        }
        if (what.actions.empty()) return;
        status_.message.clear();
        for (const Action& action : what.actions) {
            if (std::holds_alternative<action::Click>(action) && standin::host().focus() != what.clickedEntry) {
                break;
            }
            try {
                perform(form_, action);
            } catch (const RunError& e) {
                status_.message = L"Stopped: " + widen(e.what());
                status_.alert = true;
            }
            soundAlerts();
        }
    }

    // The library's alerts: the bell, a flash, and the sound's name.
    void soundAlerts() {
        std::vector<std::string>& log = standin::host().log;
        for (uint32_t sound : soundsIn(log)) {
            beep();
            flash();
            status_.message = L"Alert sound: " + widen(soundName(sound));
            status_.alert = true;
        }
        log.clear();
    }

    Form& form_;
    ViewStyle style_;
    bool probe_;
    int altDown_;
    std::string title_;
    StatusLines status_;
    bool showState_ = false;
    PickListStyle pickStyle_;
    FormLayout layout_;
    std::map<int16_t, int64_t> scroll_;
};

}  // namespace

int runDemo(const std::string& path, std::ostream& err) {
    std::optional<std::string> content = readWholeFile(path);
    if (!content) {
        err << "lookup-sim: cannot read " << path << '\n';
        return kError;
    }
    std::optional<Scenario> scenario;
    try {
        scenario.emplace(parseScenario(path, *content));
        // Before the terminal is taken over, so that they are still there after.
        for (const auto& warning : scenario->warnings) err << warning << '\n';
    } catch (const ScenarioError& e) {
        err << e.what() << '\n';
        return kError;
    }
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    std::optional<Form> form;
    try {
        form.emplace(*scenario);
        replayActions(*form, *scenario);
    } catch (const ScenarioError& e) {
        err << e.what() << '\n';
        return kError;
    }
    standin::host().log.clear();

    std::string failure;
    try {
        Terminal terminal;
        Session session(*form, terminal);
        session.run();
    } catch (const std::exception& e) {
        failure = e.what();  // reported once the terminal is given back
    }
    if (!failure.empty()) {
        err << "lookup-sim: " << failure << '\n';
        return kError;
    }
    // Ended by a signal: the terminal is back, the status says which one.
    if (int signal = Terminal::caughtSignal(); signal != 0) return 128 + signal;
    return 0;
}

}  // namespace sim::demo
