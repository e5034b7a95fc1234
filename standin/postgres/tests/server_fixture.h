// Tests against the throwaway server of tests/pg/with-server (PGHOST and
// the rest in the environment): each test gets a schema of its own, dropped
// after it, and helpers to stop and start the server.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "standin/keyed/keyed_file.h"
#include "standin/postgres/connection.h"
#include "standin/postgres/postgres_store.h"

namespace postgres_test {

using standin::postgres::Connection;
using standin::postgres::Connections;
using standin::postgres::PostgresStore;
using standin::postgres::TableName;

// "$LOOKUP_PG_CTL stop|start": true when it worked.
inline bool serverCtl(const std::string& what) {
    const char* ctl = std::getenv("LOOKUP_PG_CTL");
    if (ctl == nullptr) return false;
    const std::string command = std::string("'") + ctl + "' " + what + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("PGHOST") == nullptr) GTEST_SKIP() << "runs under tests/pg/with-server";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        schema = std::string("t_") + info->test_suite_name() + "_" + info->name();
        for (char& c : schema) c = (std::isalnum(static_cast<unsigned char>(c)) != 0) ? static_cast<char>(std::tolower(c)) : '_';
        schema = schema.substr(0, 60);
        admin = std::make_unique<Connection>("");
        ASSERT_TRUE(admin->connect()) << admin->lastError();
        ASSERT_TRUE(admin->run("DROP SCHEMA IF EXISTS " + standin::postgres::quoteIdentifier(schema) + " CASCADE"));
        ASSERT_TRUE(admin->run("CREATE SCHEMA " + standin::postgres::quoteIdentifier(schema)));
    }

    void TearDown() override {
        if (!admin) return;
        serverCtl("start");  // a fault test may have left it stopped
        if (admin->alive() || admin->connect()) {
            admin->run("DROP SCHEMA IF EXISTS " + standin::postgres::quoteIdentifier(schema) + " CASCADE");
        }
    }

    TableName table(const std::string& name) const { return {schema, name}; }

    // `file` from now on reads table `name`, made from the records added
    // through `fill` (a callable that appends to the file).
    template <typename Fill>
    PostgresStore* makeTable(KeyedFile& file, const std::string& name, Fill fill,
                             std::shared_ptr<Connections> connections = std::make_shared<Connections>()) {
        auto maker = PostgresStore::create(file.schema(), connections, "", table(name), true);
        PostgresStore* raw = &maker->store();
        file.fillStore(std::move(maker));
        fill();
        file.finishFilling();
        return raw;
    }

    std::string schema;
    std::unique_ptr<Connection> admin;
};

}  // namespace postgres_test
