// What the host log records: each sound the library asks for, each event it
// posts, each key it presses, and each run of the select procedure, as the
// values they were made with. Front ends read the sounds from it; only the
// scenario's `show log` turns entries into text.
#pragma once

#include <cstdint>
#include <variant>

namespace standin {

namespace logged {
struct Beep {
    uint32_t sound = 0;
    friend bool operator==(const Beep&, const Beep&) = default;
};
struct Post {
    int32_t event = 0;
    int16_t control = 0;
    friend bool operator==(const Post&, const Post&) = default;
};
struct Press {
    int32_t keyCode = 0;
    friend bool operator==(const Press&, const Press&) = default;
};
// The request the select procedure read and the response it set.
struct Select {
    double request = 0;
    double response = 0;
    friend bool operator==(const Select&, const Select&) = default;
};
}  // namespace logged

using LogEntry = std::variant<logged::Beep, logged::Post, logged::Press, logged::Select>;

}  // namespace standin
