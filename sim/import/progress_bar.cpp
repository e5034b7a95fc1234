/*
 * Draws the state of a load over one terminal line. update stores the counts and redraws at most
 * every 100 ms, say redraws at once with a word of its own, and both draw from the same stored
 * counts. Without a terminal nothing is written.
 */
#include "sim/import/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace sim {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedraw = std::chrono::milliseconds(100);

// Rounds to the nearest second and has no hours: 89.6 gives 1:30 and 3700 gives 61:40.
std::string clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out)
    : out_(out), shown_(isatty(fileno(out)) == 1), start_(std::chrono::steady_clock::now()) {}

// Ends the line being redrawn, so that later output starts on a fresh one.
ProgressBar::~ProgressBar() {
    if (shown_ && rows_ > 0) std::fputc('\n', out_);
}

void ProgressBar::update(const engine::LoadProgress& progress) {
    const size_t rows = progress.records;
    rows_ = rows;
    totalBytes_ = progress.bytesTotal;
    // The cap keeps the subtraction below from wrapping and the bar within its width.
    bytesRead_ = std::min(progress.bytesRead, totalBytes_);
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // The update that reaches the end of the file is drawn however recent the last one was.
    if (now - drawn_ < kRedraw && bytesRead_ != totalBytes_) return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
    // The rest of the file at the pace of what has been read of it.
    const double left =
        bytesRead_ > 0 ? seconds * static_cast<double>(totalBytes_ - bytesRead_) / static_cast<double>(bytesRead_) : 0;
    char tail[96];
    std::snprintf(tail, sizeof tail, "%.0f rows/s  %s left", rate, clock(left).c_str());
    draw(tail);
}

void ProgressBar::say(const std::string& phase) {
    if (!shown_) return;
    // The destructor ends the line only if rows_ is above zero.
    rows_ = std::max<size_t>(rows_, 1);
    draw(phase);
}

void ProgressBar::draw(const std::string& tail) {
    const double share = totalBytes_ == 0 ? 1.0 : static_cast<double>(bytesRead_) / static_cast<double>(totalBytes_);
    const int filled = static_cast<int>(kBarWidth * share);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left behind.
    std::fprintf(out_, "\r[%s] %3d%%  %zu rows  %s\033[K", bar.c_str(), static_cast<int>(100 * share), rows_,
                 tail.c_str());
    std::fflush(out_);
}

}  // namespace sim
