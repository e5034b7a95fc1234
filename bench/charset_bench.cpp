// A keystroke on a UTF-8 table against the same keystroke on a Windows-1252
// one, and the import of each against the stock sqlite3 shell: the
// languages lookup file (a 64-byte nocase key) at 10^6 rows and on up to a
// size given on the command line (`charset_bench 10000000` for 10^7), one
// CSV file imported twice, `--charset windows-1252` and `--charset utf-8`.
//
// Keystrokes are typed through the exported LOOKUPFIELD as a form types
// them, two kinds: ASCII keys (text and typed character ASCII; both sets
// hold the same bytes) and accented keys (the typed character, and maybe
// the text before it, above ASCII: one byte in Windows-1252, two in UTF-8,
// upper-cased through ICU's mapping in UTF-8). Each figure is the best of
// five rounds over 4096 keys, the two sets' rounds alternating so that
// neither gets the warmer machine. No figure is asserted; the summary gives
// the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/datasets.h"
#include "bench/sqlite_shell.h"
#include "bench/lookup_entry.h"
#include "exports/lookup.h"
#include "exports/process_state.h"
#include "sim/cli/command_line.h"
#include "sim/cli/scratch_folder.h"
#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"
#include "standin/window/host_model.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using standin::Charset;
constexpr size_t kTyped = 4096;
constexpr uint32_t kWidth = 64;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The text before the cursor and the character typed, in one set's bytes.
struct Typed {
    std::string prefix;
    std::string character;
};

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

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// ASCII keys: prefixes of keys and the character after, all ASCII.
std::vector<Typed> asciiKeys(const std::vector<std::string>& keys) {
    std::vector<Typed> typed;
    for (const TypedKey& t : makeTypedKeys(keys, kTyped * 4, 99)) {
        if (typed.size() == kTyped) break;
        if (ascii(t.prefix) && static_cast<uint8_t>(t.byte) < 0x80) typed.push_back({t.prefix, std::string(1, t.byte)});
    }
    return typed;
}

// Accented keys: a key's text up to a character above ASCII, that character
// typed (in Windows-1252 bytes).
std::vector<Typed> accentedKeys(const std::vector<std::string>& keys) {
    std::vector<Typed> candidates;
    for (const std::string& key : keys) {
        for (size_t at = 0; at < key.size(); ++at) {
            if (static_cast<uint8_t>(key[at]) < 0x80) continue;
            if (at > 0 && key[at - 1] == ' ') break;
            candidates.push_back({key.substr(0, at), key.substr(at, 1)});
            break;
        }
        if (candidates.size() >= 20000) break;
    }
    std::vector<Typed> typed;
    if (candidates.empty()) return typed;
    std::mt19937_64 random(7);
    while (typed.size() < kTyped) typed.push_back(candidates[random() % candidates.size()]);
    return typed;
}

std::vector<Typed> inUtf8(const std::vector<Typed>& typed) {
    std::vector<Typed> out;
    for (const Typed& t : typed) out.push_back({standin::windows1252ToUtf8(t.prefix), standin::windows1252ToUtf8(t.character)});
    return out;
}

// The lookup entry, a typed character at a time.
struct Entry : LookupEntry {
    explicit Entry(KeyedFile& file) : LookupEntry(file, kWidth) {}
    void type(const Typed& t) { LookupEntry::type(t.prefix, t.character); }
};

// A file of the table, opened in its set.
struct Table {
    Charset charset;
    std::unique_ptr<KeyedFile> file;
};

Table openTable(const std::string& db, Charset charset) {
    standin::setProcessCharset(charset);
    Table table{charset, std::make_unique<KeyedFile>("names")};
    table.file->addField("name", BoundValue::makeString(kWidth));
    table.file->addField("code", BoundValue::makeString(8));
    table.file->addKey("byname", 0, true);
    standin::openSqliteTable(*table.file, db, "names");
    return table;
}

// Microseconds a keystroke over all of `typed`: one round.
double keystrokeRound(Table& table, const std::vector<Typed>& typed, size_t& completed) {
    standin::setProcessCharset(table.charset);
    Entry entry(*table.file);
    const auto start = Clock::now();
    for (const Typed& t : typed) entry.type(t);
    const double us = seconds(start) * 1e6 / static_cast<double>(typed.size());
    completed += entry.shown().size();
    return us;
}

// How many of the keys complete to a record longer than what was typed:
// the same in both sets, or one of them is not finding what it should.
double completions(Table& table, const std::vector<Typed>& typed) {
    standin::setProcessCharset(table.charset);
    Entry entry(*table.file);
    size_t found = 0;
    for (const Typed& t : typed) {
        entry.type(t);
        const std::string shown = entry.shown();
        if (standin::clipped(shown).size() > t.prefix.size() + t.character.size()) ++found;
    }
    return static_cast<double>(found);
}

