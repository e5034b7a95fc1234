/*
 * Runs one pick for a lookup button and turns its outcome into a response number. A
 * SelectContextScope points activeContext at its caller's context; runSelectProcedure reads that
 * pointer, asks either the pick list or the answer queue, assigns the response and then logs it
 * beside the request. With no scope alive it returns without touching anything.
 */
#include "engine/select_procedure.h"

#include <limits>

#include "standin/values/charset.h"
#include "standin/window/host_model.h"

namespace engine {
namespace {

const SelectContext* activeContext = nullptr;

constexpr int kCompleted = 1;
constexpr int kCancelled = 2;

PickRequest requestOf(const SelectContext& context) {
    PickRequest request{context.file, context.key, {}};
    if (const standin::Control* entry = standin::host().control(context.entry)) {
        request.current = std::string(standin::clipped(entry->screen));
    }
    return request;
}

int takeAnswer(const SelectContext& context) {
    if (context.answers->empty()) {
        if (context.unanswered != nullptr && *context.unanswered) (*context.unanswered)(requestOf(context));
        return kCancelled;
    }
    SelectAnswer answer = context.answers->front();
    context.answers->pop_front();
    // The record is read before the response is decided, so a cancel can change the file's buffer
    // too. The default 0 and numbers beyond 32 bits read nothing.
    if (answer.record >= 1 && answer.record <= std::numeric_limits<uint32_t>::max()) {
        context.file->readRecord(static_cast<uint32_t>(answer.record));
    }
    return answer.choose ? kCompleted : kCancelled;
}

int showPickList(const SelectContext& context) {
    std::optional<uint32_t> chosen = (*context.pickList)(requestOf(context));
    // A chosen record that cannot be read counts as a cancel.
    if (!chosen || !context.file->readRecord(*chosen)) return kCancelled;
    return kCompleted;
}

}  // namespace

void runSelectProcedure() {
    if (activeContext == nullptr) return;
    const SelectContext& context = *activeContext;
    double request = context.request->real();
    bool pickByHand = context.pickList != nullptr && *context.pickList;
    int response = pickByHand ? showPickList(context) : takeAnswer(context);
    context.response->assignInteger(response);
    standin::host().log.push_back(standin::logged::Select{request, static_cast<double>(response)});
}

SelectContextScope::SelectContextScope(const SelectContext& context) : previous_(activeContext) {
    // Only the address is kept, so the context must outlive the scope.
    activeContext = &context;
}

SelectContextScope::~SelectContextScope() { activeContext = previous_; }

}  // namespace engine
