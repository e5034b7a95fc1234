// The server goes away in the middle of a session and comes back: opens
// fail with 2 and reads with 33, promptly; the next open after the server is
// back reconnects. No server at all, or a bad connection string, is a clear
// message, and no message ever shows a password.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <thread>
#include <future>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "standin/postgres/postgres_store_kind.h"
#include "standin/postgres/tests/fault_proxy.h"
#include "standin/postgres/tests/server_fixture.h"
#include "standin/postgres/conninfo.h"
#include "standin/postgres/table_writer.h"
#include "standin/postgres/postgres_file.h"
#include "standin/postgres/table_describe.h"

namespace postgres_test {
namespace {

using standin::kFileNotFound;
using standin::kNoError;
using standin::kRecordNotAvailable;
using standin::postgres::PostgresError;

// What an open and the read after it answered.
std::pair<int32_t, int32_t> opened(int32_t open, int32_t read) { return {open, read}; }

class ServerGoesAway : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        file.addField("name", BoundValue::makeString(10));
        file.addKey("byName", 0, true);
        makeTable(file, "people", [&] {
            for (const char* n : {"ADAMS", "BROWN", "JONES"}) {
                file.field(0).assignText(n);
                file.appendBuffer();
            }
        });
    }

    // A keystroke as the library makes it: reopen, start at the text, read.
    std::pair<int32_t, int32_t> keystroke(const char* text) {
        file.close();
        const int32_t opened = file.open(0);
        file.field(0).assignText(text);
        file.setKey(file.keys[0].get());
        return {opened, file.next()};
    }

    KeyedFile file{"people"};
};

TEST_F(ServerGoesAway, OpensAndReadsFailPromptlyThenReconnect) {
    EXPECT_EQ(keystroke("B"), opened(kNoError, kNoError));
    EXPECT_EQ(file.currentRecord(), 2u);

    ASSERT_TRUE(serverCtl("stop"));
    const auto before = std::chrono::steady_clock::now();
    // The open fails, so the file stays closed and the read after it fails
    // as on a closed file; every key a miss.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(keystroke("J"), opened(kFileNotFound, standin::kFileNotOpen));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));

    ASSERT_TRUE(serverCtl("start"));
    EXPECT_EQ(keystroke("J"), opened(kNoError, kNoError));
    EXPECT_EQ(file.currentRecord(), 3u);
}

TEST_F(ServerGoesAway, AReadOnADeadConnectionFailsWith33) {
    EXPECT_EQ(keystroke("A"), opened(kNoError, kNoError));
    ASSERT_TRUE(serverCtl("stop"));
    // No open in between: the read itself finds the server gone.
    EXPECT_EQ(file.next(), kRecordNotAvailable);
    EXPECT_EQ(file.previous(), kRecordNotAvailable);
    EXPECT_EQ(file.reget("2"), standin::kRecordNotFound);
    ASSERT_TRUE(serverCtl("start"));
    EXPECT_EQ(keystroke("JO"), opened(kNoError, kNoError));
    EXPECT_EQ(file.currentRecord(), 3u);
}

TEST_F(ServerGoesAway, AServerRestartedBetweenKeystrokesIsNotNoticed) {
    EXPECT_EQ(keystroke("A"), opened(kNoError, kNoError));
    ASSERT_TRUE(serverCtl("stop"));
    ASSERT_TRUE(serverCtl("start"));
    // The open sees that the old connection was closed and makes a new one.
    EXPECT_EQ(keystroke("BR"), opened(kNoError, kNoError));
    EXPECT_EQ(file.currentRecord(), 2u);
}

