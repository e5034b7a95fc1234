// The operations as the lookup library calls them, through its own header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/host_runtime.h"
#include "standin/window/runtime_extras.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"
#include "standin/keyed/memory_store.h"

namespace {

using standin::host;
using standin::LogEntry;
namespace logged = standin::logged;

// Key order and record order are opposite here: SMITH is record 1 and ADAMS record 2, but the key
// yields ADAMS first, so a test can tell a step along the key from a read by number.
class Operations : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::resetHost();
        // The entry works on the fixture's own variable and the button's handler captures this;
        // TearDown resets the host while both still exist.
        host().addEntry(1, &variable);
        host().addButton(2).onAccept = [this] { ++accepted; };
        name = file.addField("name", BoundValue::makeString(6));
        key = file.addKey("byName", name, false);
        for (const char* n : {"SMITH", "ADAMS"}) {
            file.field(name).assignText(n);
            file.appendBuffer();
        }
    }

    void TearDown() override { standin::resetHost(); }

    // The call returns the full length even when it copies less, so this is right only for
    // positions of at most 16 bytes; the record numbers used here have one digit.
    std::string position() {
        char out[16];
        const uint32_t length = ClaFilePosition(&file, out, sizeof out);
        return std::string(out, length);
    }

    BoundValue variable = BoundValue::makeString(5);
    KeyedFile file{"names"};
    size_t name = 0;
    FileKey* key = nullptr;
    int accepted = 0;
};

TEST_F(Operations, UfoTextCopiesUpToCapacityAndReturnsTheFullLength) {
    ClaUfoAssignText(&variable, "ab", 2);
    char out[8];
    std::memset(out, '#', sizeof out);
    // The variable holds "ab" padded to five bytes. Capacity 3 copies "ab " and leaves the fourth
    // byte '#', while the result is still 5.
    EXPECT_EQ(ClaUfoText(&variable, out, 3), 5u);
    EXPECT_EQ(std::string(out, 4), "ab #");
    // A null buffer with capacity 0 asks for the length alone.
    EXPECT_EQ(ClaUfoText(&variable, nullptr, 0), 5u);
    EXPECT_EQ(ClaUfoClippedLength(&variable), 2u);
    EXPECT_EQ(ClaUfoText(nullptr, out, sizeof out), 0u);
}

TEST_F(Operations, BoundValues) {
    BoundValue n = BoundValue::makeLong();
    // The blanks around the number are skipped and the fraction is dropped, so the long holds 41
    // and not 42.
    ClaUfoAssignText(&n, " 41.9 ", 6);
    EXPECT_EQ(ClaUfoReal(&n), 41.0);
    EXPECT_EQ(ClaUfoRealDiff(&n, 41.0), 0);
    EXPECT_NE(ClaUfoRealDiff(&n, 41.5), 0);
    ClaUfoAssign(&variable, &n);
    EXPECT_EQ(variable.text(), "41   ");
    // The number needs eight characters and the variable has five, so the leading "-1234" is kept
    // without an error.
    ClaUfoAssignLong(&variable, -1234567);
    EXPECT_EQ(variable.text(), "-1234");
    // Clearing with 1 sets the highest value, 2^31 - 1 for a long, which counts as having a value;
    // clearing with 0 leaves none.
    ClaClearUfo(&n, 1);
    EXPECT_EQ(n.longValue, 2147483647);
    EXPECT_EQ(ClaUfoHasValue(&n), 1);
    ClaClearUfo(&variable, 0);
    EXPECT_EQ(ClaUfoHasValue(&variable), 0);
    ClaUfoAssignText(&variable, nullptr, 0);
    EXPECT_EQ(variable.text(), "     ");
}

