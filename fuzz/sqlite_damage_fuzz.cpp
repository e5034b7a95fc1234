// Bytes damage a SQLite database the import made (a table of 300 people by
// name, nocase, and by number): each pair of bytes after the first says
// where in the file and what to write there. The damaged file is opened and
// walked along each key from a start the first bytes choose, both ways.
// Nothing may crash or hang, every walk ends (within four presses a record
// and more), and every record a walk shows stands after the one
// before it in the key's order (its sort key, then its number): a table
// read wrongly says so, it never shows records out of order. Half the
// walks read each record again by its number before the next step, as the
// form's Down and Up do; that read gives the record asked for or fails. A
// broken rule traps.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "standin/keyed/keyed_file.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/values/bound_value.h"
#include "standin/window/host_model.h"

namespace {

constexpr int kRecords = 300;

void declare(KeyedFile& file) {
    file.addField("name", BoundValue::makeString(8));
    file.addField("number", BoundValue::makeLong());
    file.addKey("byName", 0, true);
    file.addKey("byNumber", 1, false);
}

const std::string& folder() {
    static const std::string made = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lookup-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        return pattern;
    }();
    return made;
}

// The database as the import leaves it, made once.
const std::string& pristine() {
    static const std::string bytes = [] {
        const std::string path = folder() + "/pristine.db";
        std::filesystem::remove(path);
        KeyedFile file("people");
        declare(file);
        standin::createSqliteTable(file, path, "people", true);
        for (int i = 0; i < kRecords; ++i) {
            file.field(0).assignText(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i * 7919 % 1000));
            file.field(1).assignInteger((i * 37) % 101 - 50);
            file.appendBuffer();
        }
        file.finishFilling();
        file.close();
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// The place of the record the file is on, in the key's order.
std::pair<std::string, uint32_t> placeOf(KeyedFile& file, size_t key) {
    const FileKey& k = *file.keys[key];
    std::string sortKey;
    standin::sortKeyOfValue(file.field(k.field), k.nocase, file.schema().fields[k.field].width, sortKey);
    return {sortKey, file.currentRecord()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = pristine();
    if (size < 2) return 0;
    const uint8_t start = data[0];
    const uint8_t which = data[1];
    for (size_t i = 2; i + 2 < size; i += 3) {
        const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) * 7 % bytes.size();
        bytes[at] = static_cast<char>(data[i + 2]);
    }
    standin::resetHost();
    const std::string path = folder() + "/damaged.db";
    for (const char* beside : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + beside);
    std::ofstream(path, std::ios::binary) << bytes;

    KeyedFile file("people");
    declare(file);
    try {
        standin::openSqliteTable(file, path, "people");
    } catch (const std::exception&) {
        return 0;  // refused at the open: said so
    }
    if (file.open(0) != standin::kNoError) return 0;
    for (size_t key = 0; key < file.keys.size(); ++key) {
        for (const bool forward : {true, false}) {
            if (key == 0) {
                file.field(0).assignText(std::string(1, static_cast<char>('a' + start % 27)));
            } else {
                file.field(1).assignInteger(static_cast<int8_t>(start));
            }
            if (which % 2 == 1) file.field(0).assignText("");
            file.setKey(file.keys[key].get());
            std::pair<std::string, uint32_t> last;
            bool first = true;
            int presses = 0;
            for (;; ++presses) {
                int32_t got = 0;
                try {
                    got = forward ? file.next() : file.previous();
                } catch (const std::exception&) {
                    break;  // a failed read
                }
                if (got != standin::kNoError) break;
                if (presses > 4 * kRecords) abort();  // a walk that does not end
                std::pair<std::string, uint32_t> here = placeOf(file, key);
                if (!first && (forward ? !(last < here) : !(here < last))) abort();  // out of order
                // The form's Down and Up read the record it stands on again
                // by its number before each step: that read gives the record
                // asked for or fails, and the walk goes on from there.
                if (which & 2) {
                    const uint32_t record = here.second;
                    int32_t again = 0;
                    try {
                        again = file.reget(std::to_string(record));
                    } catch (const std::exception&) {
                        again = -1;
                    }
                    if (again == standin::kNoError) {
                        if (file.currentRecord() != record) abort();  // another record than the one asked for
                        here = placeOf(file, key);
                    }
                }
                last = here;
                first = false;
            }
        }
    }
    return 0;
}
