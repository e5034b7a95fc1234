// The cost of a keystroke and of a step in a lookup field, against the floor
// of one binary search over the same keys, with the heap allocations each
// makes, and the cost of loading a big CSV file into a scenario's form.
// Prints a summary of the figures the library is held to after the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/datasets.h"
#include "exports/lookup.h"
#include "exports/process_state.h"
#include "engine/form.h"
#include "sim/scenario/scenario_parser.h"
#include "standin/values/charset.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"

namespace bench {
namespace {

constexpr size_t kSizes[] = {1000, 10000, 100000, 1000000};
constexpr Dataset kDatasets[] = {Dataset::Synthetic, Dataset::Languages};
constexpr size_t kTypedKeyCount = 4096;
constexpr int16_t kEntry = 1;
constexpr uint32_t kStepByKeyValue = 0x200;

// A form of one lookup entry on a keyed file of names with a code each; the
// code is the related field.
class LookupForm {
  public:
    LookupForm(Dataset dataset, size_t size) : dataset_(dataset), size_(size) {
        const DatasetShape shape = shapeOf(dataset);
        standin::resetHost();
        lookup::processLookupState() = lookup::LookupState{};
        InitLookup(0);

        std::vector<std::string> keys = makeKeys(dataset, size);
        file_ = std::make_unique<KeyedFile>("names");
        nameField_ = file_->addField("name", BoundValue::makeString(shape.width));
        codeField_ = file_->addField("code", BoundValue::makeString(8));
        key_ = file_->addKey("byname", nameField_, shape.nocase);
        for (size_t i = 0; i < keys.size(); ++i) {
            file_->field(nameField_).assignText(keys[i]);
            file_->field(codeField_).assignInteger(static_cast<int64_t>(i));
            file_->appendBuffer();
        }
        file_->clearBuffer();
        // The index is built by the first read, once, before anything is timed.
        standin::StoreRow first = file_->makeRow();
        file_->browseEnd(key_, false, first);

        entryValue_ = BoundValue::makeString(shape.width);
        codeValue_ = BoundValue::makeString(8);
        standin::Control& entry = standin::host().addEntry(kEntry, &entryValue_);
        entry.onEvent = [this](int32_t, int32_t) {
            LOOKUPFIELD(&entryValue_, &file_->field(nameField_), &file_->field(codeField_), file_.get(), key_,
                        &codeValue_, nullptr, 0, &options_, nullptr);
        };
        standin::host().moveFocus(kEntry);
        standin::host().settle();

        typed_ = makeTypedKeys(keys, kTypedKeyCount, 99);
        sorted_ = std::move(keys);
        std::sort(sorted_.begin(), sorted_.end(), KeyLess{shape.nocase});
    }
    ~LookupForm() { standin::resetHost(); }

    Dataset dataset() const { return dataset_; }
    size_t size() const { return size_; }
    bool nocase() const { return shapeOf(dataset_).nocase; }
    const std::vector<TypedKey>& typed() const { return typed_; }
    const std::vector<std::string>& sorted() const { return sorted_; }
    void setOptions(uint32_t options) { options_ = options; }

    // The entry shows `prefix` with the cursor after it and nothing selected,
    // as if the user had just typed it. No heap work once the screen text's
    // buffer has grown to the longest key.
    void showTyped(const std::string& prefix) {
        standin::Control* entry = standin::host().control(kEntry);
        entry->screen.assign(prefix);
        entry->selStart = static_cast<int64_t>(prefix.size()) + 1;
        entry->selEnd = static_cast<int64_t>(prefix.size());
    }
    std::string shown() { return standin::host().control(kEntry)->screen; }

    // The order the floor's keys are kept in: the key's own.
    struct KeyLess {
        bool nocase;
        bool operator()(const std::string& a, const std::string& b) const {
            if (!nocase) return a < b;
            static const std::array<uint8_t, 256> upper = [] {
                std::array<uint8_t, 256> t{};
                for (int c = 0; c < 256; ++c) t[c] = standin::upperByte(static_cast<uint8_t>(c));
                return t;
            }();
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return upper[static_cast<uint8_t>(x)] < upper[static_cast<uint8_t>(y)];
                });
        }
    };

