/*
 * Plays the user's part in a selection: each call takes one queued answer, reads its record,
 * reports the response and logs it, in the context of the innermost live scope.
 */
#include "sim/select_procedure.h"

#include <cstdio>
#include <limits>

#include "standin/host_model.h"

namespace sim {
namespace {

const SelectContext* activeContext = nullptr;

constexpr int kCompleted = 1;
constexpr int kCancelled = 2;

}  // namespace

void runSelectProcedure() {
    if (activeContext == nullptr) return;
    const SelectContext& context = *activeContext;
    double request = context.request->real();
    int response = kCancelled;
    if (!context.answers->empty()) {
        SelectAnswer answer = context.answers->front();
        context.answers->pop_front();
        // A record number outside 1 to 4294967295 skips the read, but the answer still decides the
        // response.
        if (answer.record >= 1 && answer.record <= std::numeric_limits<uint32_t>::max()) {
            context.file->readRecord(static_cast<uint32_t>(answer.record));
        }
        if (answer.choose) response = kCompleted;
    }
    context.response->assignInteger(response);
    char entry[80];
    std::snprintf(entry, sizeof entry, "select(%.15g,%.15g)", request, static_cast<double>(response));
    standin::host().log.push_back(entry);
}

// Keeps the outer context, so scopes may nest if they end in reverse order.
SelectContextScope::SelectContextScope(const SelectContext& context) : previous_(activeContext) {
    activeContext = &context;
}

SelectContextScope::~SelectContextScope() { activeContext = previous_; }

}  // namespace sim