double import(const std::string& csv, const std::string& db, const char* charset) {
    for (const char* left : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(db + left);
    const auto start = Clock::now();
    std::ostringstream out, err;
    const int status = sim::runCommandLine({"import", csv, db, "names", "--key", "name:nocase", "--type",
                                            "name:string:64", "--type", "code:string:8", "--charset", charset},
                                           out, err);
    const double took = seconds(start);
    if (status != 0) {
        std::fprintf(stderr, "import failed: %s\n", err.str().c_str());
        return -1;
    }
    return took;
}

using Figures = std::map<std::string, double>;

Figures measure(size_t n) {
    Figures f;
    sim::ScratchFolder scratch;
    const std::string where = scratch.path();
    const std::string csv = where + "/names.csv";
    const std::string w1252 = where + "/w1252.db";
    const std::string utf8 = where + "/utf8.db";
    const std::vector<std::string> keys = makeKeys(Dataset::Languages, n);
    writeCsv(csv, keys);
    // At 10^7 one round each: the three take minutes.
    const int rounds = n <= 1000000 ? 3 : 1;
    for (int r = 0; r < rounds; ++r) {
        const double shell = shellImport(csv, where + "/plain.db");
        const double w = import(csv, w1252, "windows-1252");
        const double u = import(csv, utf8, "utf-8");
        if (r == 0 || shell < f["shell_import_s"]) f["shell_import_s"] = shell;
        if (r == 0 || w < f["import_w1252_s"]) f["import_w1252_s"] = w;
        if (r == 0 || u < f["import_utf8_s"]) f["import_utf8_s"] = u;
    }
    std::filesystem::remove(where + "/plain.db");

    const std::vector<Typed> plain = asciiKeys(keys);
    const std::vector<Typed> accented = accentedKeys(keys);
    const std::vector<Typed> plain8 = inUtf8(plain);
    const std::vector<Typed> accented8 = inUtf8(accented);
    f["ascii_keys"] = static_cast<double>(plain.size());
    f["accented_keys"] = static_cast<double>(accented.size());
    Table w = openTable(w1252, Charset::Windows1252);
    Table u = openTable(utf8, Charset::Utf8);
    size_t completed = 0;
    struct Pair {
        const char* name;
        const std::vector<Typed>* w;
        const std::vector<Typed>* u;
    };
    for (const Pair& pair : {Pair{"ascii", &plain, &plain8}, Pair{"accented", &accented, &accented8}}) {
        if (pair.w->empty()) continue;
        double bestW = 1e300, bestU = 1e300;
        for (int r = 0; r < 5; ++r) {
            bestW = std::min(bestW, keystrokeRound(w, *pair.w, completed));
            bestU = std::min(bestU, keystrokeRound(u, *pair.u, completed));
        }
        f[std::string(pair.name) + "_w1252_completed"] = completions(w, *pair.w);
        f[std::string(pair.name) + "_utf8_completed"] = completions(u, *pair.u);
        f[std::string(pair.name) + "_w1252_us"] = bestW;
        f[std::string(pair.name) + "_utf8_us"] = bestU;
    }
    if (completed == 0) f["nothing_completed"] = 1;
    standin::setProcessCharset(Charset::Windows1252);
    return f;
}

int run(size_t largest) {
    std::vector<size_t> sizes;
    for (size_t n = 1000000; n <= largest; n *= 10) sizes.push_back(n);
    if (sizes.empty()) sizes.push_back(largest);
    std::map<size_t, Figures> all;
    for (size_t n : sizes) {
        all[n] = measure(n);
        std::printf("%zu rows measured\n", n);
        std::fflush(stdout);
    }
    auto get = [&](size_t n, const char* name) {
        auto it = all[n].find(name);
        return it == all[n].end() ? -1.0 : it->second;
    };
    const char* rows[][2] = {
        {"shell_import_s", "floor: sqlite3 .import + index (s)"},
        {"import_w1252_s", "import, windows-1252 (s)"},
        {"import_utf8_s", "import, utf-8 (s)"},
        {"ascii_w1252_us", "keystroke, ASCII key, windows-1252 (us)"},
        {"ascii_utf8_us", "keystroke, ASCII key, utf-8 (us)"},
        {"accented_w1252_us", "keystroke, accented, windows-1252 (us)"},
        {"accented_utf8_us", "keystroke, accented, utf-8 (us)"},
        {"ascii_w1252_completed", "ASCII keys completed, windows-1252"},
        {"ascii_utf8_completed", "ASCII keys completed, utf-8"},
        {"accented_keys", "accented keys typed"},
        {"accented_w1252_completed", "accented keys completed, windows-1252"},
        {"accented_utf8_completed", "accented keys completed, utf-8"},
    };
    std::printf("\n%-42s", "languages, 64-byte nocase key, SQLite");
    for (size_t n : sizes) std::printf(" %10zu", n);
    std::printf("\n");
    for (const auto& row : rows) {
        std::printf("%-42s", row[1]);
        for (size_t n : sizes) std::printf(" %10.3f", get(n, row[0]));
        std::printf("\n");
    }
    auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
    std::printf("\n%-50s %10s %10s\n", "ratio", "measured", "target");
    for (size_t n : sizes) {
        const std::string at = " at " + std::to_string(n);
        const double ascii = ratio(get(n, "ascii_utf8_us"), get(n, "ascii_w1252_us"));
        std::printf("%-50s %10.3f %10.3f %8s\n", ("keystroke utf-8 / windows-1252, ASCII" + at).c_str(), ascii, 1.05,
                    ascii <= 1.05 ? "met" : "MISSED");
        std::printf("%-50s %10.3f %10s\n", ("keystroke utf-8 / windows-1252, accented" + at).c_str(),
                    ratio(get(n, "accented_utf8_us"), get(n, "accented_w1252_us")), "-");
        std::printf("%-50s %10.3f %10s\n", ("import utf-8 / sqlite3 .import + index" + at).c_str(),
                    ratio(get(n, "import_utf8_s"), get(n, "shell_import_s")), "-");
        std::printf("%-50s %10.3f %10s\n", ("import windows-1252 / sqlite3 .import + index" + at).c_str(),
                    ratio(get(n, "import_w1252_s"), get(n, "shell_import_s")), "-");
    }
    return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    size_t largest = 1000000;
    if (argc > 1) largest = static_cast<size_t>(std::strtod(argv[1], nullptr));
    return bench::run(std::max<size_t>(largest, 1000));
}
