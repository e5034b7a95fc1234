// Forms on a primary and its streaming hot standby (tests/pg/with-standby),
// through one connection string naming both with
// target_session_attrs=prefer-standby:
// - a form reads from the standby, and finds a record added on the primary
//   once the standby has replayed it;
// - the standby stops while a form types: the next keys read from the
//   primary;
// - the primary stops while a form on the standby types: it goes on
//   untouched;
// - neither answers: keys fail at once (a miss, the store's read error),
//   and the field works again as soon as a server is back.
// Every key shows what the in-memory store shows, except keys whose read
// failed. The worst delay a key sees during each fault is printed (no
// timing is asserted).
//
//   postgres_replica_test [--rows N] [--keys N]   (under with-server with-standby)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/datasets.h"
#include "standin/keyed/sort_key.h"
#include "standin/postgres/postgres_file.h"
#include "standin/postgres/postgres_store.h"
#include "standin/postgres/table_layout.h"
#include "standin/postgres/table_writer.h"
#include "tests/pg/lookup_form.h"
#include "tests/pg/names_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using pgtest::env;
using pgtest::fillNames;
using standin::postgres::Connection;
using standin::postgres::Connections;
using standin::postgres::PostgresStore;
using standin::postgres::quoteIdentifier;
using standin::postgres::TableLayout;

const char* const kNewName = "Zz added on the primary";
const char* const kNewCode = "NEW";

