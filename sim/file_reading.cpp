#include "sim/file_reading.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sim {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code error;
    // A folder opens as a stream and then reads as nothing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

}  // namespace sim