TEST_F(Operations, ErrCodeFollowsEveryFileOperation) {
    ClaFileNext(&file);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotAvailable);  // no sequence yet
    // "B" sorts between ADAMS and SMITH. Setting the key from the buffer therefore places the
    // sequence between them, and the first Next reads SMITH, record 1.
    file.field(name).assignText("B");
    ClaFileSetKeyKey(key, key);
    EXPECT_EQ(ClaErrCode(), 0);
    ClaFileNext(&file);
    EXPECT_EQ(ClaErrCode(), 0);
    EXPECT_EQ(file.field(name).text(), "SMITH ");
    EXPECT_EQ(position(), "1");
    // Nothing follows SMITH, so this fails, yet the sequence survives it: the Prev after it
    // succeeds.
    ClaFileNext(&file);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotAvailable);
    ClaFilePrev(&file);
    EXPECT_EQ(ClaErrCode(), 0);
    // A position is the record number as text, with blanks around it allowed. There is no record
    // 9, while " 2 " reads ADAMS whatever the key order.
    ClaFileReget(&file, " 9 ", 3);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotFound);
    ClaFileReget(&file, " 2 ", 3);
    EXPECT_EQ(ClaErrCode(), 0);
    EXPECT_EQ(file.field(name).text(), "ADAMS ");
    ClaFileOpen(&file, 0x22);
    EXPECT_EQ(ClaErrCode(), standin::kFileAlreadyOpen);
    ClaFileClose(&file);
    EXPECT_EQ(ClaErrCode(), 0);
    ClaFilePrev(&file);
    EXPECT_EQ(ClaErrCode(), standin::kFileNotOpen);
    // Changing the name succeeds even though nothing is called "elsewhere"; only the open looks
    // for the file and reports it missing.
    ClaFileSetProperty(&file, standin::kFileNameProperty, "elsewhere", 9);
    EXPECT_EQ(ClaErrCode(), 0);
    ClaFileOpen(&file, 0x22);
    EXPECT_EQ(ClaErrCode(), standin::kFileNotFound);
    // Trailing blanks are not part of the name, so this finds "names" again.
    ClaFileSetProperty(&file, standin::kFileNameProperty, "names  ", 7);
    ClaFileOpen(&file, 0x22);
    EXPECT_EQ(ClaErrCode(), 0);
    // A reopened file has no current record: its position is empty, and asking for it is not an
    // error.
    EXPECT_EQ(position(), "");
    EXPECT_EQ(ClaErrCode(), 0);

    ClaFileNext(nullptr);
    EXPECT_EQ(ClaErrCode(), standin::kFileNotOpen);
    ClaFileSetKeyKey(nullptr, nullptr);
    EXPECT_EQ(ClaErrCode(), standin::kFileNotOpen);
}

TEST_F(Operations, PositionCopiesUpToCapacity) {
    EXPECT_TRUE(file.readRecord(2));
    char out[4] = {'#', '#', '#', '#'};
    // With capacity 0 nothing is written, though the length 1 is still returned.
    EXPECT_EQ(ClaFilePosition(&file, out, 0), 1u);
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(ClaFilePosition(&file, out, 4), 1u);
    EXPECT_EQ(out[0], '2');
}

TEST_F(Operations, PropertiesTakeTextsAndBoundValuesTruncated) {
    struct Case {
        const char* text;
        const char* stored;
    };
    // Texts become whole numbers cut toward zero, so "-2.5" gives -2; a text without a number, or
    // an empty one, gives 0 instead of being refused.
    const Case texts[] = {{"12", "12"}, {" 3 ", "3"}, {"abc", "0"}, {"7.9", "7"}, {"-2.5", "-2"}, {"", "0"}};
    for (const Case& c : texts) {
        ClaSetPropS(1, hostcodes::kPropSelStart, c.text, static_cast<uint32_t>(std::strlen(c.text)));
        EXPECT_EQ(host().property(1, hostcodes::kPropSelStart), c.stored) << '"' << c.text << '"';
    }
    BoundValue r = BoundValue::makeReal();
    // Cutting toward zero gives -7, where rounding down would give -8.
    r.realValue = -7.9;
    ClaSetPropV(1, hostcodes::kPropSelEnd, &r);
    EXPECT_EQ(host().control(1)->selEnd, -7);
    BoundValue s = BoundValue::makeString(4);
    s.assignText("1064");
    ClaSetPropV(2, hostcodes::kPropHotKey, &s);
    EXPECT_EQ(host().control(2)->hotKey, hostcodes::kKeyAltDown);

    char out[3];
    // The number comes back as the text "1064": three bytes fit, and the result 4 tells the caller
    // that it was cut.
    EXPECT_EQ(ClaGetPropS(2, hostcodes::kPropHotKey, out, sizeof out), 4u);
    EXPECT_EQ(std::string(out, 3), "106");
    EXPECT_EQ(ClaGetPropS(2, 0x7000, out, sizeof out), 0u);
}

