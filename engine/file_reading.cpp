#include "engine/file_reading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code error;
    // A folder opens as a stream and then reads as nothing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in one piece into a text of the file's size: a large data file
    // is then held once, not in a growing stream and a copy of it.
    const auto size = std::filesystem::file_size(path, error);
    std::string content;
    if (!error) {
        content.resize(static_cast<size_t>(size));
        in.read(content.data(), static_cast<std::streamsize>(size));
        content.resize(static_cast<size_t>(in.gcount()));
    }
    // Whatever the size said, read on to the end (a file may grow meanwhile).
    content.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

std::string whyUnreadable(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return error.message();
    if (std::filesystem::is_directory(status)) return std::strerror(EISDIR);
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    errno = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return "read error";
    }
    return errno != 0 ? std::strerror(errno) : "cannot open";
}

}  // namespace engine
