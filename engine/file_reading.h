// Reading a whole file into memory, as scenarios and CSV files are read.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The file's bytes; nothing when it is missing, unreadable or not a regular file.
std::optional<std::string> readWholeFile(const std::string& path);

// Why a file cannot be read, in the system's words ("No such file or
// directory", "Permission denied"), for a message after readWholeFile failed.
std::string whyUnreadable(const std::string& path);

}  // namespace engine
