// Records of a keyed file from a CSV file: the first row names the file's
// fields in order, every further row is one record. Values are UTF-8 in the
// file and come back in Windows-1252.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

class CsvUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws ScenarioError at the CSV file's line when its content is wrong, and
// CsvUnreadable when it cannot be read at all.
std::vector<std::vector<std::string>> loadCsvRecords(const std::string& path,
                                                     const std::vector<std::string>& fieldNames);

}  // namespace sim
