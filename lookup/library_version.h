// The library's version: the project's (CMakeLists.txt), which the build
// passes to the library's own objects alone.
#pragma once

namespace lookup {

constexpr const char* kLibraryVersion = LOOKUP_LIBRARY_VERSION;

}  // namespace lookup
