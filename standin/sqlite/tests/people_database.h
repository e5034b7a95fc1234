// The keyed file the SQLite store's tests read: people, with a name
// (string 8, key byName) and an id (long, the record number), and a test
// fixture that makes such a database through the runtime.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/host_runtime.h"
#include "standin/keyed/keyed_file.h"
#include "standin/sqlite/sqlite_file.h"
#include "standin/window/host_model.h"
#include "tests/support/temp_folder.h"

namespace sqlite_tests {

// The error code a read leaves, and the record it reads (0 on an error).
using Read = std::pair<int32_t, uint32_t>;

struct People {
    explicit People(const std::string& name = "people") : file(name) {
        nameField = file.addField("name", BoundValue::makeString(8));
        idField = file.addField("id", BoundValue::makeLong());
        byName = file.addKey("byName", nameField, false);
    }
    void add(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            file.field(nameField).assignText(n);
            file.field(idField).assignInteger(file.recordCount() + 1);
            file.appendBuffer();
        }
    }
    // The record a read of the runtime leaves, or 0 with the error code.
    Read read(bool forward) {
        if (forward) {
            ClaFileNext(&file);
        } else {
            ClaFilePrev(&file);
        }
        return {ClaErrCode(), ClaErrCode() == standin::kNoError ? file.currentRecord() : 0};
    }
    void startAt(const std::string& value) {
        file.field(nameField).assignText(value);
        ClaFileSetKeyKey(byName, byName);
    }
    // The first record at or after `from` in name order.
    Read first(const std::string& from) {
        startAt(from);
        return read(true);
    }
    KeyedFile file;
    size_t nameField = 0;
    size_t idField = 0;
    FileKey* byName = nullptr;
};

class PeopleDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override { standin::resetHost(); }
    void TearDown() override { standin::resetHost(); }

    // A database holding people with these names, made through the runtime.
    std::string makeDatabase(const std::string& name, const std::vector<std::string>& names) {
        const std::string path = folder.write(name, "");
        std::filesystem::remove(path);
        People made;
        standin::createSqliteTable(made.file, path, "people", false);
        made.add(names);
        made.file.finishFilling();
        return path;
    }

    tests::support::TempFolder folder;
};

}  // namespace sqlite_tests