  private:
    Dataset dataset_;
    size_t size_;
    std::unique_ptr<KeyedFile> file_;
    size_t nameField_ = 0;
    size_t codeField_ = 0;
    FileKey* key_ = nullptr;
    BoundValue entryValue_;
    BoundValue codeValue_;
    uint32_t options_ = 0;
    std::vector<TypedKey> typed_;
    std::vector<std::string> sorted_;
};

// One form at a time: the benchmarks of a dataset and size run one after
// the other, and a million-record form is rebuilt only when they change.
LookupForm& formFor(Dataset dataset, size_t size) {
    static std::unique_ptr<LookupForm> current;
    if (!current || current->dataset() != dataset || current->size() != size) {
        current.reset();
        current = std::make_unique<LookupForm>(dataset, size);
    }
    return *current;
}

void reportAllocations(benchmark::State& state, uint64_t before) {
    const uint64_t made = heapCounts().allocations - before;
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

// Event 2 with one typed byte: the runtime edits the entry and calls the
// lookup entry's handler, which calls LOOKUPFIELD; the library searches the
// file and completes the entry. Each keystroke starts from another typed
// prefix, so every one is a fresh search at another place of the file.
void keystroke(benchmark::State& state, Dataset dataset, size_t size) {
    LookupForm& form = formFor(dataset, size);
    form.setOptions(0);
    const std::vector<TypedKey>& typed = form.typed();
    standin::Host& host = standin::host();
    // Once round, so that every buffer has grown to what the keys need.
    for (const TypedKey& t : typed) {
        form.showTyped(t.prefix);
        host.typeByte(static_cast<uint8_t>(t.byte));
        host.settle();
    }
    size_t i = 0;
    const uint64_t before = heapCounts().allocations;
    for (auto _ : state) {
        const TypedKey& t = typed[i++ % typed.size()];
        form.showTyped(t.prefix);
        host.typeByte(static_cast<uint8_t>(t.byte));
        host.settle();
    }
    reportAllocations(state, before);
    benchmark::DoNotOptimize(form.shown());
}

// Up or Down, from record to record: by position (the record the file stands
// on is found again and the step moves on from it) or by key value (the key's
// last character is raised or lowered and the file reopened there).
void step(benchmark::State& state, Dataset dataset, size_t size, bool down, bool byKeyValue) {
    LookupForm& form = formFor(dataset, size);
    form.setOptions(byKeyValue ? kStepByKeyValue : 0);
    standin::Host& host = standin::host();
    const TypedKey& start = form.typed().front();
    form.showTyped(start.prefix);
    host.typeByte(static_cast<uint8_t>(start.byte));
    host.settle();
    const standin::NamedKey key = down ? standin::NamedKey::Down : standin::NamedKey::Up;
    for (int warm = 0; warm < 64; ++warm) {
        host.pressKey(key);
        host.settle();
    }
    const uint64_t before = heapCounts().allocations;
    for (auto _ : state) {
        host.pressKey(key);
        host.settle();
    }
    reportAllocations(state, before);
    benchmark::DoNotOptimize(form.shown());
}

// What any ordered in-memory lookup pays at least: one binary search for the
// typed text over the keys, sorted in the key's order.
void floorSearch(benchmark::State& state, Dataset dataset, size_t size) {
    LookupForm& form = formFor(dataset, size);
    std::vector<std::string> queries;
    for (const TypedKey& t : form.typed()) queries.push_back(t.prefix + t.byte);
    const std::vector<std::string>& sorted = form.sorted();
    const LookupForm::KeyLess less{form.nocase()};
    size_t i = 0;
    for (auto _ : state) {
        const std::string& q = queries[i++ % queries.size()];
        auto at = std::lower_bound(sorted.begin(), sorted.end(), q, less);
        benchmark::DoNotOptimize(at);
    }
}

// --- loading -----------------------------------------------------------------

constexpr size_t kLoadRecords = 1000000;

std::filesystem::path writeLoadScenario() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lookup-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path csv = folder / "languages.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << "name,code\n";
        // The names are stored in Windows-1252 but a CSV file is UTF-8: keep
        // to ASCII by replacing what lies above.
        const std::vector<std::string> keys = makeKeys(Dataset::Languages, kLoadRecords);
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string name = keys[i];
            for (char& c : name) {
                if (static_cast<uint8_t>(c) > 0x7E) c = '?';
            }
            out << '"' << name << "\"," << i << '\n';
        }
    }
    const std::filesystem::path scenario = folder / "load.scenario";
    std::ofstream(scenario) << "file languages\n"
                               "field name string 64\n"
                               "field code string 8\n"
                               "key byname name nocase\n"
                               "load \"languages.csv\"\n";
    return scenario;
}

long maxResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The scenario's `load`: the CSV file read, parsed and converted by the
// scenario parser, then the form built from the scenario (the records added
// to the keyed file) and the key's index built. Peak heap beyond the records'
// own bytes, per record.
void loadCsv(benchmark::State& state) {
    const std::filesystem::path path = writeLoadScenario();
    std::string content;
    {
        std::ifstream in(path, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const uint64_t recordBytes = kLoadRecords * (64 + 8);
    double parseSeconds = 0, buildSeconds = 0, indexSeconds = 0, peakOverhead = 0, keptOverhead = 0;
    long rssBefore = maxResidentKiB();
    for (auto _ : state) {
        standin::resetHost();
        const size_t baseline = heapCounts().liveBytes;
        resetHeapPeak();
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        {
            sim::Scenario scenario = sim::parseScenario(path.string(), content);
            const auto t1 = Clock::now();
            engine::Form form(scenario);
            const auto t2 = Clock::now();
            KeyedFile& file = form.file(0);
            standin::StoreRow first = file.makeRow();
            file.browseEnd(file.keys.front().get(), false, first);  // builds the index
            const auto t3 = Clock::now();
            if (file.recordCount() != kLoadRecords) state.SkipWithError("records missing");
            parseSeconds = std::chrono::duration<double>(t1 - t0).count();
            buildSeconds = std::chrono::duration<double>(t2 - t1).count();
            indexSeconds = std::chrono::duration<double>(t3 - t2).count();
            // What the form keeps once the scenario text is gone is measured
            // with the scenario still alive; take off what it holds.
            keptOverhead = static_cast<double>(heapCounts().liveBytes - baseline) - static_cast<double>(recordBytes);
        }
        peakOverhead = static_cast<double>(heapCounts().peakBytes - baseline) - static_cast<double>(recordBytes);
    }
    const double n = kLoadRecords;
    state.counters["parse_s"] = parseSeconds;
    state.counters["build_s"] = buildSeconds;
    state.counters["index_s"] = indexSeconds;
    state.counters["total_s"] = parseSeconds + buildSeconds + indexSeconds;
    state.counters["peak_overhead_B_per_record"] = peakOverhead / n;
    state.counters["live_overhead_B_per_record"] = keptOverhead / n;
    state.counters["maxrss_delta_B_per_record"] =
        static_cast<double>(maxResidentKiB() - rssBefore) * 1024.0 / n - (64 + 8);
    std::filesystem::remove_all(path.parent_path());
}

// --- the summary ---------------------------------------------------------------

struct Figure {
    double ns = 0;
    std::map<std::string, double> counters;
};

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            Figure f;
            f.ns = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
            figures[run.run_name.function_name] = f;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Figure> figures;
};

std::string nameOf(const char* what, Dataset dataset, size_t size) {
    return std::string(what) + "/" + shapeOf(dataset).name + "/" + std::to_string(size);
}

void printSummary(const std::map<std::string, Figure>& figures) {
    auto ns = [&](const std::string& name) {
        auto it = figures.find(name);
        return it == figures.end() ? -1.0 : it->second.ns;
    };
    auto counter = [&](const std::string& name, const char* c) {
        auto it = figures.find(name);
        if (it == figures.end()) return -1.0;
        auto jt = it->second.counters.find(c);
        return jt == it->second.counters.end() ? -1.0 : jt->second;
    };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };

    std::printf("\n%-34s %12s %12s %12s %12s %12s\n", "ns per operation", "1e3", "1e4", "1e5", "1e6", "allocs/op");
    const char* kinds[] = {"floor", "keystroke", "down", "up", "down_by_value", "up_by_value"};
    for (Dataset d : kDatasets) {
        for (const char* kind : kinds) {
            std::printf("%-34s", (std::string(kind) + " " + shapeOf(d).name).c_str());
            double allocs = 0;
            for (size_t size : kSizes) {
                std::printf(" %12.1f", ns(nameOf(kind, d, size)));
                allocs = std::max(allocs, counter(nameOf(kind, d, size), "allocs"));
            }
            if (std::string(kind) == "floor") {
                std::printf(" %12s\n", "-");
            } else {
                std::printf(" %12g\n", allocs);
            }
        }
    }

    std::printf("\n%-58s %10s %10s %8s\n", "target", "measured", "limit", "");
    auto row = [&](const std::string& what, double measured, double limit, bool met) {
        if (measured < 0 || std::isnan(measured)) {
            std::printf("%-58s %10s %10.3f %8s\n", what.c_str(), "not run", limit, "");
            return;
        }
        std::printf("%-58s %10.3f %10.3f %8s\n", what.c_str(), measured, limit, verdict(met));
    };
    for (Dataset d : kDatasets) {
        const std::string set = shapeOf(d).name;
        const double key6 = ns(nameOf("keystroke", d, 1000000));
        const double key3 = ns(nameOf("keystroke", d, 1000));
        const double floor6 = ns(nameOf("floor", d, 1000000));
        auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
        row("keystroke 1e6 / floor 1e6 (" + set + ")", ratio(key6, floor6), 2.0, ratio(key6, floor6) <= 2.0);
        row("keystroke 1e6 / keystroke 1e3 (" + set + ")", ratio(key6, key3), 3.0, ratio(key6, key3) <= 3.0);
        for (const char* kind : {"down", "up", "down_by_value", "up_by_value"}) {
            const double s6 = ns(nameOf(kind, d, 1000000));
            const double s3 = ns(nameOf(kind, d, 1000));
            row(std::string(kind) + " 1e6 / " + kind + " 1e3 (" + set + ")", ratio(s6, s3), 3.0, ratio(s6, s3) <= 3.0);
        }
        double allocs = 0;
        for (const char* kind : {"keystroke", "down", "up", "down_by_value", "up_by_value"}) {
            for (size_t size : kSizes) allocs = std::max(allocs, counter(nameOf(kind, d, size), "allocs"));
        }
        row("heap allocations per keystroke or step, most (" + set + ")", allocs, 0.0, allocs == 0.0);
        if (allocs > 0) std::printf("%-58s %10g\n", "  (exactly)", allocs);
    }
    const double seconds = counter("load_csv/1000000", "total_s");
    const double overhead = counter("load_csv/1000000", "peak_overhead_B_per_record");
    row("load 1e6 records: seconds", seconds, 2.0, seconds >= 0 && seconds < 2.0);
    row("load 1e6 records: peak heap bytes per record beyond data", overhead, 40.0, overhead >= 0 && overhead < 40.0);
    row("load 1e6 records: heap kept per record beyond data", counter("load_csv/1000000", "live_overhead_B_per_record"),
        40.0, counter("load_csv/1000000", "live_overhead_B_per_record") < 40.0);
}

void registerAll() {
    // Loading first, so that the peak resident size is its own.
    benchmark::RegisterBenchmark("load_csv/1000000", loadCsv)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (Dataset d : kDatasets) {
        for (size_t size : kSizes) {
            benchmark::RegisterBenchmark(nameOf("floor", d, size).c_str(), floorSearch, d, size);
            benchmark::RegisterBenchmark(nameOf("keystroke", d, size).c_str(), keystroke, d, size);
            benchmark::RegisterBenchmark(nameOf("down", d, size).c_str(), step, d, size, true, false);
            benchmark::RegisterBenchmark(nameOf("up", d, size).c_str(), step, d, size, false, false);
            benchmark::RegisterBenchmark(nameOf("down_by_value", d, size).c_str(), step, d, size, true, true);
            benchmark::RegisterBenchmark(nameOf("up_by_value", d, size).c_str(), step, d, size, false, true);
        }
    }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::registerAll();
    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::printSummary(reporter.figures);
    benchmark::Shutdown();
    return 0;
}
