#include "standin/sqlite/sqlite_write_rules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "standin/keyed/database_layout.h"
#include "standin/sqlite/sqlite_handles.h"
#include "standin/sqlite/sqlite_schema.h"
#include "standin/values/charset.h"
#include "standin/values/windows1252.h"

namespace standin::sqlite {
namespace {

using layout::literal;

// The five bytes Windows-1252 leaves undefined: no text of a character
// stands for them (their C1 controls read back as themselves, but nothing
// writes them as text).
bool undefinedByte(int b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// A Windows-1252 byte's character, in UTF-8.
std::string utf8OfByte(int byte) { return standin::utf8Of(windows1252Character(static_cast<uint8_t>(byte))); }

std::string blobLiteral(std::string_view bytes) {
    std::string out = "X'";
    char hex[3];
    for (char c : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out + "'";
}

// The characters above ASCII that Windows-1252 has, each once, for a GLOB
// class: the range U+00A0-U+00FF (the same as its bytes) and the 27 of
// 0x80-0x9F.
std::string windows1252Class() {
    std::string out = "char(1) || '-' || char(127) || char(160) || '-' || char(255) || '";
    for (int b = 0x80; b < 0xA0; ++b) {
        if (!undefinedByte(b)) out += utf8OfByte(b);
    }
    return out + "'";
}

// Each character above ASCII as its Windows-1252 byte, by replace(): the
// bytes put in are not UTF-8, so a later replace could meet one that with
// the bytes after it spells a character yet to be replaced. Only the six
// bytes that begin a character's UTF-8 here (C2, C3, C5, C6, CB, E2: Â Ã Å
// Æ Ë â) can start such a false match: they go in last, and C3 (Ã), the
// one that begins the others' own UTF-8, last of all.
std::vector<std::pair<std::string, std::string>> toWindows1252Bytes() {
    std::vector<int> order;
    const auto late = [](int b) { return b == 0xC2 || b == 0xC3 || b == 0xC5 || b == 0xC6 || b == 0xCB || b == 0xE2; };
    for (int b = 0x80; b < 0x100; ++b) {
        if (!undefinedByte(b) && !late(b)) order.push_back(b);
    }
    for (int b : {0xC2, 0xC5, 0xC6, 0xCB, 0xE2, 0xC3}) order.push_back(b);
    std::vector<std::pair<std::string, std::string>> replaced;
    for (int b : order) replaced.push_back({literal(utf8OfByte(b)), blobLiteral(std::string(1, static_cast<char>(b)))});
    return replaced;
}

// The runtime's upper case, character by character (not SQLite's upper(),
// which a connection may have replaced with one of its own).
std::vector<std::pair<std::string, std::string>> upperCased() {
    std::vector<std::pair<std::string, std::string>> replaced;
    for (int b = 1; b < 0x100; ++b) {
        const int up = upperByte(static_cast<uint8_t>(b));
        if (up != b) replaced.push_back({literal(utf8OfByte(b)), literal(utf8OfByte(up))});
    }
    return replaced;
}

// The same in UTF-8: each character whose capital (upperInPlace's, from
// ICU) differs and has as many bytes. A character's bytes never begin
// inside another's, so one replace() per character, in any order, changes
// exactly the characters the runtime's upper case changes, and leaves
// malformed bytes as the runtime does.
std::vector<std::pair<std::string, std::string>> upperCasedUtf8() {
    std::vector<std::pair<std::string, std::string>> replaced;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string bytes = standin::utf8Of(c);
        std::string up = bytes;
        upperInPlace(up.data(), up.size(), Charset::Utf8);
        if (up != bytes) replaced.push_back({literal(bytes), literal(up)});
    }
    return replaced;
}

// SQLite's parser takes calls nested about a hundred deep: a long chain of
// replace() goes in steps of this many.
constexpr size_t kReplacesAStep = 24;

void addReplaces(const std::vector<std::pair<std::string, std::string>>& replaced, std::vector<std::string>& steps) {
    for (size_t at = 0; at < replaced.size(); at += kReplacesAStep) {
        std::string text = "@";
        for (size_t i = at; i < replaced.size() && i < at + kReplacesAStep; ++i) {
            text = "replace(" + text + ", " + replaced[i].first + ", " + replaced[i].second + ")";
        }
        steps.push_back(text);
    }
}

// The field's text as far as its width reaches: what the runtime reads.
std::string withinWidth(const FieldSpec& field, const std::string& value) {
    return "substr(coalesce(" + value + ", ''), 1, " + std::to_string(field.width) + ")";
}

// 0..255 as bytes, for substr() to pick one from.
std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return blobLiteral(bytes);
}

struct Refusal {
    std::string condition;
    std::string message;
};

std::vector<Refusal> refusals(const FieldSpec& field, const std::string& table, const std::string& value,
                              const std::string& rule, Charset charset) {
    const std::string where = "table " + table + ", field " + field.name + ": ";
    const std::string because = " (rule " + rule + ")";
    switch (field.type) {
        case ValueType::String: {
            if (charset == Charset::Utf8) {
                // The runtime cuts a longer text at whole characters, which
                // SQLite's SQL cannot find in a text that may be malformed.
                const std::string bytes = "length(CAST(" + value + " AS BLOB))";
                return {
                    {"typeof(" + value + ") = 'blob'", where + "a blob cannot be put in key order, only a text" + because},
                    {"instr(CAST(" + value + " AS BLOB), X'00') > 0",
                     where + "a text with a 0x00 cannot be put in key order" + because},
                    {bytes + " > " + std::to_string(field.width),
                     where + "in this UTF-8 table a text longer than the field's " + std::to_string(field.width) +
                         " bytes cannot be put in key order" + because},
                    {"rtrim(" + value + ", ' ') GLOB '* [' || char(1) || '-' || char(31) || ']*'",
                     where + "a blank right before a control character cannot be put in key order" + because},
                };
            }
            const std::string kept = withinWidth(field, value);
            return {
                {"typeof(" + value + ") = 'blob'", where + "a blob cannot be put in key order, only a text" + because},
                // SQLite's text functions stop at a 0x00, so the whole value is looked at.
                {"instr(CAST(" + value + " AS BLOB), X'00') > 0", where + "a text with a 0x00 cannot be put in key order" + because},
                {kept + " GLOB '*[^' || " + windows1252Class() + " || ']*'",
                 where + "a character that Windows-1252 lacks cannot be put in key order" + because},
                {"rtrim(" + kept + ", ' ') GLOB '* [' || char(1) || '-' || char(31) || ']*'",
                 where + "a blank right before a control character cannot be put in key order" + because},
            };
        }
        case ValueType::Long:
            return {{"typeof(" + value + ") NOT IN ('integer', 'null') OR " + value + " NOT BETWEEN -2147483648 AND 2147483647",
                     where + "only a whole number from -2147483648 to 2147483647 can be put in key order" + because}};
        case ValueType::Real:
            return {{"1", where + "a real number's key order is kept by lookup-sim import alone; write this table with it" +
                              because}};
    }
    return {};
}

std::string countTriggerName(const std::string& table, const char* what) { return "_lookupfield_count_" + table + "_" + what; }

}  // namespace

std::vector<std::string> sortKeySteps(const FieldSpec& field, bool nocase, const std::string& value, Charset charset) {
    switch (field.type) {
        case ValueType::String: {
            if (charset == Charset::Utf8) {
                // The text's bytes are its sort key's: no character set to
                // map them to, and none longer than the width (refused).
                // The escapes come first: upper-casing touches letters
                // alone, so that its steps past the ASCII letters follow
                // one another and can be left out for an ASCII text.
                std::vector<std::string> steps{"rtrim(coalesce(" + value + ", ''), ' ')",
                                               "replace(replace(@, char(30), char(30, 1)), char(31), char(30, 2))"};
                if (nocase) addReplaces(upperCasedUtf8(), steps);
                steps.push_back("CAST(@ || char(31) AS BLOB)");
                return steps;
            }
            std::vector<std::string> steps{"rtrim(" + withinWidth(field, value) + ", ' ')"};
            if (nocase) addReplaces(upperCased(), steps);
            // The escapes of the stored sort key (sort_key.h); a blank
            // before a control, its other escape, is refused.
            steps.push_back("replace(replace(@, char(30), char(30, 1)), char(31), char(30, 2))");
            addReplaces(toWindows1252Bytes(), steps);
            steps.push_back("CAST(@ || char(31) AS BLOB)");
            return steps;
        }
        case ValueType::Long: {
            // The value with its sign bit flipped, big-endian.
            const std::string n = "(coalesce(" + value + ", 0) + 2147483648)";
            const std::string bytes = allBytes();
            std::string out = "CAST(";
            for (int shift : {24, 16, 8, 0}) {
                if (shift != 24) out += " || ";
                out += "substr(" + bytes + ", ((" + n + " >> " + std::to_string(shift) + ") & 255) + 1, 1)";
            }
            return {out + " AS BLOB)"};
        }
        case ValueType::Real:
            return {"NULL"};  // refused before it is needed
    }
    return {"NULL"};
}

std::vector<std::string> sortKeyStepGuards(const FieldSpec& field, bool nocase, const std::string& value, Charset charset) {
    std::vector<std::string> guards(sortKeySteps(field, nocase, value, charset).size());
    if (charset != Charset::Utf8 || field.type != ValueType::String || !nocase) return guards;
    // Upper-casing's steps: the first two hold the ASCII letters (a-z are
    // the first characters with a capital), every later one only
    // characters above ASCII, which an ASCII text has none of.
    const std::string aboveAscii = "CAST(" + value + " AS TEXT) GLOB '*[^' || char(1) || '-' || char(127) || ']*'";
    for (size_t s = 2 + 2; s + 1 < guards.size(); ++s) guards[s] = aboveAscii;
    return guards;
}

std::string orderTriggerName(const std::string& table, bool insert) {
    return "_lookupfield_order_" + table + (insert ? "_insert" : "_update");
}

std::vector<std::string> orderTriggers(const FileSchema& schema, const std::string& table, const std::string& thisRow,
                                       Charset charset) {
    const std::vector<std::string> columns = orderColumns(schema);
    const std::vector<size_t> keys = orderColumnKeys(schema);
    if (columns.empty()) return {};
    // Each sort key column's steps, the first from the row's value, each
    // later one from what the one before left in the column.
    std::vector<std::vector<std::string>> steps;
    std::vector<std::vector<std::string>> guards;
    size_t longest = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        const KeySpec& key = schema.keys[keys[c]];
        const std::string value = "NEW." + quoted(schema.fields.at(key.field).name);
        steps.push_back(sortKeySteps(schema.fields.at(key.field), key.nocase, value, charset));
        guards.push_back(sortKeyStepGuards(schema.fields.at(key.field), key.nocase, value, charset));
        longest = std::max(longest, steps.back().size());
    }
    std::vector<std::string> made;
    for (const bool insert : {true, false}) {
        const std::string rule = orderTriggerName(table, insert);
        std::string body;
        std::vector<size_t> checked;
        std::string of;
        for (size_t c = 0; c < columns.size(); ++c) {
            const KeySpec& key = schema.keys[keys[c]];
            const FieldSpec& field = schema.fields.at(key.field);
            if (std::find(checked.begin(), checked.end(), key.field) != checked.end()) continue;
            checked.push_back(key.field);
            of += (of.empty() ? "" : ", ") + quoted(field.name);
            for (const Refusal& refusal : refusals(field, table, "NEW." + quoted(field.name), rule, charset)) {
                body += "  SELECT RAISE(ABORT, " + literal(refusal.message) + ") WHERE " + refusal.condition + ";\n";
            }
        }
        for (size_t s = 0; s < longest; ++s) {
            std::string set;
            // A step that matters to none of its columns' texts is left
            // out by its WHERE: no write of the row.
            std::string when;
            bool always = false;
            for (size_t c = 0; c < columns.size(); ++c) {
                if (s >= steps[c].size()) continue;
                if (guards[c][s].empty()) {
                    always = true;
                } else {
                    when += (when.empty() ? "" : " OR ") + guards[c][s];
                }
            }
            for (size_t c = 0; c < columns.size(); ++c) {
                if (s >= steps[c].size()) continue;
                std::string step = steps[c][s];
                const std::string column = quoted(columns[c]);
                // The first step names the row's value, which may hold an @.
                if (s > 0) {
                    for (size_t at; (at = step.find('@')) != std::string::npos;) step.replace(at, 1, column);
                }
                set += (set.empty() ? "" : ", ") + column + " = " + step;
            }
            body += "  UPDATE " + quoted(table) + " SET " + set + " WHERE " + thisRow +
                    (always || when.empty() ? "" : " AND (" + when + ")") + ";\n";
        }
        made.push_back("CREATE TRIGGER " + quoted(rule) + " AFTER " + (insert ? "INSERT" : "UPDATE OF " + of) + " ON " +
                       quoted(table) + " BEGIN\n" + body + "END");
    }
    return made;
}

