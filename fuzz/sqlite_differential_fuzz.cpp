// Bytes become a small keyed file (one to three fields of any type, one or
// two keys, nocase or not, up to 40 records of awkward values), made once
// in memory and once through the SQLite store's import into a database
// file, and then a run of reads on both: starts at any value of any key,
// Down and Up steps, reads by record number. Every answer must be the same
// on both, error code and record buffer, byte for byte; a difference traps.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/values/bound_value.h"
#include "standin/window/host_model.h"

namespace {

using standin::ValueType;

// Turns one input into a differential test between two keyed files that must behave alike. The
// reader below hands out the input's bytes in order, and the entry point spends them first on a
// declaration, then on records, then on read operations, so a byte's meaning depends on how many
// were taken before it. Both files get the same declaration and the same values, and each
// operation runs on both before their results are compared. A mismatch ends the process through
// abort, which the fuzzer reports with the input that led to it.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    // Past the end this gives 0 without moving on, so a short input still yields a complete
    // declaration and complete records.
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | byte();
        return v;
    }
    // Takes a single byte, so results stay below 256 however large n is; n of 0 takes no byte at
    // all.
    size_t below(size_t n) { return n == 0 ? 0 : byte() % n; }
    char keyByte() {
        static constexpr char kBytes[] = {'\0', '\xFF', ' ', ' ', '\t', 'a', 'A', 'b', 'B', 'z', '\xE9', '\xC9',
                                          '0', '9', '\x1E', '\x1F', '\\', '\'', '"', '\x81', '\x9D', '\x80'};
        const uint8_t b = byte();
        // Bytes below 200 pick from the table, so its awkward characters turn up often; 200 to 255
        // stand for themselves.
        return b < 200 ? kBytes[b % sizeof kBytes] : static_cast<char>(b);
    }
    std::string text(size_t longest) {
        std::string out(below(longest + 1), ' ');
        for (char& c : out) c = keyByte();
        return out;
    }
    void value(BoundValue& v) {
        switch (v.type) {
            case ValueType::String:
                // Up to two bytes longer than the field: one of 12 bytes gets texts of 0 to 14, so
                // overlong and empty texts are both tried.
                v.assignText(text(v.bytes.size() + 2));
                break;
            case ValueType::Long: {
                const uint8_t kind = byte() % 4;
                // Kind 0 gives any 64-bit number, kind 1 gives 0 down to -255, and the other two
                // give 0 to 19, a range small enough for duplicate keys to be common.
                v.assignInteger(kind == 0 ? static_cast<int64_t>(u64()) : kind == 1 ? -static_cast<int64_t>(byte())
                                                                                     : byte() % 20);
                break;
            }
            case ValueType::Real: {
                const uint8_t kind = byte() % 6;
                // A whole number from -5 to 4, kept as it is by kinds 4 and 5. The byte is taken
                // for every kind, even where the number is then replaced.
                double d = byte() % 10 - 5;
                if (kind == 0) {
                    // Any bit pattern can come out, including NaNs and denormals.
                    const uint64_t bits = u64();
                    std::memcpy(&d, &bits, sizeof d);
                } else if (kind == 1) {
                    d = -0.0;
                } else if (kind == 2) {
                    d = std::numeric_limits<double>::infinity() * (byte() % 2 ? 1 : -1);
                } else if (kind == 3) {
                    // Quarters from -1.25 to 1, so fractions lie between the whole numbers.
                    d = d / 4;
                }
                v.assignReal(d);
                break;
            }
        }
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const std::string& scratchFolder() {
    // Made once per process, on first use; mkdtemp writes the unique name into the string itself,
    // so fuzzers running side by side do not share a database.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lookup-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return pattern;
    }();
    return folder;
}

struct Declared {
    std::vector<BoundValue> fields;
    // Index of the key's field in fields, and the flag handed to addKey as its last argument.
    std::vector<std::pair<size_t, bool>> keys;
};

