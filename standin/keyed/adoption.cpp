/*
 * Turns an adoption's keys into one line of text and back, and words the messages about adopting a
 * table or leaving it as it is. What keysText writes, keysOf splits again, so the two must agree
 * on the blank between keys and on the :nocase suffix. The message routines only join the strings
 * they are handed; nothing here opens a database or keeps state, so calls may come in any order.
 */
#include "standin/keyed/adoption.h"

#include <algorithm>

namespace standin::adoption {

bool scenarioName(std::string_view name) {
    // The empty test has to come first, since name[0] is read right after it. The ranges are
    // spelled out so that no locale widens them: a byte outside ASCII fails.
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string keysText(const AdoptRequest& request) {
    std::string text;
    for (const auto& [field, nocase] : request.keys) text += (text.empty() ? "" : " ") + field + (nocase ? ":nocase" : "");
    return text;
}

std::vector<std::pair<std::string, bool>> keysOf(std::string_view text) {
    std::vector<std::pair<std::string, bool>> keys;
    constexpr std::string_view kNocase = ":nocase";
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // Two blanks in a row, or one at the start, give an empty word, which is skipped and makes
        // no key. "name:nocase born" gives (name, true) and (born, false).
        if (word.empty()) continue;
        const bool nocase = word.ends_with(kNocase);
        if (nocase) word.remove_suffix(kNocase.size());
        keys.emplace_back(std::string(word), nocase);
    }
    return keys;
}

std::string adoptedAlready(const std::string& table, const std::string& keys) {
    return "table " + table + " is adopted already, with the keys " + keys + ": nothing changed";
}

std::string notAdoptedNothingChanged(const std::string& table) {
    return "table " + table + " is not adopted: nothing changed";
}

std::string adoptedWithOtherKeys(const std::string& table, const std::string& keys, const std::string& wanted) {
    return table + " is adopted with the keys " + keys + ", not " + wanted +
           "; take that away first (lookup-sim adopt --remove)";
}

std::string adoptedInOtherCharset(const std::string& table, std::string_view madeIn, std::string_view wanted) {
    return table + " is adopted in " + std::string(madeIn) + ", not " + std::string(wanted) +
           "; take that away first (lookup-sim adopt --remove)";
}

std::string adoptedNotReplaced(const std::string& table) {
    return table + " is an application's own, adopted in place (lookup-sim adopt): replacing it would drop the "
                   "application's rows; it is left as it is (take the adoption away with lookup-sim adopt --remove "
                   "first, should the table really go)";
}

std::string notAdoptedMessage(const std::string& table, const std::string& location, const std::string& name) {
    // In single quotes, as a shell takes it whatever it holds.
    std::string shown = "'";
    // A shell's single quotes cannot hold a single quote, so each one closes the quoting, adds an
    // escaped quote and opens it again: it's.db becomes 'it'\''s.db'.
    for (char c : location) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
    shown += "'";
    return table + " is not one a form reads (neither made by lookup-sim import nor adopted); to read it in place, "
                   "adopt it: lookup-sim adopt " + shown + " " + name + " --key FIELD[:nocase]...";
}

}  // namespace standin::adoption
