/*
 * Builds the names and SQL texts through which a keyed file is read from a database table; it runs
 * no statement itself. sortColumn is the one place that names a key's sort column, and sortColumns
 * uses it to find which keys share one. keyReads and recordRead then put a store's own parameter
 * spellings around a select the store supplies. Names and texts are doubled up and quoted by
 * quoted and literal, which the caller applies before handing a column to keyReads.
 */
#include "standin/keyed/database_layout.h"

namespace standin::layout {

bool sameAsciiName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, so bytes outside ASCII must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string quoted(std::string_view identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string literal(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

const char* typeWord(ValueType type) {
    switch (type) {
        case ValueType::String: return "string";
        case ValueType::Long: return "long";
        case ValueType::Real: return "real";
    }
    return "string";
}

std::string typeText(const FieldSpec& field) {
    if (field.type == ValueType::String) return "string " + std::to_string(field.width);
    return typeWord(field.type);
}

// A nocase key on a number falls to the exact prefix, which is how it comes to share the exact
// key's column.
std::string sortColumn(const Names& names, const FieldSpec& field, bool nocase) {
    // A field name starts with a letter, so no prefix plus a name is ever
    // another prefix plus another name.
    return (nocase && field.type == ValueType::String ? names.nocasePrefix : names.exactPrefix) + field.name;
}

SortColumns sortColumns(const Names& names, const FileSchema& schema) {
    SortColumns made;
    for (size_t k = 0; k < schema.keys.size(); ++k) {
        const KeySpec& key = schema.keys[k];
        std::string column = sortColumn(names, schema.fields.at(key.field), key.nocase);
        size_t at = 0;
        while (at < made.columns.size() && made.columns[at].name != column) ++at;
        // Whether the column was found or is added here, `at` is its position afterwards. Keys on
        // name, name nocase, born and born nocase, with born a long, give three columns and ofKey
        // 0, 1, 2, 2.
        if (at == made.columns.size()) made.columns.push_back({std::move(column), key.field, key.nocase, k});
        made.ofKey.push_back(at);
    }
    return made;
}

KeyReads keyReads(const std::string& select, const std::string& column, const Parameters& p) {
    const std::string record = kRecordColumn;
    const std::string up = " ORDER BY " + column + ", " + record + " LIMIT 1";
    // Both columns turn round together, so that stepping down visits exactly the reverse of
    // stepping up, ties included.
    const std::string down = " ORDER BY " + column + " DESC, " + record + " DESC LIMIT 1";
    const std::string place = " WHERE (" + column + ", " + record + ") ";
    KeyReads reads;
    reads.first = select + up;
    reads.last = select + down;
    reads.atOrAfter = select + " WHERE " + column + " " + p.atLeast + " " + p.sortKey + up;
    reads.atOrBefore = select + " WHERE " + column + " " + p.atMost + " " + p.sortKey + down;
    // The pair is compared as a whole: after (A, 5) comes (A, 7) if there is one, and only then a
    // greater key. Comparing the sort key alone would skip the other records that share it.
    reads.after = select + place + p.above + " (" + p.sortKey + ", " + p.record + ")" + up;
    reads.before = select + place + p.below + " (" + p.sortKey + ", " + p.record + ")" + down;
    return reads;
}

std::string recordRead(const std::string& select, const Parameters& p) {
    return select + " WHERE " + std::string(kRecordColumn) + " " + p.equal +
           " " + p.byRecord;
}

}  // namespace standin::layout
