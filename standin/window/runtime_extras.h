// Runtime operations the stand-in runtime offers beyond those the library
// calls (host/host_runtime.h lists exactly those): a host on the stand-in
// runtime may use these too.
#pragma once

#include <cstdint>

#include "host/host_runtime.h"

extern "C" {

// Sets a control's property to a value's number.
void ClaSetPropV(int16_t control, int32_t property, const BoundValue* value) LOOKUP_HOST_SYMBOL("Cla$SetPropV");

}  // extern "C"
