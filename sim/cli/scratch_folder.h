// A folder of its own in the system's temporary folder, removed with
// everything in it when the object goes, however the run ends.
#pragma once

#include <string>

namespace sim {

class ScratchFolder {
  public:
    // Throws std::runtime_error when no folder can be made.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace sim