TEST_F(Operations, ControlsAndFocus) {
    ClaSelect(1);
    EXPECT_EQ(ClaField(), 0);  // queued until the host settles
    host().settle();
    EXPECT_EQ(ClaField(), 1);

    // The variable cuts the six bytes to five, and the screen shows the cut value, not the text
    // passed in.
    ClaChange(1, "hello!", 6);
    EXPECT_EQ(variable.text(), "hello");
    EXPECT_EQ(host().control(1)->screen, "hello");
    // Update carries the screen into the variable and Display the variable to the screen, where
    // "x" appears without its padding.
    host().setScreen(1, "typed", 6, 5);
    ClaUpdate(1);
    EXPECT_EQ(variable.text(), "typed");
    ClaUfoAssignText(&variable, "x", 1);
    ClaDisplay(1);
    EXPECT_EQ(host().control(1)->screen, "x");

    ClaHide(2);
    ClaDisable(2);
    EXPECT_FALSE(host().control(2)->visible);
    EXPECT_FALSE(host().control(2)->enabled);
    ClaUnhide(2);
    ClaEnable(2);
    EXPECT_TRUE(host().control(2)->visible);
    EXPECT_TRUE(host().control(2)->enabled);
    ClaHide(99);  // no such control: nothing happens
}

TEST_F(Operations, EventAndKeyCodeAsTheHandlerSeesThem) {
    int32_t seenEvent = 0;
    int32_t seenKey = 0;
    int16_t seenField = 0;
    // The codes are captured inside the handler, because the test is about what they say while an
    // event is being handled.
    host().control(1)->onEvent = [&](int32_t, int32_t) {
        seenEvent = ClaEvent();
        seenKey = ClaKeyCode();
        seenField = ClaField();
    };
    host().moveFocus(1);
    EXPECT_EQ(seenEvent, hostcodes::kEventSelected);
    EXPECT_EQ(seenKey, 0);
    EXPECT_EQ(seenField, 1);
    // The key code of a typed letter is its upper-case form, so 's' is seen as 'S'.
    host().typeByte('s');
    EXPECT_EQ(seenEvent, hostcodes::kEventNewSelection);
    EXPECT_EQ(seenKey, 'S');
}

TEST_F(Operations, QueueAndSoundAreLogged) {
    // Only the first argument reaches the log.
    ClaBeep(48, 16);
    ClaPost(1, 2);
    ClaPressKey(65);
    EXPECT_EQ(host().log, (std::vector<LogEntry>{logged::Beep{48}, logged::Post{1, 2}, logged::Press{65}}));
    // The post to button 2 is logged at once but only queued; the accept handler runs when the
    // host settles.
    EXPECT_EQ(accepted, 0);
    host().settle();
    EXPECT_EQ(accepted, 1);
}

TEST_F(Operations, UpperFollowsTheCharacterSet) {
    // Bytes above 0x7f have no single offset: 0xe9 drops by 0x20 and 0x9a by 0x10, while 0xf7 and
    // 0xff stay as they are.
    char text[] = "abz\xe9\xf7\xff\x9a";
    ClaUpper(text, 7);
    EXPECT_EQ(std::string(text), "ABZ\xc9\xf7\xff\x8a");
    ClaUpper(nullptr, 3);
}

// Starts at -1 so that reason 0 proves the callback ran. It is global because a plain function
// pointer cannot capture.
int callbackReason = -1;

void moduleCallback(int32_t reason) {
    callbackReason = reason;
    ClaInit();
}

TEST(ModuleRegistration, RecordsTheModuleAndCallsItBackAtOnce) {
    HostModule module{"lookup-test", &moduleCallback};
    // Both counts belong to the process and may already be above zero, so the test compares
    // differences.
    const int initsBefore = standin::initCalls();
    const size_t modulesBefore = standin::registeredModules().size();
    ClaSysInit(&module);
    EXPECT_EQ(callbackReason, 0);
    EXPECT_EQ(standin::initCalls(), initsBefore + 1);
    ASSERT_EQ(standin::registeredModules().size(), modulesBefore + 1);
    EXPECT_EQ(standin::registeredModules().back(), "lookup-test");

    standin::resetHost();  // registration is the process's, not the host's
    EXPECT_EQ(standin::registeredModules().size(), modulesBefore + 1);

    ClaSysTerm(&module);
    EXPECT_EQ(standin::registeredModules().size(), modulesBefore);
    ClaSysInit(nullptr);
    ClaSysTerm(nullptr);
}

}  // namespace

namespace {

// A store that cannot answer: every read throws or fails, as a database
// that went away would. Records it was given before stay readable until it
// breaks, so that a good read can leave 0 behind first.
class BreakingStore final : public standin::RecordReader {
  public:
    enum class Mode { Works, Throws, Fails };
    // The mode is shared by pointer, so a test can break the store after the file has taken
    // ownership of it.
    BreakingStore(const standin::FileSchema& schema, Mode* mode) : memory_(schema), mode_(mode) {}