// Run on both files with the same declaration, so a field or key index means the same in each.
void declare(KeyedFile& file, const Declared& d) {
    for (size_t i = 0; i < d.fields.size(); ++i) file.addField("f" + std::to_string(i), d.fields[i]);
    for (size_t k = 0; k < d.keys.size(); ++k) file.addKey("k" + std::to_string(k), d.keys[k].first, d.keys[k].second);
}

bool sameBuffer(KeyedFile& a, KeyedFile& b, size_t fields) {
    for (size_t i = 0; i < fields; ++i) {
        const BoundValue& x = a.field(i);
        const BoundValue& y = b.field(i);
        if (x.bytes != y.bytes || x.longValue != y.longValue) return false;
        // Comparing the bits tells -0.0 from 0.0, which == would not; two NaNs count as equal
        // whatever their bits.
        if (std::memcmp(&x.realValue, &y.realValue, sizeof x.realValue) != 0 &&
            !(std::isnan(x.realValue) && std::isnan(y.realValue))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    standin::resetHost();
    Declared d;
    const size_t fields = 1 + in.below(3);
    for (size_t i = 0; i < fields; ++i) {
        const uint8_t type = in.byte() % 3;
        d.fields.push_back(type == 0   ? BoundValue::makeString(static_cast<uint32_t>(1 + in.below(12)))
                           : type == 1 ? BoundValue::makeLong()
                                       : BoundValue::makeReal());
    }
    const size_t keys = 1 + in.below(2);
    // Each key draws its field independently, so two keys may share one.
    for (size_t k = 0; k < keys; ++k) d.keys.emplace_back(in.below(fields), in.byte() % 2 == 1);

    KeyedFile memory("t");
    KeyedFile stored("t");
    declare(memory, d);
    declare(stored, d);
    const std::string path = scratchFolder() + "/t.db";
    // The path is the same for every input of the process, so the previous input's database has to
    // go first.
    std::filesystem::remove(path);
    try {
        standin::createSqliteTable(stored, path, "t", true);
    } catch (const std::exception&) {
        abort();  // a table of declared fields is always made
    }
    const size_t records = in.below(41);
    for (size_t r = 0; r < records; ++r) {
        for (size_t i = 0; i < fields; ++i) {
            in.value(memory.field(i));
            // Copied rather than drawn again: a second draw would take further bytes and give the
            // two files different records.
            stored.field(i).assign(memory.field(i));
        }
        memory.appendBuffer();
        stored.appendBuffer();
    }
    stored.finishFilling();
    memory.close();
    stored.close();
    if (memory.open(0) != standin::kNoError || stored.open(0) != standin::kNoError) abort();

    // Stops when the input runs out, since the zeros that follow would only repeat kind 0.
    for (int op = 0; op < 200 && !in.empty(); ++op) {
        const uint8_t kind = in.byte() % 4;
        int32_t a = 0, b = 0;
        if (kind == 0) {
            const size_t key = in.below(keys);
            const size_t field = d.keys[key].first;
            // Only the chosen key's field is filled; the others keep what earlier operations left
            // in the buffer.
            in.value(memory.field(field));
            stored.field(field).assign(memory.field(field));
            a = memory.setKey(memory.keys[key].get());
            b = stored.setKey(stored.keys[key].get());
        } else if (kind == 1) {
            a = memory.next();
            b = stored.next();
        } else if (kind == 2) {
            a = memory.previous();
            b = stored.previous();
        } else {
            // Ranges from 0 to records + 1: with 3 records, "0" to "4".
            const std::string position = std::to_string(in.below(records + 2));
            a = memory.reget(position);
            b = stored.reget(position);
        }
        if (a != b) abort();
        // The codes are equal here, so testing one is enough. After a failed read the record
        // number and buffer are not compared.
        if (a == standin::kNoError && (memory.currentRecord() != stored.currentRecord() || !sameBuffer(memory, stored, fields))) {
            abort();
        }
    }
    return 0;
}