TEST_F(ServerTest, NoServerOrABadStringIsAClearMessageWithoutThePassword) {
    KeyedFile file("f");
    file.addField("name", BoundValue::makeString(10));
    struct Case {
        std::string conninfo;
        std::string expected;
    };
    const std::string nowhere = "/nonexistent-lookup-socket-folder";
    const std::vector<Case> cases = {
        {"host=" + nowhere + " password=hunter2", "cannot connect to host=" + nowhere},
        {"postgresql://lookup:hunter2@%2Fnonexistent-lookup-socket-folder/postgres", "cannot connect to"},
        {"host=" + nowhere + " password hunter2", "does not parse"},
        {"postgresql://lookup:hunter2@[bad", "does not parse"},
    };
    for (const Case& c : cases) {
        try {
            PostgresStore store(file.schema(), std::make_shared<Connections>(), c.conninfo, table("f"));
            ADD_FAILURE() << "opened " << c.conninfo;
        } catch (const PostgresError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
        }
    }
    // A password from the environment: libpq uses it, no message shows it.
    setenv("PGPASSWORD", "swordfish", 1);
    Connection connection("host=" + nowhere);
    EXPECT_FALSE(connection.connect());
    EXPECT_EQ(connection.lastError().find("swordfish"), std::string::npos);
    unsetenv("PGPASSWORD");
}

TEST(Conninfo, DescriptionsLeaveSecretsOut) {
    using standin::postgres::describeConninfo;
    EXPECT_EQ(describeConninfo("host=/tmp/x dbname=shop password=hunter2 user=ann"),
              "user=ann dbname=shop host=/tmp/x");
    EXPECT_EQ(describeConninfo("postgresql://ann:hunter2@db.example:5433/shop?sslpassword=pw"),
              "user=ann dbname=shop host=db.example port=5433");
    EXPECT_EQ(describeConninfo("dbname='my shop'"), "dbname='my shop'");
    EXPECT_EQ(describeConninfo(""), "(the libpq defaults)");
    EXPECT_EQ(describeConninfo("host=x password hunter2"), "(a connection string that does not parse)");
    EXPECT_TRUE(standin::postgres::holdsSecret(*standin::postgres::parseConninfo("password=x")));
    EXPECT_FALSE(standin::postgres::holdsSecret(*standin::postgres::parseConninfo("host=x")));
    EXPECT_EQ(standin::postgres::redacted("a hunter2 b hunter2", "hunter2"), "a **** b ****");
}

