// A session as front ends drive it: actions one at a time, the typed log,
// and an action started from inside the pick list refused outright.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/form/replay.h"

namespace sim {
namespace {

namespace logged = standin::logged;
using engine::Performed;
using engine::PickRequest;
using engine::Session;

constexpr const char* kForm = R"(
file people
field name string 10
field city string 12
key byname name nocase
record "ADAMS" "Derby"
record "JONES" "Cardiff"
record "SMITH" "London"
var entered string 10
var cityof string 12
var request real
var response long
lookupfield 1 entered name city people byname cityof - - 2
lookupbutton 2 name entered people request response 1
hidebutton 1 2 0
init 0x10
focus 1
)";

std::unique_ptr<Session> sessionOf(const std::string& extraLines = "") {
    return replayed("session.scenario", std::string(kForm) + extraLines);
}

struct Shown {
    std::string text, sel, focus, file;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(Session& session) {
    return {session.show(shown::Text{1}), session.show(shown::Selection{1}),
            session.show(shown::Focus{}), session.show(shown::File{0})};
}

TEST(Session, TheLogComesAsTypedEntries) {
    auto session = sessionOf();
    session->takeLog();
    EXPECT_EQ(session->perform(action::TypeByte{'q'}), Performed::Done);  // no name begins with Q
    session->perform(action::Answer{true, 3});
    session->perform(action::Accept{2});
    EXPECT_EQ(session->takeLog(),
              (std::vector<standin::LogEntry>{logged::Beep{0}, logged::Select{4, 1}}));
    EXPECT_TRUE(session->takeLog().empty());
    EXPECT_EQ(session->show(shown::Text{1}), "text 1 \"SMITH\"");
}

// The pick list runs inside the button's procedure, inside the host's
// queue: a key typed from there is refused, and the pick ends exactly as
// the same pick without it.
TEST(Session, AnActionFromInsideThePickListIsRefused) {
    auto answered = sessionOf("type \"j\"\nanswer choose 3\naccept 2\n");
    const Shown expected = shownBy(*answered);
    const auto expectedLog = answered->takeLog();
    answered.reset();

    auto picked = sessionOf("type \"j\"\n");
    picked->takeLog();
    std::optional<Performed> fromInside;
    bool performingThen = false;
    picked->form().usePickList([&](const PickRequest& request) -> std::optional<uint32_t> {
        EXPECT_EQ(request.current, "JONES");
        performingThen = picked->performing();
        fromInside = picked->perform(action::TypeByte{'x'});
        return 3;
    });
    EXPECT_EQ(picked->perform(action::Accept{2}), Performed::Done);
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(*fromInside, Performed::Refused);
    EXPECT_TRUE(performingThen);
    EXPECT_FALSE(picked->performing());
    EXPECT_EQ(shownBy(*picked), expected);
    EXPECT_EQ(picked->takeLog(), expectedLog);
    // Once the pick is over, actions are taken again.
    EXPECT_EQ(picked->perform(action::PressKey{standin::NamedKey::End}), Performed::Done);
}

// A pick without a queued answer is cancelled as always, and the watcher
// hears of it with the list it would have shown; an answered one is not
// reported.
TEST(Session, UnansweredPicksAreReported) {
    auto session = sessionOf("type \"s\"\n");
    std::vector<std::string> heard;
    session->form().watchUnansweredPicks([&](const PickRequest& request) { heard.push_back(request.current); });
    session->perform(action::Answer{true, 1});
    session->perform(action::Accept{2});
    EXPECT_TRUE(heard.empty());
    session->perform(action::Focus{1});
    session->perform(action::Accept{2});
    EXPECT_EQ(heard, std::vector<std::string>{"ADAMS"});
    EXPECT_EQ(session->show(shown::Variable{ValueRef{ValueRef::Kind::Variable, 0, 3}, "response"}),
              "var response 2");
}

}  // namespace
}  // namespace sim
