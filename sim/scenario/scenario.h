// A scenario as the parser leaves it: the form's description (the engine's,
// every name resolved to an index) and the steps (actions, shows, expects)
// in line order. Nothing here touches the host; the engine builds the form
// from the description later, and performs the actions as its inputs.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/form_description.h"
#include "engine/input.h"
#include "engine/show_output.h"
#include "sim/scenario/scenario_words.h"

namespace sim {

// The scenario's words for the engine's: a declaration is the form's, an
// action is an input of the form, a shown item one of its lines.
using engine::ControlDecl;
using engine::DeclaredType;
using engine::FieldDecl;
using engine::FileDecl;
using engine::FileStorage;
using engine::HideButtonCall;
using engine::KeyDecl;
using engine::Literal;
using engine::LookupButtonDecl;
using engine::LookupFieldDecl;
using engine::RecordSource;
using engine::ValueRef;
using engine::VariableDecl;
namespace action = engine::input;
using Action = engine::Input;
namespace shown = engine::shown;
using engine::ShowItem;

struct Show {
    ShowItem item;
};

struct Expect {
    ShowItem item;
    std::vector<Word> expected;  // the words after the item's own words
    std::string written;         // the line after `expect`, trimmed, for the report
};

struct Step {
    int line = 0;
    std::variant<Action, Show, Expect> what;
};

// The form's description, and what the scenario does on the form.
struct Scenario : engine::FormDescription {
    std::vector<Step> steps;
    // Legal lines that probably do not do what was meant, as
    // `FILE:LINE: warning: ...`; printed on standard error, nothing else changes.
    std::vector<std::string> warnings;

    bool hasExpects() const;
};

}  // namespace sim
