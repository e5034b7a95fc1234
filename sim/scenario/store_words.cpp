#include "sim/scenario/store_words.h"

namespace sim {
namespace {

// The store a wrapped scheme ends in: `faulty+sqlite` is SQLite's.
std::string_view innermost(std::string_view scheme) {
    const size_t plus = scheme.rfind('+');
    return plus == std::string_view::npos ? scheme : scheme.substr(plus + 1);
}

}  // namespace

std::string locationWord(std::string_view scheme) {
    const std::string_view store = innermost(scheme);
    if (store == "sqlite") return "PATH";
    if (store == "postgres") return "CONNINFO";
    return "LOCATION";
}

std::string scratchWords(std::string_view scheme) {
    // A scratch database is made in a temporary folder; a scratch schema
    // needs its server said.
    if (innermost(scheme) == "postgres") return std::string(scheme) + "=" + locationWord(scheme);
    return std::string(scheme);
}

}  // namespace sim
