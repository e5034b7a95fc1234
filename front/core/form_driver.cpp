#include "front/core/form_driver.h"

#include <utility>

#include "front/core/alerts.h"
#include "front/core/wide_text.h"
#include "sim/scenario/windows1252.h"

namespace sim::ui {
namespace {

// A host text (Windows-1252) as characters.
std::wstring fromHostText(const std::string& bytes) {
    std::wstring text;
    for (char byte : bytes) text += static_cast<wchar_t>(windows1252Character(static_cast<uint8_t>(byte)));
    return text;
}

// A store's message (UTF-8, as libraries give them) as characters; a byte
// that does not belong to well-formed UTF-8 shows as U+FFFD.
std::wstring fromUtf8(const std::string& utf8) {
    std::wstring text;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool good = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are no characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        text += good ? static_cast<wchar_t>(c) : L'\uFFFD';
        i += good ? length : 1;
    }
    return text;
}

}  // namespace

std::wstring storeTroubleText(const StoreTrouble& trouble) {
    return L"The lookup file " + fromHostText(trouble.file) + L" cannot be read: " + fromUtf8(trouble.reason);
}

FormDriver::FormDriver(Session& session, FrontEndHooks hooks) : session_(session), hooks_(std::move(hooks)) {
    if (hooks_.pickList) {
        session_.usePickList([this](const PickRequest& request) { return showPickList(request); });
    }
    checkStores();
}

FormDriver::~FormDriver() {
    if (hooks_.pickList) session_.usePickList({});
}

bool FormDriver::take(const UserInput& input) {
    const FormInput what = formInputFor(input, session_);
    if (!what.refusal.empty()) {
        if (hooks_.refused) hooks_.refused();
        message_ = {what.refusal, false};
        return false;
    }
    if (what.actions.empty()) return true;
    if (session_.performing()) {
        // A pick list runs in the middle of the action that opened it.
        message_ = {L"Refused: the form is busy with the action before", false};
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

bool FormDriver::take(const std::vector<UserInput>& inputs) {
    for (const UserInput& input : inputs) {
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
    const std::optional<StoreTrouble> trouble = session_.storeTrouble();
    storeTrouble_ = trouble ? storeTroubleText(*trouble) : std::wstring();
}

std::optional<uint32_t> FormDriver::showPickList(const PickRequest& request) {
    // The list opens in the middle of an action: what the library did
    // before it (an alert on a miss, a store that failed) shows first.
    soundAlerts();
    checkStores();
    if (hooks_.redraw) hooks_.redraw();
    // The person may take their time: no file holds a database meanwhile.
    session_.idle();
    return hooks_.pickList(request);
}

}  // namespace sim::ui
