// An error that stops a scenario: where it is (the scenario's or a loaded
// CSV file's line) and what is wrong. Printed as `FILE:LINE: message`.
#pragma once

#include <stdexcept>
#include <string>

#include "standin/values/printable.h"

namespace sim {

class ScenarioError : public std::runtime_error {
  public:
    ScenarioError(std::string file, int line, const std::string& message)
        : std::runtime_error(standin::printableMessage(file + ":" + std::to_string(line) + ": " + message)),
          file_(std::move(file)),
          line_(line) {}

    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

}  // namespace sim