bool ctl(const std::string& which, const char* what) {
    const std::string command = "'" + env(which.c_str()) + "' " + what + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What the keys show on the in-memory store, with the added record or not.
std::vector<std::string> onMemory(const std::vector<std::string>& keys, bool added,
                                  const std::vector<bench::TypedKey>& typed) {
    auto file = std::make_unique<KeyedFile>("names");
    pgtest::declareNames(*file);
    fillNames(*file, keys);
    if (added) {
        file->field(0).assignText(kNewName);
        file->field(1).assignText(kNewCode);
        file->appendBuffer();
    }
    pgtest::LookupForm form(std::move(file));
    std::vector<std::string> shown;
    for (const bench::TypedKey& t : typed) shown.push_back(form.keystroke(t.prefix, t.byte));
    return shown;
}

// Typing the new record's name: all of it but the last byte, then that.
bench::TypedKey newRecordTyped() {
    const std::string name = kNewName;
    return {name.substr(0, name.size() - 1), name.back()};
}

// A form over the table through the connection string naming both servers.
struct Form {
    std::shared_ptr<Connections> connections = std::make_shared<Connections>();
    pgtest::CountingStore* counts = nullptr;
    std::unique_ptr<pgtest::LookupForm> form;

    Form(const std::string& conninfo, const std::string& schema) {
        auto file = std::make_unique<KeyedFile>("names");
        pgtest::declareNames(*file);
        auto counting = std::make_unique<pgtest::CountingStore>(std::make_unique<PostgresStore>(
            file->schema(), connections, conninfo, standin::postgres::TableName{schema, "names"}));
        counts = counting.get();
        file->useStore(std::move(counting));
        form = std::make_unique<pgtest::LookupForm>(std::move(file));
    }

    // "standby" or "primary": where the form's connection is now.
    std::string readsFrom(const std::string& conninfo) {
        Connection& connection = *connections->forDatabase(conninfo);
        const auto result = connection.run("SELECT pg_is_in_recovery()");
        if (!result || result.rows() != 1) return "no server";
        return result.text(0, 0) == "t" ? "standby" : "primary";
    }
};

struct Typing {
    int keys = 0;
    int failed = 0;      // keys with a read that failed
    int differing = 0;   // keys that showed other than in memory, their reads all answered
    double worstMs = 0;  // the slowest key from the fault's start on
};

// Types `typed` into the form; `fault` runs on another thread from key
// `faultAt` on, while the typing goes on.
Typing type(Form& form, const std::vector<bench::TypedKey>& typed, const std::vector<std::string>& expected,
            size_t faultAt = 0, const std::function<void()>& fault = {}) {
    Typing got;
    std::thread faulting;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (fault && i == faultAt) faulting = std::thread(fault);
        const uint64_t failuresBefore = form.counts->failures();
        const auto t0 = Clock::now();
        const std::string shown = form.form->keystroke(typed[i].prefix, typed[i].byte);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (i >= faultAt) got.worstMs = std::max(got.worstMs, ms);
        ++got.keys;
        if (form.counts->failures() != failuresBefore) {
            ++got.failed;
        } else if (shown != expected[i]) {
            if (got.differing == 0) {
                std::printf("key %zu shows \"%s\", the in-memory store \"%s\"\n", i, shown.c_str(),
                            expected[i].c_str());
            }
            ++got.differing;
        }
        // Keys at a typist's pace while a fault is on, so that the fault
        // falls among them rather than after them.
        if (fault) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (faulting.joinable()) faulting.join();
    return got;
}

// True once the standby has replayed everything the primary has written.
bool waitForReplay(Connection& primary, Connection& standby) {
    // Where the primary inserts WAL, not where it has written it: without
    // synchronous commits the last commit may still be in its buffers.
    const auto lsn = primary.run("SELECT pg_current_wal_insert_lsn()::text");
    if (!lsn || lsn.rows() != 1) return false;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        if (standby.alive() || standby.connect()) {
            const auto replayed = standby.run("SELECT pg_last_wal_replay_lsn() >= $1::pg_lsn", {lsn.text(0, 0)});
            if (replayed && replayed.rows() == 1 && replayed.text(0, 0) == "t") return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    size_t rows = 10'000;
    size_t perPhase = 400;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::atol(argv[i + 1]);
        if (value <= 0 || (flag != "--rows" && flag != "--keys")) {
            std::fprintf(stderr, "usage: postgres_replica_test [--rows N] [--keys N]\n");
            return 2;
        }
        (flag == "--rows" ? rows : perPhase) = static_cast<size_t>(value);
    }
    if (env("LOOKUP_PG_STANDBY_HOST").empty()) {
        std::printf("SKIP: runs under tests/pg/with-server tests/pg/with-standby\n");
        return 77;
    }
    const std::string primaryInfo = pgtest::serverConninfo(env("LOOKUP_PG_PRIMARY_HOST"), env("LOOKUP_PG_PRIMARY_PORT"));
    const std::string standbyInfo = pgtest::serverConninfo(env("LOOKUP_PG_STANDBY_HOST"), env("LOOKUP_PG_STANDBY_PORT"));
    const std::string both = "host='" + env("LOOKUP_PG_STANDBY_HOST") + "," + env("LOOKUP_PG_PRIMARY_HOST") +
                             "' port=" + env("LOOKUP_PG_STANDBY_PORT") + "," + env("LOOKUP_PG_PRIMARY_PORT") +
                             " target_session_attrs=prefer-standby";
    Connection primary(primaryInfo);
    Connection standby(standbyInfo);
    const std::string schema = "replica_" + std::to_string(getpid());
    if (!primary.connect() || !primary.run("CREATE SCHEMA " + quoteIdentifier(schema))) {
        std::fprintf(stderr, "replica test: %s\n", primary.lastError().c_str());
        return 1;
    }
    const std::vector<std::string> keys = bench::makeKeys(bench::Dataset::Synthetic, rows);
    try {
        pgtest::makeNamesTable(primaryInfo, schema, keys);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replica test: %s\n", e.what());
        return 1;
    }
    if (!waitForReplay(primary, standby)) {
        std::printf("the standby did not replay the table\n");
        return 1;
    }

    std::vector<std::vector<bench::TypedKey>> typed;
    for (uint64_t phase = 0; phase < 5; ++phase) typed.push_back(bench::makeTypedKeys(keys, perPhase, 77 + phase));
    const std::vector<bench::TypedKey> newOne{newRecordTyped()};
    const std::vector<std::string> newBefore = onMemory(keys, false, newOne);
    const std::vector<std::string> newAfter = onMemory(keys, true, newOne);
    std::vector<std::vector<std::string>> expected;
    for (const auto& t : typed) expected.push_back(onMemory(keys, true, t));

    bool ok = true;
    auto check = [&](bool holds, const std::string& what) {
        if (!holds) std::printf("FAILED: %s\n", what.c_str());
        ok = ok && holds;
    };
    auto report = [&](const char* what, const Typing& t, bool mayFail) {
        std::printf("%s: %d keys, %d failed, worst delay of a key %.1f ms\n", what, t.keys, t.failed, t.worstMs);
        check(t.differing == 0, std::string(what) + ": keys whose reads answered showed otherwise than in memory");
        if (!mayFail) check(t.failed == 0, std::string(what) + ": reads failed");
    };

    {
        Form form(both, schema);
        check(form.readsFrom(both) == "standby", "a prefer-standby form reads from the standby");
        check(type(form, newOne, newBefore).differing == 0, "the record not added yet is not found");

        // A record added on the primary: found once the standby has it.
        const TableLayout layout(form.form->file().schema(), {schema, "names"});
        std::string sortKey;
        BoundValue name = BoundValue::makeString(pgtest::kNameWidth);
        name.assignText(kNewName);
        standin::sortKeyOfValue(name, false, pgtest::kNameWidth, sortKey);
        sortKey = standin::storedSortKey(standin::ValueType::String, sortKey);
        const auto inserted = primary.run(
            "INSERT INTO " + layout.table() + " (name, code, " + TableLayout::recordColumn() + ", " +
                quoteIdentifier(TableLayout::sortKeyColumn(form.form->file().schema().fields[0], false)) +
                ") VALUES ($1, $2, $3, decode($4, 'hex'))",
            {kNewName, kNewCode, std::to_string(rows + 1), [&] {
                 static const char* digits = "0123456789abcdef";
                 std::string hex;
                 for (unsigned char c : sortKey) hex += {digits[c >> 4], digits[c & 15]};
                 return hex;
             }()});
        check(static_cast<bool>(inserted), "a record is added on the primary: " + primary.lastError());
        check(waitForReplay(primary, standby), "the standby replays the added record");
        check(type(form, newOne, newAfter).differing == 0, "the added record is found on the standby");
        report("on the standby", type(form, typed[0], expected[0]), false);

        // The standby goes away while the form types.
        const Typing stopped = type(form, typed[1], expected[1], perPhase / 4, [] { ctl("LOOKUP_PG_STANDBY_CTL", "stop"); });
        report("the standby stopped mid-session", stopped, true);
        check(form.readsFrom(both) == "primary", "with the standby gone the form reads from the primary");
    }

    check(ctl("LOOKUP_PG_STANDBY_CTL", "start"), "the standby starts again");
    check(waitForReplay(primary, standby), "the standby catches up");
    {
        Form form(both, schema);
        check(form.readsFrom(both) == "standby", "a new form reads from the standby again");
        // The primary goes away: the standby's forms do not notice.
        const Typing stopped = type(form, typed[2], expected[2], perPhase / 4, [] { ctl("LOOKUP_PG_CTL", "stop"); });
        report("the primary stopped under a form on the standby", stopped, false);
        check(form.readsFrom(both) == "standby", "the form is still on the standby");

        // Neither answers: each key fails at once, the field goes on.
        check(ctl("LOOKUP_PG_STANDBY_CTL", "stop"), "the standby stops too");
        const Typing none = type(form, typed[3], expected[3]);
        report("no server at all", none, true);
        check(none.failed == none.keys, "with no server every key's read fails");
        check(ctl("LOOKUP_PG_CTL", "start"), "the primary starts again");
        const Typing back = type(form, typed[4], expected[4]);
        report("the primary back", back, false);
        check(form.readsFrom(both) == "primary", "with the primary back the form reads from it");
    }
    ctl("LOOKUP_PG_STANDBY_CTL", "start");
    if (primary.alive() || primary.connect()) primary.run("DROP SCHEMA " + quoteIdentifier(schema) + " CASCADE");
    std::printf("%s\n", ok ? "every key showed what the in-memory store shows, but for reads that failed"
                           : "FAILED");
    return ok ? 0 : 1;
}
