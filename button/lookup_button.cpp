// Runs the host's select-from-list procedure for a lookup button and takes
// the chosen value over, or puts the file's record back when the pick is
// cancelled.
#include "button/lookup_button.h"

#include <cmath>
#include <limits>

namespace lookup {

namespace {

constexpr uint32_t kPositionCapacity = 256;

// The request variable is the host's; it is restored as the whole number it
// held, truncated toward zero.
int32_t truncatedToLong(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// The entry the button belongs to: as given, or the control just before the
// focused button.
int16_t entryOf(const LookupButtonArgs& args) {
    if (args.entryControl) return *args.entryControl;
    return static_cast<int16_t>(ClaField() - 1);
}

}  // namespace

void lookupButton(LookupState& state, const LookupButtonArgs& args) {
    char position[kPositionCapacity];
    uint32_t positionLength = 0;
    if (args.selectFile) {
        positionLength = ClaFilePosition(args.selectFile, position, kPositionCapacity);
        if (positionLength > kPositionCapacity) positionLength = kPositionCapacity;
    }
    const int32_t savedRequest = args.requestVar ? truncatedToLong(ClaUfoReal(args.requestVar)) : 0;
    if (args.requestVar) ClaUfoAssignLong(args.requestVar, kRequestSelect);

    if (args.selectProcedure) args.selectProcedure();

    const bool completed = args.responseVar && ClaUfoRealDiff(args.responseVar, kResponseCompleted) == 0;
    if (completed) {
        if (args.sourceValue && args.targetValue) ClaUfoAssign(args.targetValue, args.sourceValue);
        ClaDisplay(entryOf(args));
        // The file now stands wherever the pick left it: the next step must
        // position it at the new value first.
        state.positioned = 0;
    } else if (args.selectFile) {
        ClaFileReget(args.selectFile, position, positionLength);
    }
    ClaSelect(entryOf(args));
    if (args.requestVar) ClaUfoAssignLong(args.requestVar, savedRequest);
}

}  // namespace lookup
