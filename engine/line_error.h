// An error at a line of a file: a form description's (a file, field or key
// that cannot be made) or a CSV file's (a row that does not fit). Printed as
// `FILE:LINE: message`.
#pragma once

#include <stdexcept>
#include <string>

#include "standin/values/printable.h"

namespace engine {

class LineError : public std::runtime_error {
  public:
    LineError(std::string file, int line, const std::string& message)
        : std::runtime_error(standin::printableMessage(file + ":" + std::to_string(line) + ": " + message)),
          file_(std::move(file)),
          line_(line) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

}  // namespace engine
