/*
 * Turns an item read off the form or the host into one line of text. printedLine sends the variant
 * to the LineMaker overload for its type, which looks up the control, value or file and writes the
 * item's name followed by its state. ItemWords gives the number of leading words that name the
 * item, so its counts must match the lines LineMaker writes.
 */
#include "engine/show_output.h"

#include <cstdio>

#include "exports/lookup.h"
#include "exports/process_state.h"
#include "engine/form.h"
#include "engine/text_quoting.h"
#include "standin/window/host_model.h"

namespace engine {

std::string lookupStateLine() {
    const lookup::LookupState& state = lookup::processLookupState();
    auto number = [](unsigned value) { return std::to_string(value); };
    return "state positioned=" + number(state.positioned) + " atEnd=" + number(state.atEnd) +
           " typedBlanks=" + number(state.typedBlanks) + " buttonMode=" + number(state.buttonMode) +
           " openOnMiss=" + number(state.openOnMiss) + " beepOnMiss=" + number(state.beepOnMiss) +
           " missSound=" + number(state.missSound);
}
namespace {

std::string clipped(std::string text) {
    // For "ab  " the last non-blank is at 1, so erasing starts at 2. With nothing but blanks the
    // search gives npos, and adding 1 wraps it to 0, which empties the text.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const standin::Control& controlOf(int16_t number) {
    const standin::Control* control = standin::host().control(number);
    // Callers get a reference, so a number without a control has to throw here instead of
    // returning null.
    if (control == nullptr) throw std::logic_error("no control " + std::to_string(number));
    return *control;
}

struct LogEntryText {
    std::string operator()(const standin::logged::Beep& e) const {
        return "beep(" + std::to_string(e.sound) + ")";
    }
    std::string operator()(const standin::logged::Post& e) const {
        return "post(" + std::to_string(e.event) + "," + std::to_string(e.control) + ")";
    }
    std::string operator()(const standin::logged::Press& e) const {
        return "press(" + std::to_string(e.keyCode) + ")";
    }
    std::string operator()(const standin::logged::Select& e) const {
        char text[80];
        // Whole numbers print without a decimal point, so 1 and 2 give "select(1,2)". A finite
        // double takes at most 22 characters in this format, so the line needs no more than 54
        // bytes with its terminator.
        std::snprintf(text, sizeof text, "select(%.15g,%.15g)", e.request, e.response);
        return text;
    }
};

struct LineMaker {
    Form& form;

    std::string operator()(const shown::Text& item) const {
        return "text " + std::to_string(item.entry) + " " +
               quoteText(clipped(controlOf(item.entry).screen));
    }
    std::string operator()(const shown::Selection& item) const {
        const standin::Control& entry = controlOf(item.entry);
        return "sel " + std::to_string(item.entry) + " " + std::to_string(entry.selStart) + " " +
               std::to_string(entry.selEnd);
    }
    std::string operator()(const shown::Variable& item) const {
        const BoundValue& value = form.value(item.value);
        // Only strings are clipped and quoted; values of other types print their text as it is.
        std::string shownValue = value.type == standin::ValueType::String
                                     ? quoteText(clipped(value.text()))
                                     : value.text();
        return "var " + item.name + " " + shownValue;
    }
    std::string operator()(const shown::State&) const { return lookupStateLine(); }
    std::string operator()(const shown::Control& item) const {
        const standin::Control& control = controlOf(item.control);
        return "control " + std::to_string(item.control) +
               (control.visible ? " visible" : " hidden") +
               (control.enabled ? " enabled" : " disabled") +
               " hotkey=" + std::to_string(control.hotKey);
    }
    std::string operator()(const shown::Focus&) const {
        return "focus " + std::to_string(standin::host().focus());
    }
    std::string operator()(const shown::File& item) const {
        KeyedFile& file = form.file(item.file);
        return "file " + file.declaredName() + (file.isOpen() ? " open" : " closed") +
               " current=" + std::to_string(file.currentRecord());
    }
    std::string operator()(const shown::Log&) const {
        std::vector<standin::LogEntry>& log = standin::host().log;
        std::string line = "log";
        for (const auto& entry : log) line += " " + std::visit(LogEntryText{}, entry);
        if (log.empty()) line += " -";
        // Emptied only after the line is built, since the loop above reads the entries in place.
        // An empty log prints "log -".
        log.clear();
        return line;
    }
    std::string operator()(const shown::Version&) const {
        const char* version = LookupVersion();
        // A null version prints as an empty quoted text, because a string view cannot be made from
        // a null pointer.
        return "version " + quoteText(version != nullptr ? version : "");
    }
};

struct ItemWords {
    size_t operator()(const shown::State&) const { return 1; }
    size_t operator()(const shown::Focus&) const { return 1; }
    size_t operator()(const shown::Log&) const { return 1; }
    size_t operator()(const shown::Version&) const { return 1; }
    // Taken by the types without an overload of their own: "text 3" names its item in two words,
    // and what follows is its state. A new item named by a single word needs its own overload, or
    // it would be counted as two.
    size_t operator()(const auto&) const { return 2; }
};

}  // namespace

std::string printedLine(Form& form, const ShowItem& item) { return std::visit(LineMaker{form}, item); }

size_t itemWordCount(const ShowItem& item) { return std::visit(ItemWords{}, item); }

}  // namespace engine
