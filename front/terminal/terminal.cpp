/*
 * Starts curses on standard input and output and puts back the screen and the signal handlers on
 * destruction. The constructor makes the checks that can throw before it replaces a handler or
 * changes a mode, because the destructor does not run for an object whose constructor threw.
 * Signals only set a shared flag, which callers poll through caughtSignal.
 */
#include "front/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace front::terminal {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr int kDoubleClickMs = 300;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;

// Only what is safe in a signal handler: the terminal is restored by the
// demo itself once it has seen the flag (curses is not async-signal-safe).
extern "C" void noteSignal(int signal) { caught = signal; }

}  // namespace

int Terminal::caughtSignal() { return caught; }

Terminal::Terminal() {
    // Comes before newterm and nl_langinfo, which both depend on the locale in force.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("demo needs a terminal (standard input and output)");
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("cannot start the terminal (is TERM set?)");
    // Forgets a signal noted under an earlier Terminal, which would otherwise end this run at
    // once.
    caught = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a read waiting for a key returns
        sigaction(kSignals[i], &action, &previous_[i]);
    }
    // Raw mode also turns off flow control and signal keys, so Ctrl+Q and Ctrl+C arrive as
    // characters.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    mousemask(BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED, nullptr);
    mouseinterval(kDoubleClickMs);
    if (has_colors()) {
        start_color();
        use_default_colors();
        colors_ = true;
        init_pair(kPairBox, COLOR_BLACK, COLOR_CYAN);
        init_pair(kPairFocus, COLOR_BLACK, COLOR_YELLOW);
        init_pair(kPairAlert, COLOR_WHITE, COLOR_RED);
        init_pair(kPairTitle, COLOR_CYAN, -1);
    }
}

Terminal::~Terminal() {
    // The handlers go back last, so a signal during the restore is still only noted.
    endwin();
    delscreen(screen_);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

}  // namespace front::terminal
