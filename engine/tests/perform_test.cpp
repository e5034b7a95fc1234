// One input as a form's event loop takes it, on whatever form: the loop's
// own work follows every input, also one whose queue never settles (the
// form goes on after that stop in a front end), and the inputs on a
// scenario's values are refused where there is no scenario.
#include <gtest/gtest.h>

#include "engine/perform.h"
#include "standin/window/host_model.h"

namespace engine {
namespace {

class PerformOnHost : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::resetHost();
        standin::host().addEntry(1, &value_);
        standin::host().moveFocus(1);
        standin::host().settle();
    }
    void TearDown() override { standin::resetHost(); }

    BoundValue value_ = BoundValue::makeString(8);
    int afterEvents_ = 0;
    std::function<void()> counted_ = [this] { ++afterEvents_; };
};

TEST_F(PerformOnHost, TheLoopsWorkFollowsEveryActionEvenOneThatDoesNotSettle) {
    perform(input::TypeByte{'a'}, nullptr, counted_);
    EXPECT_EQ(afterEvents_, 1);
    EXPECT_EQ(standin::host().control(1)->screen, "a");

    // The entry asks for another key for every key it is told of.
    standin::Host& host = standin::host();
    host.control(1)->onEvent = [&host](int32_t, int32_t) { host.queuePressKey(38); };
    try {
        perform(input::PressKey{standin::NamedKey::Up}, nullptr, counted_);
        FAIL() << "a queue that keeps refilling settled";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "event queue did not settle");
    }
    EXPECT_EQ(afterEvents_, 2);
    // What was left was dropped: the next action starts on an empty queue.
    host.control(1)->onEvent = {};
    perform(input::TypeByte{'b'}, nullptr, counted_);
    EXPECT_EQ(afterEvents_, 3);
}

TEST_F(PerformOnHost, ActionsOnAScenariosValuesNeedItsForm) {
    EXPECT_THROW(perform(input::Answer{true, 1}, nullptr, counted_), RunError);
    EXPECT_THROW(perform(input::Call{2, 0}, nullptr, counted_), RunError);
    EXPECT_EQ(afterEvents_, 0);  // refused before anything reached the host
}

}  // namespace
}  // namespace engine