std::vector<std::string> countTriggers(const std::string& table, const UniqueColumns& unique) {
    const std::string counts = std::string(kCountsTable);
    const std::string row = " WHERE table_name = " + literal(table);
    const auto trigger = [&](const char* name, const std::string& when, const std::string& set) {
        return "CREATE TRIGGER " + quoted(countTriggerName(table, name)) + " " + when + " ON " + quoted(table) +
               " BEGIN UPDATE " + counts + " SET " + set + row + "; END";
    };
    const std::string replaced = "replaced = (SELECT count(*) FROM " + quoted(table) + " WHERE ";
    // A delete trigger that runs for a row REPLACE takes away (recursive
    // triggers on) counts it itself: what the BEFORE trigger noted is then
    // forgotten.
    std::vector<std::string> made{
        trigger("replace", "BEFORE INSERT", replaced + unique.insert + ")"),
        trigger("insert", "AFTER INSERT", "records = records + 1 - replaced, replaced = 0"),
        trigger("delete", "AFTER DELETE", "records = records - 1, replaced = 0"),
    };
    if (!unique.updateOf.empty()) {
        made.push_back(trigger("move", "BEFORE UPDATE OF " + unique.updateOf, replaced + unique.update + ")"));
        made.push_back(trigger("moved", "AFTER UPDATE OF " + unique.updateOf, "records = records - replaced, replaced = 0"));
    }
    return made;
}

void makeWriteRules(sqlite3* db, const FileSchema& schema, const std::string& table, const std::string& thisRow) {
    for (const std::string& sql : orderTriggers(schema, table, thisRow, processCharset())) {
        execute(db, sql, "cannot keep the order of table " + table);
    }
}

}  // namespace standin::sqlite
