// The two stores side by side, on lookup files of 10^3 rows up to a size
// given on the command line (10^6 unless told otherwise; `make bench
// STORE_BENCH_ROWS=10000000` for 10^7): a SQLite table made by the import,
// and the in-memory file a scenario's `load` fills.
//
// For the SQLite store: the import's time; the open (the file declared and
// opened, and the first keystroke with its reopen); a keystroke and a Down
// and Up step through the exported LOOKUPFIELD, against the floor of SQLite
// itself on the same database in the same run (one read transaction, one
// indexed >= seek through the C API, its row read); the process's resident
// memory. For the in-memory file: its load and a keystroke. Each
// measurement runs in a process of its own, so that resident memory is that
// size's.
//
// Beside the import, in the same run on the same CSV file, its floors: the
// stock sqlite3 shell's `.import` into a plain table (name TEXT, code TEXT)
// and `CREATE INDEX ... (name COLLATE NOCASE)`, journal and sync off, timed
// as a whole (best of three rounds each, alternating, up to 10^6 rows; one
// above); that database's size against the import's; and its own indexed
// `>=` seek (COLLATE NOCASE) against the same seek on the import's order
// column: what the layout costs a read.
// The same reads again on that plain table adopted in place (`lookup-sim
// adopt`), against the same floor on it, and the adoption's time; and on
// another copy adopted with its rollback journal kept.
// The three tables' reads take turns, three processes each, the best of
// each figure kept. No figure is asserted; the summary gives the ratios
// against the targets.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/datasets.h"
#include "bench/sqlite_shell.h"
#include "bench/lookup_entry.h"
#include "exports/lookup.h"
#include "exports/process_state.h"
#include "sim/cli/command_line.h"
#include "front/core/pick_list_model.h"
#include "engine/form.h"
#include "sim/scenario/scenario_parser.h"
#include "sim/cli/scratch_folder.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/sort_key.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kTyped = 4096;
constexpr uint32_t kWidth = 64;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

void writeCsv(const std::string& path, const std::vector<std::string>& keys) {
    std::ofstream out(path, std::ios::binary);
    out << "name,code\n";
    std::string utf8;
    for (size_t i = 0; i < keys.size(); ++i) {
        standin::windows1252ToUtf8(keys[i], utf8);
        std::string quoted = "\"";
        for (char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        out << quoted << "\"," << i << '\n';
    }
}

// The lookup entry, a typed key at a time.
struct Entry : LookupEntry {
    explicit Entry(KeyedFile& file) : LookupEntry(file, kWidth) {}
    void type(const TypedKey& t) { LookupEntry::type(t.prefix, std::string_view(&t.byte, 1)); }
};

void declare(KeyedFile& file) {
    file.addField("name", BoundValue::makeString(kWidth));
    file.addField("code", BoundValue::makeString(8));
    file.addKey("byname", 0, true);
}

// Microseconds an operation: the best of three rounds over all `typed`.
template <typename Operation>
double microseconds(const std::vector<TypedKey>& typed, Operation&& operation) {
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        for (const TypedKey& t : typed) operation(t);
        best = std::min(best, seconds(start) * 1e6 / static_cast<double>(typed.size()));
    }
    return best;
}

using Figures = std::map<std::string, double>;

// A measuring process prints each figure as soon as it has it, so that what
// it measured is not lost to whatever goes wrong after; the run that started
// it reads them all. These are the ones printed so far.
std::set<std::string> printedFigures;

void print(const Figures& f, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const auto found = f.find(name);
        if (found == f.end() || !printedFigures.insert(name).second) continue;
        std::printf("%s %.6f\n", name, found->second);
    }
    std::fflush(stdout);
}

