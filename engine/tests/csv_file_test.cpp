// A CSV file read a piece at a time: every row as the whole text's parse
// gives it, wherever the pieces cut it, and a file that another program
// cuts short while it is read is said to be so, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/csv_loader.h"
#include "engine/csv_reader.h"
#include "standin/keyed/keyed_file.h"

namespace engine {
namespace {

// What a parse gives: the rows, or the error's line and message.
struct Parsed {
    std::vector<CsvRow> rows;
    std::string error;
};

bool sameRows(const std::vector<CsvRow>& a, const std::vector<CsvRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CsvRow& x, const CsvRow& y) {
        return x.line == y.line && x.end == y.end && x.values == y.values;
    });
}

Parsed parsedWhole(std::string_view text) {
    Parsed parsed;
    try {
        forEachCsvRow(text, [&](const CsvRow& row) { parsed.rows.push_back(row); });
    } catch (const CsvError& e) {
        parsed.error = std::to_string(e.line()) + ": " + e.what();
    }
    return parsed;
}

// The same text handed over `given` bytes a read at most, parsed in pieces
// of `piece`.
Parsed parsedInPieces(std::string_view text, size_t piece, size_t given) {
    Parsed parsed;
    size_t at = 0;
    try {
        forEachCsvRowRead(
            [&](char* into, size_t room) {
                const size_t n = std::min({room, given, text.size() - at});
                std::copy_n(text.data() + at, n, into);
                at += n;
                return n;
            },
            [&](const CsvRow& row) { parsed.rows.push_back(row); }, piece);
    } catch (const CsvError& e) {
        parsed.error = std::to_string(e.line()) + ": " + e.what();
    }
    return parsed;
}

TEST(CsvInPieces, EveryCutGivesTheWholeTextsRowsAndErrors) {
    const std::string texts[] = {
        "a,\"b,\"\"c\"\"\"\r\n\"x\r\ny\",\n,\n\"\",last",
        "name,code\r\nAndorra,AD\r\n\r\n\"Bosnia, and\r\nHerzegovina\",BA\r\n",
        "one\n\n\n",
        "\n\nafter,empty,lines\nx,y,z",
        "a\r",       // a CR at the end is a value's byte
        "a\rb,c\r\n",  // a CR without LF too
        "\"quoted\"\r\nnext",
        "\"long quoted value that spans many pieces, with \"\"quotes\"\" and\nlines\"\nend\n",
        "a,b\n\"never closed\nc,d\n",
        "a,b\nx\"y,z\n",     // a quote inside an unquoted value
        "a,b\n\"q\"x,z\n",   // text after a closing quote
        "a,b\n\"q\"\r",      // a closing quote and a CR at the end
        "",
    };
    for (const std::string& text : texts) {
        const Parsed whole = parsedWhole(text);
        for (size_t piece : {1, 2, 3, 5, 8, 64}) {
            for (size_t given : {1, 2, 7, 1000}) {
                const Parsed pieces = parsedInPieces(text, piece, given);
                EXPECT_EQ(pieces.error, whole.error) << text << " piece " << piece << " given " << given;
                EXPECT_TRUE(sameRows(pieces.rows, whole.rows)) << text << " piece " << piece << " given " << given;
            }
        }
    }
}

class CsvFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("lookup-csv-file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path folder_;
};

TEST_F(CsvFileTest, ByteOrderMarkLeftOutAndOtherEncodingsTurnedIntoUtf8PieceByPiece) {
    const std::string bom = write("bom.csv", "\xEF\xBB\xBFname\nx\n");
    CsvFile withMark(bom);
    EXPECT_EQ(withMark.size(), 7u);
    std::vector<CsvRow> rows;
    withMark.forEachRow([&](const CsvRow& row) { rows.push_back(row); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].values[0], "name");
    EXPECT_EQ(rows[1].end, 7u);

    // Each byte 0xE9 becomes two in UTF-8, so pieces of one byte cannot hold
    // it: what does not fit is handed over by the next read.
    const std::string latin = write("latin.csv", "name\n\xE9t\xE9,\xE9\n");
    CsvFile latin1(latin, CsvEncoding::Latin1);
    rows.clear();
    latin1.forEachRow([&](const CsvRow& row) { rows.push_back(row); }, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].values, (std::vector<std::string>{"\xC3\xA9t\xC3\xA9", "\xC3\xA9"}));
    EXPECT_EQ(latin1.lineBreaks(), 2u);
}

TEST_F(CsvFileTest, AFileCutShortWhileItIsReadIsSaidToBe) {
    std::string content = "name\n";
    while (content.size() < 64 * 1024) content += "a row of some length\n";
    const std::string path = write("cut.csv", content);
    CsvFile csv(path);
    size_t rows = 0;
    try {
        csv.forEachRow(
            [&](const CsvRow&) {
                if (++rows == 1) std::filesystem::resize_file(path, 100);
            },
            4096);
        FAIL() << "read " << rows << " rows of a file cut short";
    } catch (const CsvUnreadable& e) {
        EXPECT_NE(std::string(e.what()).find("cut short while it was read"), std::string::npos) << e.what();
    }
}

// Into a keyed file the same: the load stops with the message. (A file
// that was mapped into memory ended such a load with SIGBUS instead.)
TEST_F(CsvFileTest, ALoadOfAFileCutShortStopsWithTheMessage) {
    std::string content = "name\n";
    content.reserve(size_t{9} << 20);
    while (content.size() < (size_t{9} << 20)) content += "a row of some length\n";
    const std::string path = write("load.csv", content);
    KeyedFile file("rows");
    file.addField("name", BoundValue::makeString(20));
    bool cut = false;
    EXPECT_THROW(loadCsvInto(path, file,
                             [&](const LoadProgress&) {
                                 if (!cut) std::filesystem::resize_file(path, 0);
                                 cut = true;
                             }),
                 CsvUnreadable);
}

}  // namespace
}  // namespace engine