    standin::StoreResult end(size_t key, bool last, standin::StoreRow& row) override {
        return answer([&] { return memory_.end(key, last, row); });
    }
    standin::StoreResult seek(size_t key, std::string_view sortKey, bool forward, standin::StoreRow& row) override {
        return answer([&] { return memory_.seek(key, sortKey, forward, row); });
    }
    standin::StoreResult step(size_t key, const standin::KeyPlace& from, bool forward,
                              standin::StoreRow& row) override {
        return answer([&] { return memory_.step(key, from, forward, row); });
    }
    standin::StoreResult read(uint32_t record, standin::StoreRow& row) override {
        return answer([&] { return memory_.read(record, row); });
    }
    std::optional<uint32_t> recordCount() override { return memory_.recordCount(); }
    standin::StoreResult open(std::optional<std::string_view> other) override {
        return answer([&] { return memory_.open(other); });
    }
    // Where the records it reads are put first.
    standin::MemoryStore& memory() { return memory_; }

  private:
    // The mode is looked at on each call and before the read, so a broken store leaves the
    // caller's row untouched.
    template <typename Read>
    standin::StoreResult answer(Read&& read) {
        if (*mode_ == Mode::Throws) throw std::runtime_error("store broke");
        if (*mode_ == Mode::Fails) return standin::StoreResult::Failed;
        return read();
    }
    standin::MemoryStore memory_;
    Mode* mode_;
};

class BrokenStore : public ::testing::TestWithParam<BreakingStore::Mode> {
  protected:
    void SetUp() override {
        standin::resetHost();
        name = file.addField("name", BoundValue::makeString(6));
        key = file.addKey("byName", name, false);
        // The store is built from the schema, so the field and key must be declared first.
        auto store = std::make_unique<BreakingStore>(file.schema(), &mode);
        for (const char* n : {"SMITH", "ADAMS"}) {
            BoundValue value = BoundValue::makeString(6);
            value.assignText(n);
            const BoundValue* record[] = {&value};
            store->memory().append(record);
        }
        file.useStore(std::move(store));
        file.field(name).assignText("B");
        ClaFileSetKeyKey(key, key);
        ClaFileNext(&file);  // SMITH
        ASSERT_EQ(ClaErrCode(), 0);
        // Switched last, since the reads above need a working store to leave code 0 and SMITH in
        // the buffer.
        mode = GetParam();
    }
    void TearDown() override { standin::resetHost(); }

    // Declared before the file, whose store points here, so it is destroyed after it.
    BreakingStore::Mode mode = BreakingStore::Mode::Works;
    KeyedFile file{"names"};
    size_t name = 0;
    FileKey* key = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Operations, BrokenStore,
                         ::testing::Values(BreakingStore::Mode::Throws, BreakingStore::Mode::Fails));

// Each failure leaves its own code, never the 0 of the read before, and
// nothing of the file moves: the library would otherwise complete the entry
// from a buffer no read filled.
TEST_P(BrokenStore, EveryFailureLeavesAFailingCodeAndChangesNothing) {
    ClaFileNext(&file);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotAvailable);
    // A working store would answer ADAMS here, and record 2 for the Reget below, so these codes
    // come from the failure and not from the data.
    ClaFilePrev(&file);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotAvailable);
    ClaFileReget(&file, "2", 1);
    EXPECT_EQ(ClaErrCode(), standin::kRecordNotFound);
    EXPECT_EQ(file.field(name).text(), "SMITH ");
    EXPECT_EQ(file.currentRecord(), 1u);

    // Closing does not go through the failing answers, so it succeeds; the reopen does, and leaves
    // the file closed.
    ClaFileClose(&file);
    EXPECT_EQ(ClaErrCode(), 0);
    ClaFileOpen(&file, 0);
    EXPECT_EQ(ClaErrCode(), standin::kFileNotFound);
    EXPECT_FALSE(file.isOpen());

    // Once the store answers again, the sequence goes on from where it stood.
    mode = BreakingStore::Mode::Works;
    ClaFileOpen(&file, 0);
    EXPECT_EQ(ClaErrCode(), 0);
    ClaFileNext(&file);
    EXPECT_EQ(ClaErrCode(), 0);
    EXPECT_EQ(file.currentRecord(), 1u);
}

}  // namespace
