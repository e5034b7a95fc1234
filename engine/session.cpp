/*
 * Holds one form on the process's single host and passes a front end's requests on to the form or
 * the host. Controls, focus and log are read from the host at each call, so they reflect its
 * present state and not a copy kept here.
 */
#include "engine/session.h"

#include <optional>

#include "exports/process_state.h"
#include "engine/perform.h"
#include "engine/show_output.h"
#include "standin/window/host_model.h"

namespace engine {
namespace {

// The host and the library state are fresh before the form is built on them.
const FormDescription& onFreshHost(const FormDescription& description) {
    standin::resetHost();
    lookup::processLookupState() = lookup::LookupState{};
    return description;
}

}  // namespace

// description_ is declared before form_, so it is filled first and the form is built from the
// member, not from the moved-from parameter.
Session::Session(FormDescription description, const StoreChoice& choice)
    : description_(std::move(description)), form_(onFreshHost(description_), choice) {}

Performed Session::perform(const Input& input) {
    if (performing_) return Performed::Refused;
    performing_ = true;
    // Clears the flag on a throw as well; otherwise one failed input would have all later ones
    // refused.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{performing_};
    engine::perform(form_, input);
    return Performed::Done;
}

std::vector<standin::LogEntry> Session::takeLog() {
    std::vector<standin::LogEntry> taken;
    taken.swap(standin::host().log);
    return taken;
}

std::string Session::show(const ShowItem& item) { return printedLine(form_, item); }

const std::map<int16_t, standin::Control>& Session::controls() const { return standin::host().controls(); }

const standin::Control* Session::control(int16_t number) const {
    auto found = controls().find(number);
    return found == controls().end() ? nullptr : &found->second;
}

int16_t Session::focus() const { return standin::host().focus(); }

void Session::usePickList(PickList pickList) { form_.usePickList(std::move(pickList)); }

void Session::watchUnansweredPicks(UnansweredPick watch) { form_.watchUnansweredPicks(std::move(watch)); }

void Session::idle() { form_.idle(); }

// Files are asked in the form's order, so a second file in trouble stays unreported until the
// first one's message is empty.
std::optional<StoreTrouble> Session::storeTrouble() const {
    for (size_t i = 0; i < form_.fileCount(); ++i) {
        const KeyedFile& file = form_.file(i);
        if (!file.storeTrouble().empty()) return StoreTrouble{file.declaredName(), file.storeTrouble()};
    }
    return std::nullopt;
}

}  // namespace engine
