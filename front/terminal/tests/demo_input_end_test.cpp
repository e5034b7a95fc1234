// The demo when its terminal's input ends without a signal (the terminal
// went away, and the demo is not in its session to hear the hang-up): it
// ends as on F10, with status 0, rather than wait on for keys that cannot
// come. The demo runs in a pseudo-terminal of its own; closing the other
// side ends its input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace sim {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);

const char* const kScenario = R"(file f
field n string 4
key k n
record "ab"
record "cd"
var v string 4
var request long
var response long
lookupfield 1 v n - f k - - - 2
lookupbutton 2 n v f request response 1
hidebutton 1 2 1
focus 1
)";

// Reads what the demo draws until it has drawn `text`; false when it does
// not within the patience.
bool readUntil(int terminal, const std::string& text, std::string& shown) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (shown.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) return false;
        shown.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// The demo's exit status once it ends; -1 when it is still running after
// the patience (it is killed then).
int statusOnceEnded(pid_t demo) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(demo, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(demo, SIGKILL);
            waitpid(demo, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DemoInputEnd, EndsAsOnF10OnTheFormAndInThePickList) {
    struct Case {
        const char* where;
        const char* keys;    // sent once the form is drawn
        const char* awaited; // drawn once the keys are taken
    };
    const Case cases[] = {
        {"the form", "", "F10 quit"},
        {"the pick list", "\x1b[1;3B", "Choose from f"},  // Alt+Down
    };
    tests::support::TempFolder folder;
    const std::string scenario = folder.write("form.scenario", kScenario);
    for (const Case& c : cases) {
        winsize size{30, 100, 0, 0};
        int terminal = -1, demoSide = -1;
        ASSERT_EQ(openpty(&terminal, &demoSide, nullptr, nullptr, &size), 0);
        const pid_t demo = fork();
        ASSERT_GE(demo, 0);
        if (demo == 0) {
            // A session of its own without a controlling terminal: closing
            // the other side sends it no hang-up, its reads just fail.
            setsid();
            dup2(demoSide, STDIN_FILENO);
            dup2(demoSide, STDOUT_FILENO);
            close(demoSide);
            close(terminal);
            setenv("TERM", "xterm", 1);
            setenv("LC_ALL", "C", 1);
            execl(LOOKUP_SIM_BINARY, "lookup-sim", "demo", scenario.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(demoSide);
        std::string shown;
        const bool formDrawn = readUntil(terminal, "F10 quit", shown);
        EXPECT_TRUE(formDrawn) << c.where << ": " << shown;
        if (formDrawn && *c.keys != '\0') {
            const std::string keys = c.keys;
            EXPECT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
            EXPECT_TRUE(readUntil(terminal, c.awaited, shown)) << c.where;
        }
        close(terminal);
        EXPECT_EQ(statusOnceEnded(demo), 0) << c.where;
    }
}

}  // namespace
}  // namespace sim
