// The keyed file the keyed-file tests read: people, with a name (string 8,
// key byName) and an id (long) that holds the record number, so that the
// record a read leaves in the buffer can be checked against the one the
// file says it read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "standin/keyed/keyed_file.h"

namespace keyed_tests {

// A read's outcome: the record it gave, or 0 with the error code.
struct Read {
    int32_t code;
    uint32_t record;
    bool operator==(const Read&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Read& r) {
    return out << "{code " << r.code << ", record " << r.record << "}";
}

inline constexpr Read fails{standin::kRecordNotAvailable, 0};
inline Read gives(uint32_t record) { return {standin::kNoError, record}; }

// The names the tests' people file holds, in record order.
inline constexpr const char* kPeopleNames[] = {"BROWN", "SMITH", "ADAMS", "SMITH", "JONES"};

struct PeopleRecords {
    void declare() {
        name = file.addField("name", BoundValue::makeString(8));
        id = file.addField("id", BoundValue::makeLong());
        byName = file.addKey("byName", name, false);
    }

    void add(const char* n) {
        file.field(name).assignText(n);
        file.field(id).assignInteger(file.recordCount() + 1);
        file.appendBuffer();
    }

    int32_t startAt(const char* value, FileKey* key = nullptr) {
        file.field(name).assignText(value);
        return file.setKey(key != nullptr ? key : byName);
    }

    // What the buffer holds after a read: the record it came from, by its id.
    Read next() { return outcome(file.next()); }
    Read prev() { return outcome(file.previous()); }
    Read outcome(int32_t code) {
        if (code != standin::kNoError) {
            return {code, 0};
        }
        EXPECT_EQ(static_cast<uint32_t>(file.field(id).longValue), file.currentRecord());
        return gives(file.currentRecord());
    }

    KeyedFile file{"people"};
    size_t name = 0;
    size_t id = 0;
    FileKey* byName = nullptr;
};

}  // namespace keyed_tests
