/*
 * Keeps one terminal line current: update() takes row counts and limits how often they are drawn,
 * say() draws a phase at once, and the destructor ends the line.
 */
#include "sim/import/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace sim {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedraw = std::chrono::milliseconds(100);

std::string clock(double seconds) {
    // Rounds to whole seconds and never carries into hours: 3725.4 gives `62:05`.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, size_t total)
    : out_(out), shown_(isatty(fileno(out)) == 1), total_(total), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    if (shown_ && done_ > 0) std::fputc('\n', out_);
}

void ProgressBar::update(size_t done) {
    done_ = done;
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    // The last count is drawn even within the interval, so that the bar ends full.
    if (now - drawn_ < kRedraw && done != total_) return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - std::min(done, total_)) / rate : 0;
    char tail[96];
    std::snprintf(tail, sizeof tail, "%.0f rows/s  %s left", rate, clock(left).c_str());
    draw(tail);
}

void ProgressBar::say(const std::string& phase) {
    if (!shown_) return;
    // Makes the destructor end the line even when no row was counted; draw() caps the number at
    // the total.
    done_ = std::max<size_t>(done_, 1);
    draw(phase);
}

void ProgressBar::draw(const std::string& tail) {
    const size_t done = std::min(done_, total_);
    // No rows at all shows a full bar rather than dividing by zero; 15 of 60 rows fills 7 of 30
    // places.
    const int filled = total_ == 0 ? kBarWidth : static_cast<int>(kBarWidth * static_cast<double>(done) / total_);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(out_, "\r[%s] %zu/%zu rows  %s\033[K", bar.c_str(), done, total_, tail.c_str());
    std::fflush(out_);
}

}  // namespace sim
