// Forms reading a SQLite table while another program commits to the same
// database back to back: a writer process makes about 850 small commits a
// second (one row changed each, none holding the lock long), and 1, 50 or
// 200 reader processes each open the table as a form does and look up a key
// every 10 ms through the runtime (set the key, read the next record, let
// go as a waiting form does). Counted: readers whose open failed, lookups
// that failed (every key looked up exists, so any error is one), and the
// writer's longest commit (begin to commit done: how long readers held it
// up). Once with the database in rollback-journal mode, as other programs
// make databases, once in write-ahead-log mode, where an import leaves it.
//
//     build-bench/bin/sqlite_contention_bench [SECONDS per run, default 3]
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/window/host_model.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr double kCommitsPerSecond = 850;
constexpr auto kLookupEvery = std::chrono::milliseconds(10);

std::string nameOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "N%05d", i);
    return text;
}

struct People {
    People() : file("people") {
        name = file.addField("name", BoundValue::makeString(16));
        code = file.addField("code", BoundValue::makeString(8));
        byName = file.addKey("byname", name, false);
    }
    KeyedFile file;
    size_t name = 0;
    size_t code = 0;
    FileKey* byName = nullptr;
};

void makeDatabase(const std::string& path, bool wal) {
    {
        People people;
        standin::createSqliteTable(people.file, path, "people", true);
        for (int i = 0; i < kRows; ++i) {
            people.file.field(people.name).assignText(nameOf(i));
            people.file.field(people.code).assignText(std::to_string(i));
            people.file.appendBuffer();
        }
        people.file.finishFilling();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What a child process reports through its pipe.
struct Report {
    long opened = 0;
    long openFailed = 0;
    long lookups = 0;
    long failed = 0;
    long commits = 0;
    long longestCommitMicroseconds = 0;
};

void writerLoop(const std::string& path, Clock::time_point until, Report& report) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 30000);
    // The commits are small and many: no flush to the disk each, so that
    // what holds the writer up is the readers, not the disk.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE people SET code = ?1 WHERE rowid = ?2", -1, &update, nullptr);
    std::mt19937 random(7);
    const auto started = Clock::now();
    while (Clock::now() < until) {
        const auto begun = Clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, std::to_string(report.commits).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, 1 + static_cast<int64_t>(random() % kRows));
        sqlite3_step(update);
        sqlite3_reset(update);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) ++report.commits;
        const long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
        report.longestCommitMicroseconds = std::max(report.longestCommitMicroseconds, took);
        std::this_thread::sleep_until(started + std::chrono::microseconds(static_cast<long>(
                                                    1e6 * static_cast<double>(report.commits) / kCommitsPerSecond)));
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

void readerLoop(const std::string& path, Clock::time_point until, unsigned seed, Report& report) {
    standin::resetHost();
    People people;
    try {
        standin::openSqliteTable(people.file, path, "people");
        report.opened = 1;
    } catch (const standin::StoreError&) {
        report.openFailed = 1;
        return;
    }
    std::mt19937 random(seed);
    auto next = Clock::now();
    while (Clock::now() < until) {
        people.file.field(people.name).assignText(nameOf(static_cast<int>(random() % kRows)));
        ClaFileSetKeyKey(people.byName, people.byName);
        ClaFileNext(&people.file);
        ++report.lookups;
        if (ClaErrCode() != 0) ++report.failed;
        people.file.idle();
        next += kLookupEvery;
        std::this_thread::sleep_until(next);
    }
}

pid_t spawn(int out, const std::function<void(Report&)>& work) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Report report;
    work(report);
    (void)!write(out, &report, sizeof report);
    _exit(0);
}

Report runOnce(const std::string& path, bool wal, int readers, double seconds) {
    makeDatabase(path, wal);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::exit(1);
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto until = start + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
    std::vector<pid_t> children;
    children.push_back(spawn(pipeEnds[1], [&](Report& r) {
        std::this_thread::sleep_until(start - std::chrono::milliseconds(100));
        writerLoop(path, until, r);
    }));
    for (int i = 0; i < readers; ++i) {
        children.push_back(spawn(pipeEnds[1], [&, i](Report& r) {
            std::this_thread::sleep_until(start);
            readerLoop(path, until, static_cast<unsigned>(i + 1), r);
        }));
    }
    close(pipeEnds[1]);
    Report total;
    Report one;
    while (read(pipeEnds[0], &one, sizeof one) == static_cast<ssize_t>(sizeof one)) {
        total.opened += one.opened;
        total.openFailed += one.openFailed;
        total.lookups += one.lookups;
        total.failed += one.failed;
        total.commits += one.commits;
        total.longestCommitMicroseconds = std::max(total.longestCommitMicroseconds, one.longestCommitMicroseconds);
    }
    close(pipeEnds[0]);
    for (pid_t child : children) waitpid(child, nullptr, 0);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    std::string pattern = (std::filesystem::temp_directory_path() / "contention-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string path = pattern + "/people.db";
    std::printf("%-9s %7s %12s %16s %14s %18s\n", "mode", "readers", "opens failed", "lookups failed", "commits/s",
                "longest commit ms");
    for (bool wal : {false, true}) {
        for (int readers : {1, 50, 200}) {
            const Report r = runOnce(path, wal, readers, seconds);
            std::printf("%-9s %7d %7ld / %-4d %8ld / %-7ld %14.0f %18.1f\n", wal ? "WAL" : "rollback", readers,
                        r.openFailed, readers, r.failed, r.lookups, static_cast<double>(r.commits) / seconds,
                        static_cast<double>(r.longestCommitMicroseconds) / 1000.0);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
