// What the host log records: each sound the library asks for, each event it
// posts, each key it presses, and each run of the select procedure, as the
// values they were made with. Front ends read the sounds from it; only the
// scenario's `show log` turns entries into text. (Written out, not
// defaulted, comparisons: hosts on C++17 include this header too.)
#pragma once

#include <cstdint>
#include <variant>

namespace standin {

namespace logged {
struct Beep {
    uint32_t sound = 0;
    friend bool operator==(const Beep& a, const Beep& b) { return a.sound == b.sound; }
};
struct Post {
    int32_t event = 0;
    int16_t control = 0;
    friend bool operator==(const Post& a, const Post& b) { return a.event == b.event && a.control == b.control; }
};
struct Press {
    int32_t keyCode = 0;
    friend bool operator==(const Press& a, const Press& b) { return a.keyCode == b.keyCode; }
};
// The request the select procedure read and the response it set.
struct Select {
    double request = 0;
    double response = 0;
    friend bool operator==(const Select& a, const Select& b) {
        return a.request == b.request && a.response == b.response;
    }
};
}  // namespace logged

using LogEntry = std::variant<logged::Beep, logged::Post, logged::Press, logged::Select>;

}  // namespace standin
