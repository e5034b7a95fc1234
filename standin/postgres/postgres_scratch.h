// A schema of its own on a PostgreSQL database for one scenario of
// `run --store postgres=CONNINFO`: made when the scenario starts, dropped
// with every table in it when the object goes, however the scenario ends.
#pragma once

#include <memory>
#include <string>

namespace standin::postgres {

class Connection;

class PostgresScratch {
  public:
    // Throws StoreError (a message without any password) when the database
    // cannot be reached or the schema cannot be made.
    explicit PostgresScratch(const std::string& conninfo);
    ~PostgresScratch();
    PostgresScratch(const PostgresScratch&) = delete;
    PostgresScratch& operator=(const PostgresScratch&) = delete;

    const std::string& schema() const { return schema_; }

  private:
    std::unique_ptr<Connection> connection_;
    std::string schema_;
};

}  // namespace standin::postgres
