// A progress bar on a terminal: rows done, the share of the CSV file read,
// rows per second, time left, redrawn in place at most a few times a
// second. Silent when the stream is no terminal (a pipe, a log, CI).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/csv_loader.h"

namespace sim {

class ProgressBar {
  public:
    // Draws on `out` only when it is a terminal. Rows are not counted ahead
    // (that would read the file twice): the bytes read measure how far the
    // load has come.
    explicit ProgressBar(std::FILE* out);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(const engine::LoadProgress& progress);
    // A closing word in place of the time left ("indexing", "done").
    void say(const std::string& phase);

  private:
    void draw(const std::string& tail);

    std::FILE* out_;
    bool shown_;
    size_t totalBytes_ = 0;
    size_t rows_ = 0;
    size_t bytesRead_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point drawn_;
};

}  // namespace sim
