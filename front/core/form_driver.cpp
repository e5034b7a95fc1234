#include "front/core/form_driver.h"

#include <utility>

#include "front/core/alerts.h"
#include "front/core/wide_text.h"
#include "engine/host_text.h"
#include "standin/values/windows1252.h"

namespace front {
namespace {

// A host text as characters.
std::wstring fromHostText(const std::string& bytes) {
    const std::u32string unicode = engine::unicodeOf(bytes);
    return std::wstring(unicode.begin(), unicode.end());
}

}  // namespace

std::wstring storeTroubleText(const engine::StoreTrouble& trouble) {
    return L"The lookup file " + fromHostText(trouble.file) + L" cannot be read: " + fromUtf8(trouble.reason);
}

FormDriver::FormDriver(engine::Session& session, FrontEndHooks hooks) : session_(session), hooks_(std::move(hooks)) {
    if (hooks_.pickList) {
        session_.usePickList([this](const engine::PickRequest& request) { return showPickList(request); });
    }
    checkStores();
}

FormDriver::~FormDriver() {
    if (hooks_.pickList) session_.usePickList({});
}

bool FormDriver::take(const engine::UserInput& input) {
    const engine::FormInput what = formInputFor(input, session_);
    if (!what.refusal.empty()) {
        if (hooks_.refused) hooks_.refused();
        message_ = {what.refusal, false};
        return false;
    }
    if (what.actions.empty()) return true;
    if (session_.performing()) {
        // A pick list runs in the middle of the action that opened it.
        message_ = {engine::kBusyRefusal, false};
        return false;
    }
    message_ = {};
    const std::wstring stopped = performInput(session_, what);
    soundAlerts();
    checkStores();
    if (!stopped.empty()) {
        message_ = {stopped, true};
        return false;
    }
    return true;
}

bool FormDriver::take(const std::vector<engine::UserInput>& inputs) {
    for (const engine::UserInput& input : inputs) {
        if (!take(input)) return false;
    }
    return true;
}

StatusMessage FormDriver::status() const {
    if (!storeTrouble_.empty()) return {storeTrouble_, true};
    return message_;
}

void FormDriver::soundAlerts() {
    for (uint32_t sound : soundsIn(session_.takeLog())) {
        if (hooks_.alert) hooks_.alert(sound);
        message_ = {L"Alert sound: " + widen(soundName(sound)), true};
    }
}

void FormDriver::checkStores() {
    const std::optional<engine::StoreTrouble> trouble = session_.storeTrouble();
    storeTrouble_ = trouble ? storeTroubleText(*trouble) : std::wstring();
}

std::optional<uint32_t> FormDriver::showPickList(const engine::PickRequest& request) {
    // The list opens in the middle of an action: what the library did
    // before it (an alert on a miss, a store that failed) shows first.
    soundAlerts();
    checkStores();
    if (hooks_.redraw) hooks_.redraw();
    // The person may take their time: no file holds a database meanwhile.
    session_.idle();
    return hooks_.pickList(request);
}

}  // namespace front