Figures measureSqlite(const std::string& db, const std::vector<TypedKey>& typed) {
    Figures f;
    // The first open of the process, and the best of five after it.
    for (int round = 0; round < 6; ++round) {
        const auto opening = Clock::now();
        KeyedFile file("names");
        declare(file);
        standin::openSqliteTable(file, db, "names");
        Entry entry(file);
        entry.type(typed.front());
        const double ms = seconds(opening) * 1e3;
        if (round == 0) f["first_open_ms"] = ms;
        if (round == 1 || ms < f["open_ms"]) f["open_ms"] = ms;
    }
    print(f, {"first_open_ms", "open_ms"});
    KeyedFile file("names");
    declare(file);
    standin::openSqliteTable(file, db, "names");
    Entry entry(file);
    f["key_us"] = microseconds(typed, [&](const TypedKey& t) { entry.type(t); });
    entry.type(typed.front());
    f["down_us"] = microseconds(typed, [&](const TypedKey&) { entry.press(standin::NamedKey::Down); });
    f["up_us"] = microseconds(typed, [&](const TypedKey&) { entry.press(standin::NamedKey::Up); });
    print(f, {"key_us", "down_us", "up_us"});

    // SQLite's own floor on the same database: one indexed >= seek in a
    // read transaction of its own, the row's columns read.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* seek = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT _record, name, code FROM names WHERE _sortnc_name >= ?1 "
                       "ORDER BY _sortnc_name, _record LIMIT 1",
                       -1, &seek, nullptr);
    std::vector<std::string> bounds;
    for (const TypedKey& t : typed) {
        bounds.push_back(standin::storedSortKey(standin::ValueType::String,
                                                standin::sortKeyOfPrefix(t.prefix + t.byte, true, kWidth)));
    }
    size_t i = 0;
    size_t found = 0;
    f["floor_us"] = microseconds(typed, [&](const TypedKey&) {
        const std::string& bound = bounds[i++ % bounds.size()];
        sqlite3_bind_blob(seek, 1, bound.data(), static_cast<int>(bound.size()), SQLITE_STATIC);
        if (sqlite3_step(seek) == SQLITE_ROW) {
            found += static_cast<size_t>(sqlite3_column_bytes(seek, 1)) + static_cast<size_t>(sqlite3_column_int64(seek, 0));
            found += static_cast<size_t>(sqlite3_column_bytes(seek, 2));
        }
        sqlite3_reset(seek);
    });
    sqlite3_finalize(seek);
    seek = nullptr;
    if (found == 0) f["floor_us"] = -1;
    print(f, {"floor_us"});

    // The pick list opening over the table, as a front end opens it: the
    // rows around the entry's record, and the record count for its footer.
    // The first of the process, and the best of five after it; beside it
    // what counting the table's rows costs, which the footer cost before
    // the count was kept.
    for (int round = 0; round < 6; ++round) {
        file.idle();
        const auto opening = Clock::now();
        front::PickListModel list(file, file.keys[0].get(), typed[static_cast<size_t>(round) * 7].prefix, 20);
        const std::optional<uint32_t> count = list.recordCount();
        const double ms = seconds(opening) * 1e3;
        if (!count || *count == 0 || list.empty()) f["pick_open_ms"] = -1;
        if (round == 0) f["pick_first_open_ms"] = ms;
        if (round == 1 || ms < f["pick_open_ms"]) f["pick_open_ms"] = ms;
    }
    file.idle();
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM names", -1, &count, nullptr);
    const auto counting = Clock::now();
    sqlite3_step(count);
    f["count_scan_ms"] = seconds(counting) * 1e3;
    sqlite3_finalize(count);
    sqlite3_close(raw);
    raw = nullptr;
    f["rss_MiB"] = residentMiB();
    print(f, {"pick_first_open_ms", "pick_open_ms", "count_scan_ms", "rss_MiB"});

    // The same seek on the plain table the shell made, through its index.
    const std::string plain = (std::filesystem::path(db).parent_path() / "plain.db").string();
    if (std::filesystem::exists(plain) && sqlite3_open_v2(plain.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(raw,
                           "SELECT rowid, name, code FROM names WHERE name >= ?1 COLLATE NOCASE "
                           "ORDER BY name COLLATE NOCASE LIMIT 1",
                           -1, &seek, nullptr) == SQLITE_OK) {
        std::vector<std::string> texts;
        for (const TypedKey& t : typed) texts.push_back(standin::windows1252ToUtf8(t.prefix + t.byte));
        i = 0;
        found = 0;
        f["plain_floor_us"] = microseconds(typed, [&](const TypedKey&) {
            const std::string& text = texts[i++ % texts.size()];
            sqlite3_bind_text(seek, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            if (sqlite3_step(seek) == SQLITE_ROW) {
                found += static_cast<size_t>(sqlite3_column_bytes(seek, 1)) + static_cast<size_t>(sqlite3_column_int64(seek, 0));
                found += static_cast<size_t>(sqlite3_column_bytes(seek, 2));
            }
            sqlite3_reset(seek);
        });
        if (found == 0) f["plain_floor_us"] = -1;
        print(f, {"plain_floor_us"});
    }
    // Both null unless the plain table was there to open.
    sqlite3_finalize(seek);
    sqlite3_close(raw);
    return f;
}

Figures measureMemory(const std::string& folder, const std::vector<TypedKey>& typed) {
    Figures f;
    const std::string path = folder + "/load.scenario";
    const std::string content =
        "file names\nfield name string 64\nfield code string 8\nkey byname name nocase\nload \"names.csv\"\n";
    std::ofstream(path) << content;
    const auto loading = Clock::now();
    sim::Scenario scenario = sim::parseScenario(path, content);
    standin::resetHost();
    engine::Form form(scenario);
    KeyedFile& file = form.file(0);
    standin::StoreRow first = file.makeRow();
    file.browseEnd(file.keys.front().get(), false, first);  // the index, built by the first read
    f["mem_load_s"] = seconds(loading);
    f["mem_rss_MiB"] = residentMiB();
    Entry entry(file);
    f["mem_key_us"] = microseconds(typed, [&](const TypedKey& t) { entry.type(t); });
    return f;
}

// The floor of loading into memory: reading the same CSV file whole and
// sorting its keys (the first column, in the nocase key's order), nothing
// more. Its own process, so that its resident memory is its own.
Figures measureMemoryFloor(const std::string& folder) {
    Figures f;
    const auto loading = Clock::now();
    std::ifstream in(folder + "/names.csv", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each key as a view into the file as read; the few with a doubled
    // quote unescaped beside it.
    std::vector<std::string_view> keys;
    keys.reserve(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')));
    std::deque<std::string> unescaped;
    const char* const data = content.data();
    size_t at = content.find('\n') + 1;  // past the header
    while (at < content.size()) {
        // writeCsv quotes every name: "...",code
        size_t close = at + 1;
        bool doubled = false;
        while (true) {
            const void* quote = std::memchr(data + close, '"', content.size() - close);
            close = quote == nullptr ? content.size() : static_cast<const char*>(quote) - data;
            if (close + 1 < content.size() && data[close + 1] == '"') {
                doubled = true;
                close += 2;
                continue;
            }
            break;
        }
        std::string_view key(data + at + 1, close - at - 1);
        if (doubled) {
            std::string plain;
            for (size_t i = 0; i < key.size(); ++i) {
                plain += key[i];
                if (key[i] == '"') ++i;
            }
            key = unescaped.emplace_back(std::move(plain));
        }
        keys.push_back(key);
        const void* end = std::memchr(data + close, '\n', content.size() - close);
        at = end == nullptr ? content.size() : static_cast<const char*>(end) - data + 1;
    }
    std::array<uint8_t, 256> upper{};
    for (int c = 0; c < 256; ++c) upper[c] = standin::upperByte(static_cast<uint8_t>(c));
    std::sort(keys.begin(), keys.end(), [&](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return upper[static_cast<uint8_t>(x)] < upper[static_cast<uint8_t>(y)];
        });
    });
    f["floor_load_s"] = seconds(loading);
    f["floor_rss_MiB"] = residentMiB();
    f["floor_keys"] = static_cast<double>(keys.size());
    return f;
}

std::string executable;  // this program, run again for each measurement

void writeTyped(const std::string& path, const std::vector<TypedKey>& typed) {
    std::ofstream out(path, std::ios::binary);
    for (const TypedKey& t : typed) out << t.prefix.size() << ' ' << t.prefix << t.byte;
}

std::vector<TypedKey> readTyped(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<TypedKey> typed;
    size_t length;
    while (in >> length) {
        in.get();
        TypedKey t;
        t.prefix.resize(length);
        in.read(t.prefix.data(), static_cast<std::streamsize>(length));
        t.byte = static_cast<char>(in.get());
        typed.push_back(t);
    }
    return typed;
}

// Runs this program again as `MODE WHERE TYPED`, so that each measurement
// starts from a process of its own (its resident memory is its own), and
// reads the figures it prints.
Figures measured(const std::string& mode, const std::string& where, const std::string& typed) {
    const std::string command = "'" + executable + "' " + mode + " '" + where + "' '" + typed + "'";
    Figures f;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char name[64];
        double value;
        while (std::fscanf(pipe, "%63s %lf", name, &value) == 2) f[name] = value;
        pclose(pipe);
    }
    return f;
}