// The store's own keyword comes out of the string before libpq reads it,
// wherever it stands and however it is written; libpq's keywords and any
// value that merely looks like it stay as they were.
TEST(Conninfo, ThePoolerKeywordIsTheStoresOwn) {
    struct Case {
        const char* conninfo;
        const char* libpq;  // nullptr: refused
        bool pooled;
    };
    const Case cases[] = {
        {"dbname=shop", "dbname=shop", false},
        {"dbname=shop lookup_pooled=transaction", "dbname=shop", true},
        {"lookup_pooled = 'transaction'  host=/tmp/x", "host=/tmp/x", true},
        {"host=/tmp/x lookup_pooled=no", "host=/tmp/x", false},
        {"host=/tmp/x lookup_pooled=session", "host=/tmp/x", false},
        {"application_name='lookup_pooled=transaction'", "application_name='lookup_pooled=transaction'", false},
        {"options=-c\\ lookup_pooled=transaction", "options=-c\\ lookup_pooled=transaction", false},
        {"postgresql://db.example/shop?lookup_pooled=transaction", "postgresql://db.example/shop", true},
        {"postgresql:///shop?connect_timeout=3&lookup_pooled=transaction&target_session_attrs=any",
         "postgresql:///shop?connect_timeout=3&target_session_attrs=any", true},
        {"dbname=shop lookup_pooled=yes", nullptr, false},
        {"postgresql:///shop?lookup_pooled=", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conninfo);
        const auto split = standin::postgres::splitStoreOptions(c.conninfo);
        if (c.libpq == nullptr) {
            EXPECT_FALSE(split.has_value());
            EXPECT_FALSE(standin::postgres::parseConninfo(c.conninfo).has_value());
            continue;
        }
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->first, c.libpq);
        EXPECT_EQ(split->second.transactionPooled, c.pooled);
        EXPECT_TRUE(standin::postgres::parseConninfo(c.conninfo).has_value());
        EXPECT_EQ(Connection(c.conninfo).pooled(), c.pooled);
    }
    EXPECT_EQ(standin::postgres::describeConninfo("host=/tmp/x lookup_pooled=transaction"),
              "host=/tmp/x lookup_pooled=transaction");
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// The file's name may be another database's connection string: open then
// reads that database's table; any other name fails with 2 and the file
// goes on reading where it read before.
TEST_F(ServerGoesAway, TheNameMayBeAnotherDatabaseHoldingTheTable) {
    admin->run("DROP DATABASE IF EXISTS lookup_other");
    ASSERT_TRUE(admin->run("CREATE DATABASE lookup_other")) << admin->lastError();
    {
        Connection other("dbname=lookup_other");
        ASSERT_TRUE(other.connect()) << other.lastError();
        ASSERT_TRUE(other.run("CREATE SCHEMA " + standin::postgres::quoteIdentifier(schema)));
        KeyedFile elsewhere("people");
        elsewhere.addField("name", BoundValue::makeString(10));
        elsewhere.addKey("byName", 0, true);
        standin::createPostgresTable(elsewhere, standin::makePostgresConnections(), "dbname=lookup_other", "people",
                                     true, schema);
        for (const char* n : {"OTTO", "ZED"}) {
            elsewhere.field(0).assignText(n);
            elsewhere.appendBuffer();
        }
        elsewhere.finishFilling();
    }
    auto keystrokeUnder = [&](const std::string& name, const char* text) {
        file.setProperty(standin::kFileNameProperty, name);
        return keystroke(text);
    };
    const std::string otherDatabase = "dbname=lookup_other options='-c search_path=" + schema + "'";
    EXPECT_EQ(keystrokeUnder(otherDatabase, "Z"), opened(kNoError, kNoError));
    EXPECT_EQ(file.field(0).bytes, "ZED       ");
    for (const std::string& name : {std::string("elsewhere"), std::string("dbname=lookup_nowhere"),
                                    std::string("dbname=lookup_other password=hunter2")}) {
        EXPECT_EQ(keystrokeUnder(name, "O"), opened(kFileNotFound, standin::kFileNotOpen)) << name;
    }
    // The declared name goes back to the table the file was made on.
    EXPECT_EQ(keystrokeUnder("people", "J"), opened(kNoError, kNoError));
    EXPECT_EQ(file.field(0).bytes, "JONES     ");
    file.close();
    admin->run("DROP DATABASE lookup_other WITH (FORCE)");
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A server that does not answer (here: a writer holding the table locked)
// never hangs the form: the server's statement timeout, or failing that the
// form's own limit on waiting, ends the read with 33, and the file works on
// once the lock is gone.
TEST_F(ServerTest, AReadThatGetsNoAnswerEndsWithinItsLimit) {
    struct Case {
        const char* what;
        standin::postgres::Timeouts timeouts;
    };
    const std::vector<Case> cases = {
        {"the statement timeout", {5, 1, std::chrono::milliseconds(10'000)}},
        {"the form's own limit", {5, 0, std::chrono::milliseconds(500)}},
    };
    for (const Case& c : cases) {
        KeyedFile file("people");
        file.addField("name", BoundValue::makeString(10));
        file.addKey("byName", 0, false);
        makeTable(file, "people", [&] {
            file.field(0).assignText("ADAMS");
            file.appendBuffer();
        }, std::make_shared<Connections>(c.timeouts));
        file.field(0).assignText("A");
        ASSERT_EQ(file.setKey(file.keys[0].get()), kNoError);

        Connection writer("");
        ASSERT_TRUE(writer.connect());
        ASSERT_TRUE(writer.run("BEGIN"));
        ASSERT_TRUE(writer.run("LOCK TABLE " + standin::postgres::quoteIdentifier(schema) +
                               ".people IN ACCESS EXCLUSIVE MODE"));
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(file.next(), kRecordNotAvailable) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4)) << c.what;
        ASSERT_TRUE(writer.run("ROLLBACK"));

        file.close();
        EXPECT_EQ(file.open(0), kNoError) << c.what;
        file.field(0).assignText("A");
        file.setKey(file.keys[0].get());
        EXPECT_EQ(file.next(), kNoError) << c.what;
        EXPECT_EQ(file.currentRecord(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// The names of the statements a connection prepared, as its server
// session lists them.
std::vector<std::string> preparedNames(Connection& connection) {
    std::vector<std::string> names;
    const standin::postgres::Result listed = connection.run("SELECT name FROM pg_prepared_statements ORDER BY name");
    for (int row = 0; row < listed.rows(); ++row) names.push_back(listed.text(row, 0));
    return names;
}

class PreparedStatements : public ServerTest {};

// Behind a pooler in transaction mode that the connection string does not
// name, a statement runs on whichever server connection is free. No two
// connections name a statement alike, so a call there never runs another
// client's statement of the same name; it finds none, and the failure
// names the keyword that was missing.
TEST_F(PreparedStatements, NoTwoConnectionsShareANameAndAMissingOneNamesThePoolerKeyword) {
    Connection one(""), other("");
    ASSERT_TRUE(one.connect() && other.connect());
    const std::string sql = "SELECT $1::bigint + 1";
    ASSERT_TRUE(one.execute(sql, {standin::postgres::int64Param(1)})) << one.lastError();
    ASSERT_TRUE(other.execute(sql, {standin::postgres::int64Param(1)})) << other.lastError();
    const std::vector<std::string> ones = preparedNames(one), others = preparedNames(other);
    ASSERT_EQ(ones.size(), 1u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_NE(ones[0], others[0]);

    // What a pooler does: the next call lands on a server session that
    // does not hold the statement.
    ASSERT_TRUE(one.run("DEALLOCATE ALL"));
    EXPECT_FALSE(one.execute(sql, {standin::postgres::int64Param(1)}));
    EXPECT_NE(one.lastError().find("lookup_pooled=transaction"), std::string::npos) << one.lastError();
    // The connection is made again and prepares afresh.
    ASSERT_TRUE(one.connect());
    EXPECT_TRUE(one.execute(sql, {standin::postgres::int64Param(1)})) << one.lastError();
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A table of names, one nocase key on them, as the replace tests make it.
class NamesTest : public ServerTest {
  protected:
    static void declare(KeyedFile& file) {
        file.addField("name", BoundValue::makeString(10));
        file.addKey("byName", 0, true);
    }
    static void add(KeyedFile& file, const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            file.field(0).assignText(n);
            file.appendBuffer();
        }
    }
};

class LostCommit : public NamesTest {
  protected:
    void SetUp() override {
        NamesTest::SetUp();
        if (IsSkipped()) return;
        folder = std::filesystem::temp_directory_path() / ("lookup-proxy-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The old table: three records.
        KeyedFile old("people");
        declare(old);
        makeTable(old, "people", [&] { add(old, {"ADAMS", "BROWN", "JONES"}); });
    }
    void TearDown() override {
        proxy.reset();
        std::filesystem::remove_all(folder);
        NamesTest::TearDown();
    }
    int64_t rowsNow() {
        const standin::postgres::Result n = admin->run("SELECT count(*) FROM " + quoted() + ".people");
        return n && n.rows() == 1 ? std::stoll(n.text(0, 0)) : -1;
    }
    std::string quoted() const { return standin::postgres::quoteIdentifier(schema); }

    // Replaces the table with two records through the proxy, holding what
    // `hold` says once the COMMIT is on its way; the message it failed
    // with, or nothing when it said the table was made.
    std::optional<std::string> replaceThroughProxy(FaultProxy::Hold hold, bool interrupt) {
        proxy.reset();
        proxy = std::make_unique<FaultProxy>(folder.string(), 5999);
        EXPECT_TRUE(proxy->listening());
        proxy->holdAfter(hold, "COMMIT");
        standin::postgres::Timeouts quick;
        quick.answerWithin = std::chrono::milliseconds(1500);
        auto connections = std::make_shared<Connections>(quick);
        if (interrupt) connections->setStopRequested([this] { return proxy->holding(); });
        KeyedFile made("people");
        declare(made);
        try {
            auto maker = PostgresStore::create(made.schema(), connections, proxy->conninfo(), table("people"), true);
            made.fillStore(std::move(maker));
            add(made, {"SMITH", "TAYLOR"});
            made.finishFilling();
            return std::nullopt;
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    }

    std::filesystem::path folder;
    std::unique_ptr<FaultProxy> proxy;
};

// The COMMIT reaches the server, its answer never comes back: the wait for
// it is bounded, and a new connection finds the new table standing, so the
// import says it made it (with or without an interrupt while it waited).
TEST_F(LostCommit, AnAnswerLostAfterTheCommitFindsTheNewTableStanding) {
    for (const bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "interrupted" : "waited");
        const auto before = std::chrono::steady_clock::now();
        const std::optional<std::string> failure = replaceThroughProxy(FaultProxy::Hold::Answer, interrupt);
        EXPECT_FALSE(failure) << *failure;
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
        EXPECT_EQ(rowsNow(), 2);
    }
}

// The COMMIT never reaches the server: the new connection finds the old
// table, ends the transaction left open, and says the table is as it was.
TEST_F(LostCommit, ACommitThatNeverArrivedLeavesTheTableAsItWasAndSaysSo) {
    for (const bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "interrupted" : "waited");
        const auto before = std::chrono::steady_clock::now();
        const std::optional<std::string> failure = replaceThroughProxy(FaultProxy::Hold::Request, interrupt);
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find("the table is as it was"), std::string::npos) << *failure;
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));
        EXPECT_EQ(rowsNow(), 3);
    }
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// libpq would read a connection string only up to a 0x00 byte: such a
// string is refused rather than cut short without a word.
TEST(ConnectionStrings, AZeroByteIsRefused) {
    const std::string cut("dbname=shop\0 host=elsewhere", 27);
    const std::optional<std::string> problem = standin::postgres::conninfoProblem(cut);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("0x00"), std::string::npos) << *problem;
    EXPECT_FALSE(standin::postgres::conninfoProblem("dbname=shop host=elsewhere"));
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

class ReplacedWhileRead : public NamesTest {
  protected:
    // A keystroke as the library makes it: reopen, start at the text, read;
    // what it found, or why it failed.
    static std::string keystroke(KeyedFile& file, const char* text) {
        file.close();
        if (const int32_t opened = file.open(0); opened != kNoError) return "open: " + std::to_string(opened);
        file.field(0).assignText(text);
        file.setKey(file.keys[0].get());
        if (const int32_t read = file.next(); read != kNoError) return "read " + std::to_string(read) + ": " + file.storeTrouble();
        return file.field(0).bytes;
    }
    // Whether a session waits for a lock on the table of number `oid`.
    bool someoneWaitsFor(const std::string& oid) {
        standin::postgres::Result waiting = admin->run("SELECT count(*) FROM pg_catalog.pg_locks WHERE NOT granted AND relation = $1::oid", {oid});
        return waiting && waiting.text(0, 0) != "0";
    }
};

// What a form does while an import replacing its table has dropped the old
// one and made the new one but not yet committed: each waits for the
// import and, once it commits, goes on with the new table. The catalog
// read by the old table's number (the open's check, describe) would find
// it gone then ("could not open relation with OID"); the reads find the
// table by its name.
TEST_F(ReplacedWhileRead, WhatWaitsOnAReplaceGoesOnWithTheNewTable) {
    const std::string conninfo = "options='-csearch_path=" + schema + "'";
    struct Case {
        const char* what;
        // Done before the import starts: the form opened (and read), or not.
        std::function<void(KeyedFile&)> before;
        // Done while the import waits to commit.
        std::function<std::string(KeyedFile&)> during;
        std::string wanted;
    };
    const auto open = [&](KeyedFile& form) { standin::openPostgresTable(form, std::make_shared<Connections>(), conninfo, "people"); };
    const std::vector<Case> cases{
        {"a form starting: its open and first read", [](KeyedFile&) {},
         [&](KeyedFile& form) {
             try {
                 open(form);
             } catch (const std::exception& e) {
                 return std::string("open: ") + e.what();
             }
             return keystroke(form, "S");
         },
         "SMITH     "},
        {"describe", [](KeyedFile&) {},
         [&](KeyedFile&) {
             try {
                 const standin::FileSchema described = standin::describePostgresTable(conninfo, "people");
                 return described.fields.at(0).name + " " + std::to_string(described.fields.at(0).width) + " keys " +
                        std::to_string(described.keys.size());
             } catch (const std::exception& e) {
                 return std::string("describe: ") + e.what();
             }
         },
         "name 10 keys 1"},
        {"a form opened before: its first read", open, [](KeyedFile& form) { return keystroke(form, "S"); },
         "SMITH     "},
        {"a form that read before: its prepared read", [&](KeyedFile& form) {
             open(form);
             EXPECT_EQ(keystroke(form, "B"), "BROWN     ");
         },
         [](KeyedFile& form) { return keystroke(form, "S"); }, "SMITH     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedFile old("people");
        declare(old);
        makeTable(old, "people", [&] { add(old, {"ADAMS", "BROWN", "JONES"}); });
        standin::postgres::Result number = admin->run("SELECT to_regclass($1)::oid::text", {standin::postgres::quoteIdentifier(schema) + ".people"});
        ASSERT_TRUE(number) << admin->lastError();
        const std::string oldTable = number.text(0, 0);
        KeyedFile form("people");
        declare(form);
        c.before(form);

        std::promise<void> holding, commit;
        std::shared_future<void> go = commit.get_future().share();
        auto replace = std::async(std::launch::async, [&]() -> std::string {
            bool held = false;
            try {
                KeyedFile made("people");
                declare(made);
                made.fillStore(PostgresStore::create(made.schema(), std::make_shared<Connections>(), "", table("people"), true));
                add(made, {"SMITH", "TAYLOR"});
                made.finishFilling([&] {
                    held = true;
                    holding.set_value();
                    go.wait();
                });
                return "";
            } catch (const std::exception& e) {
                if (!held) holding.set_value();
                return e.what();
            }
        });
        holding.get_future().wait();  // the old table dropped, the new one made, not committed
        auto during = std::async(std::launch::async, [&] { return c.during(form); });
        // It comes to wait for the import's hold on the old table.
        bool waits = false;
        for (int i = 0; i < 3000 && !waits; ++i) {
            if (during.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) break;
            waits = someoneWaitsFor(oldTable);
        }
        EXPECT_TRUE(waits);
        commit.set_value();
        EXPECT_EQ(replace.get(), "");
        EXPECT_EQ(during.get(), c.wanted);
    }
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A Unix socket whose listen backlog is full refuses a connect at once
// ("Resource temporarily unavailable"), as a pooler does when many forms
// start together: the connect is tried again within its own time, and
// succeeds once the other side accepts again.
TEST_F(ServerTest, AConnectToAFullBacklogIsTriedAgainWithinItsTime) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lookup-backlog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        FaultProxy proxy(folder.string(), 5998, 0, false);
        ASSERT_TRUE(proxy.listening());
        // Fill the backlog with connects nobody accepts.
        std::vector<int> waiting;
        const std::string path = folder.string() + "/.s.PGSQL.5998";
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            const bool full = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EAGAIN;
            waiting.push_back(fd);
            if (full) break;
        }
        Connection connection(proxy.conninfo());
        auto connected = std::async(std::launch::async, [&] { return connection.connect(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        proxy.resume();
        EXPECT_TRUE(connected.get()) << connection.lastError();
        connection.drop();
        for (int fd : waiting) ::close(fd);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace postgres_test

namespace postgres_test {
namespace {

// A row whose record number is none the runtime can give (another program
// set `_record` to 0, say) fails the read naming the column, as a
// SQLite table's does, rather than say the row does not fit its fields.
TEST_F(NamesTest, ARowWithoutARecordNumberIsNamed) {
    for (const char* number : {"0", "-1", "4294967296"}) {
        SCOPED_TRACE(number);
        KeyedFile made("rz");
        declare(made);
        makeTable(made, "rz", [&] { add(made, {"ADAMS"}); });
        const std::string name = standin::postgres::quoteIdentifier(schema) + ".rz";
        ASSERT_TRUE(admin->run(std::string("UPDATE ") + name + " SET _record = " + number)) << admin->lastError();
        KeyedFile reader("rz");
        declare(reader);
        standin::openPostgresTable(reader, std::make_shared<Connections>(), "", "rz", schema);
        reader.field(0).assignText("A");
        reader.setKey(reader.keys[0].get());
        EXPECT_NE(reader.next(), kNoError);
        EXPECT_NE(reader.storeTrouble().find("has no record number from 1 to 4294967295 in _record"), std::string::npos)
            << reader.storeTrouble();
    }
}

}  // namespace
}  // namespace postgres_test
