// The terminal while the demo runs: curses started in raw mode with the
// keypad, the mouse and a short escape delay, and always given back as it
// was found, whether the demo ends normally, by an exception or by a signal.
// A signal (SIGINT, SIGTERM, SIGHUP) only notes itself: the demo sees it
// while waiting for input, ends, and the terminal is restored on the way out.
#pragma once

#include <csignal>

struct screen;

namespace front::terminal {

class Terminal {
  public:
    // Throws when standard input and output are no terminal or curses
    // cannot start on it; nothing has been changed then.
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether the locale's character set is UTF-8 (else texts are shown
    // in ASCII, with `?` for every other character).
    bool utf8() const { return utf8_; }
    bool colors() const { return colors_; }

    // The signal that asked the demo to end, 0 when none has.
    static int caughtSignal();

  private:
    struct screen* screen_ = nullptr;
    bool utf8_ = false;
    bool colors_ = false;
    struct sigaction previous_[3] = {};  // what each signal did before
};

// Color pairs the views use when the terminal has colors.
enum ColorPair : short { kPairBox = 1, kPairFocus = 2, kPairAlert = 3, kPairTitle = 4 };

}  // namespace front::terminal