int measureAndPrint(const std::string& mode, const std::string& where, const std::string& typedPath) {
    const std::vector<TypedKey> typed = readTyped(typedPath);
    const Figures f = mode == "--sqlite"         ? measureSqlite(where, typed)
                      : mode == "--memory-floor" ? measureMemoryFloor(where)
                                                 : measureMemory(where, typed);
    for (const auto& [name, value] : f) {
        if (!printedFigures.contains(name)) std::printf("%s %.6f\n", name.c_str(), value);
    }
    return 0;
}

int run(size_t largest) {
    std::vector<size_t> sizes;
    for (size_t n = 1000; n <= largest; n *= 10) sizes.push_back(n);
    std::map<size_t, Figures> all;
    // STORE_BENCH_KEEP=FOLDER keeps each size's files in FOLDER/N and, where
    // a finished import is there already, measures the reads on it without
    // making it again (the import's rows then say -1): at 10^7 the import
    // and its floors take minutes, the reads seconds.
    const char* keep = std::getenv("STORE_BENCH_KEEP");
    for (size_t n : sizes) {
        std::optional<sim::ScratchFolder> scratch;
        std::string where;
        if (keep != nullptr && *keep != '\0') {
            where = std::string(keep) + "/" + std::to_string(n);
            std::filesystem::create_directories(where);
        } else {
            where = scratch.emplace().path();
        }
        const std::string csv = where + "/names.csv";
        const std::string typed = where + "/typed";
        const std::string db = where + "/names.db";
        const std::string plain = where + "/plain.db";
        const std::string finished = where + "/finished";  // written once all of the above is made
        Figures& f = all[n];
        const bool reuse = !scratch && std::filesystem::exists(finished);
        if (!reuse) {
            std::filesystem::remove(finished);
            const std::vector<std::string> keys = makeKeys(Dataset::Languages, n);
            writeTyped(typed, makeTypedKeys(keys, kTyped, 99));
            writeCsv(csv, keys);
        }
        const int rounds = reuse ? 0 : n <= 1000000 ? 3 : 1;
        for (int round = 0; round < rounds; ++round) {
            const double floor = shellImport(csv, plain);
            if (round == 0 || floor < f["shell_import_s"]) f["shell_import_s"] = floor;
            for (const char* left : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(db + left);
            const auto importing = Clock::now();
            std::ostringstream out, err;
            const int status = sim::runCommandLine({"import", csv, db, "names", "--key", "name:nocase", "--type",
                                                    "name:string:64", "--type", "code:string:8"},
                                                   out, err);
            const double took = seconds(importing);
            if (status != 0) {
                std::fprintf(stderr, "import failed: %s\n", err.str().c_str());
                return 1;
            }
            if (round == 0 || took < f["import_s"]) f["import_s"] = took;
        }
        if (!scratch && !reuse) std::ofstream(finished) << "made\n";
        f["db_MiB"] = static_cast<double>(std::filesystem::file_size(db)) / (1 << 20);
        std::error_code noPlain;
        const auto plainSize = std::filesystem::file_size(plain, noPlain);
        f["plain_MiB"] = noPlain ? -1.0 : static_cast<double>(plainSize) / (1 << 20);
        if (std::getenv("WAL")) {
            sqlite3* w = nullptr;
            sqlite3_open(db.c_str(), &w);
            sqlite3_exec(w, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_close(w);
        }
        // The shell's plain table adopted in place (lookup-sim adopt): the
        // same reads on a table an application made, against the same
        // floor on it; once as adopt leaves it (in the write-ahead log, as
        // an import's database is), once with the shell's rollback journal
        // kept (--keep-journal-mode), which costs each read transaction a
        // lock of the file.
        std::vector<std::pair<std::string, std::string>> tables{{"", db}};  // figure prefix, database
        for (const bool keepJournal : {false, true}) {
            if (!std::filesystem::exists(plain)) break;
            const std::string adopted = where + (keepJournal ? "/adopted_journal.db" : "/adopted.db");
            const std::string prefix = keepJournal ? "journal_" : "adopted_";
            std::filesystem::copy_file(plain, adopted, std::filesystem::copy_options::overwrite_existing);
            const auto adopting = Clock::now();
            std::ostringstream out, err;
            std::vector<std::string> args{"adopt", adopted, "names", "--key", "name:nocase", "--type",
                                          "name:string:64", "--type", "code:string:8"};
            if (keepJournal) args.push_back("--keep-journal-mode");
            const int status = sim::runCommandLine(args, out, err);
            f[prefix + "adopt_s"] = seconds(adopting);
            if (status != 0) {
                std::fprintf(stderr, "adopt failed: %s\n", err.str().c_str());
                f[prefix + "adopt_s"] = -1;
            } else {
                tables.push_back({prefix, adopted});
            }
        }
        // The tables' reads in turn, three rounds of a process each, the
        // best of each figure kept: a change in the machine's load falls on
        // all of them alike.
        for (int round = 0; round < 3; ++round) {
            for (const auto& [prefix, database] : tables) {
                for (const auto& [name, value] : measured("--sqlite", database, typed)) {
                    const auto known = f.find(prefix + name);
                    f[prefix + name] = known == f.end() ? value : std::min(known->second, value);
                }
            }
        }
        for (const auto& [name, value] : measured("--memory", where, typed)) f[name] = value;
        for (const auto& [name, value] : measured("--memory-floor", where, typed)) f[name] = value;
        std::printf("%zu rows measured\n", n);
    }

    auto get = [&](size_t n, const char* name) {
        auto it = all[n].find(name);
        return it == all[n].end() ? -1.0 : it->second;
    };
    const char* rows[][2] = {
        {"import_s", "import (s)"},
        {"shell_import_s", "floor: sqlite3 .import + index (s)"},
        {"db_MiB", "database size (MiB)"},
        {"plain_MiB", "floor: plain table + index (MiB)"},
        {"first_open_ms", "SQLite: first open + keystroke (ms)"},
        {"open_ms", "SQLite: open + first keystroke (ms)"},
        {"floor_us", "SQLite floor: one >= seek (us)"},
        {"plain_floor_us", "plain table: one >= seek (us)"},
        {"key_us", "SQLite: keystroke (us)"},
        {"down_us", "SQLite: Down (us)"},
        {"up_us", "SQLite: Up (us)"},
        {"rss_MiB", "SQLite: resident memory (MiB)"},
        {"pick_first_open_ms", "SQLite: pick list, first open (ms)"},
        {"pick_open_ms", "SQLite: pick list open + count (ms)"},
        {"count_scan_ms", "SQLite: count(*) of the table (ms)"},
        {"adopted_adopt_s", "adopt the plain table in place (s)"},
        {"adopted_floor_us", "adopted floor: one >= seek (us)"},
        {"adopted_key_us", "adopted: keystroke (us)"},
        {"adopted_down_us", "adopted: Down (us)"},
        {"adopted_up_us", "adopted: Up (us)"},
        {"adopted_open_ms", "adopted: open + first keystroke (ms)"},
        {"journal_floor_us", "adopted, journal kept: floor (us)"},
        {"journal_key_us", "adopted, journal kept: keystroke (us)"},
        {"journal_down_us", "adopted, journal kept: Down (us)"},
        {"journal_up_us", "adopted, journal kept: Up (us)"},
        {"mem_load_s", "memory: load (s)"},
        {"mem_key_us", "memory: keystroke (us)"},
        {"mem_rss_MiB", "memory: resident memory (MiB)"},
        {"floor_load_s", "floor: read CSV, sort keys (s)"},
        {"floor_rss_MiB", "floor: resident memory (MiB)"},
    };
    std::printf("\n%-38s", "languages, 64-byte nocase key");
    for (size_t n : sizes) std::printf(" %10zu", n);
    std::printf("\n");
    for (const auto& row : rows) {
        std::printf("%-38s", row[1]);
        for (size_t n : sizes) std::printf(" %10.3f", get(n, row[0]));
        std::printf("\n");
    }
    const size_t small = sizes.front();
    const size_t big = sizes.back();
    auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    const double stepBig = std::max(get(big, "down_us"), get(big, "up_us"));
    const double stepSmall = std::max(get(small, "down_us"), get(small, "up_us"));
    struct Target {
        std::string what;
        double measured;
        double limit;
    };
    const Target targets[] = {
        {"open + first keystroke at " + std::to_string(big) + " (ms)", get(big, "open_ms"), 1.0},
        {"keystroke / floor at " + std::to_string(big), ratio(get(big, "key_us"), get(big, "floor_us")), 1.5},
        {"step / floor at " + std::to_string(big), ratio(stepBig, get(big, "floor_us")), 1.5},
        {"keystroke " + std::to_string(big) + " / " + std::to_string(small), ratio(get(big, "key_us"), get(small, "key_us")), 2.0},
        {"step " + std::to_string(big) + " / " + std::to_string(small), ratio(stepBig, stepSmall), 2.0},
        {"resident memory " + std::to_string(big) + " - " + std::to_string(small) + " (MiB)",
         get(big, "rss_MiB") - get(small, "rss_MiB"), 16.0},
        {"pick list open + count at " + std::to_string(big) + " (ms)", get(big, "pick_open_ms"), 20.0},
        {"memory load / floor at " + std::to_string(big), ratio(get(big, "mem_load_s"), get(big, "floor_load_s")), -1},
        {"memory load resident / floor's at " + std::to_string(big),
         ratio(get(big, "mem_rss_MiB"), get(big, "floor_rss_MiB")), -1},
        {"import of " + std::to_string(big) + " rows (s)", get(big, "import_s"), big >= 10000000 ? 60.0 : 6.0 * big / 1e6},
        {"import / sqlite3 .import + index at " + std::to_string(big), ratio(get(big, "import_s"), get(big, "shell_import_s")), 1.2},
        {"database / plain table + index at " + std::to_string(big), ratio(get(big, "db_MiB"), get(big, "plain_MiB")), 1.5},
        {"order column seek / plain seek at " + std::to_string(big), ratio(get(big, "floor_us"), get(big, "plain_floor_us")), 1.2},
        {"adopted keystroke / its floor at " + std::to_string(big), ratio(get(big, "adopted_key_us"), get(big, "adopted_floor_us")), 1.5},
        {"adopted keystroke / imported's at " + std::to_string(big), ratio(get(big, "adopted_key_us"), get(big, "key_us")), 1.05},
        {"adopted step / imported's at " + std::to_string(big),
         ratio(std::max(get(big, "adopted_down_us"), get(big, "adopted_up_us")), stepBig), -1},
        {"adopted keystroke / imported's floor at " + std::to_string(big),
         ratio(get(big, "adopted_key_us"), get(big, "floor_us")), -1},
        {"adopted, journal kept: keystroke / imported's at " + std::to_string(big),
         ratio(get(big, "journal_key_us"), get(big, "key_us")), -1},
    };
    std::printf("\n%-50s %10s %10s\n", "target", "measured", "limit");
    for (const Target& t : targets) {
        if (t.limit < 0) {  // a ratio reported, with no limit set
            std::printf("%-50s %10.3f %10s\n", t.what.c_str(), t.measured, "-");
            continue;
        }
        std::printf("%-50s %10.3f %10.3f %8s\n", t.what.c_str(), t.measured, t.limit,
                    t.measured <= t.limit ? "met" : "MISSED");
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    bench::executable = std::filesystem::canonical("/proc/self/exe").string();
    if (argc == 4) return bench::measureAndPrint(argv[1], argv[2], argv[3]);
    size_t largest = 1000000;
    if (argc > 1) largest = static_cast<size_t>(std::strtod(argv[1], nullptr));
    return bench::run(std::max<size_t>(largest, 1000));
}
