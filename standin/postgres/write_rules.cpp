#include "standin/postgres/write_rules.h"

#include "standin/values/windows1252.h"

#include <cstdio>

#include "standin/postgres/connection.h"
#include "standin/values/charset.h"

namespace standin::postgres {
namespace {

// A dollar quote that the body does not hold, so that no name in it can end
// the function's text.
std::string dollarQuoted(const std::string& body) {
    std::string tag = "$lookupfield$";
    for (int n = 1; body.find(tag) != std::string::npos; ++n) tag = "$lookupfield" + std::to_string(n) + "$";
    return tag + "\n" + body + tag;
}

std::string upperMap() {
    std::string out = "'\\x";
    char hex[3];
    for (int b = 0; b < 256; ++b) {
        std::snprintf(hex, sizeof hex, "%02x", upperByte(static_cast<uint8_t>(b)));
        out += hex;
    }
    return out + "'::bytea";
}

const char* const kSearchPath = " SET search_path = pg_catalog, pg_temp AS ";


// The runtime's upper case in UTF-8 as translate()'s two lists: each
// character whose capital (upperInPlace's, from ICU) differs and has as
// many bytes, and that capital. translate() maps characters, never bytes
// within one, and a server text is always well-formed.
std::pair<std::string, std::string> utf8UpperLists() {
    std::pair<std::string, std::string> lists;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string bytes = utf8Of(c);
        std::string up = bytes;
        upperInPlace(up.data(), up.size(), Charset::Utf8);
        if (up == bytes) continue;
        lists.first += bytes;
        lists.second += up;
    }
    return lists;
}

std::string quotedLiteral(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// The declarations the text key functions share.
constexpr const char* kTextKeyDeclarations =
    "  b bytea;\n"
    "  key bytea := '\\x'::bytea;\n"
    "  n integer;\n"
    "  i integer := 0;\n"
    "  j integer;\n"
    "  c integer;\n"
    "  below boolean;\n";

// The end of a text key function: from the key's bytes `b`, the stored
// sort key (trailing blanks dropped, a run of blanks below or above by the
// byte after it, the escapes of 0x1E and 0x1F, the final 0x1F), each other
// byte `c` first put through `upperCase` (PL/pgSQL); NULL where the key's
// index derives the same key from the text itself.
std::string textKeyOfBytes(const std::string& upperCase) {
    return "  n := length(b);\n"
           "  WHILE n > 0 AND get_byte(b, n - 1) = 32 LOOP n := n - 1; END LOOP;\n"
           "  WHILE i < n LOOP\n"
           "    c := get_byte(b, i);\n"
           "    IF c = 32 THEN\n"
           "      -- A run of blanks: below or above by the byte after it.\n"
           "      j := i;\n"
           "      WHILE get_byte(b, j) = 32 LOOP j := j + 1; END LOOP;\n"
           "      below := get_byte(b, j) < 32;\n"
           "      WHILE i < j LOOP\n"
           "        key := key || CASE WHEN below THEN '\\x1e03'::bytea ELSE '\\x20'::bytea END;\n"
           "        i := i + 1;\n"
           "      END LOOP;\n"
           "    ELSE\n" +
           upperCase +
           "      key := key || CASE c WHEN 30 THEN '\\x1e01'::bytea WHEN 31 THEN '\\x1e02'::bytea\n"
           "                       ELSE set_byte('\\x00'::bytea, 0, c) END;\n"
           "      i := i + 1;\n"
           "    END IF;\n"
           "  END LOOP;\n"
           "  key := key || '\\x1f'::bytea;\n"
           "  -- The key's index derives this one from the text itself: none is kept.\n"
           "  IF exact IS NULL AND value IS NOT NULL AND strpos(value, '\\') = 0 AND\n"
           "     decode(CASE WHEN nocase THEN upper(value COLLATE \"C\") ELSE value END, 'escape')\n"
           "       || '\\x1f'::bytea = key THEN\n"
           "    RETURN NULL;\n"
           "  END IF;\n"
           "  RETURN key;\n"
           "END\n";
}

// A UTF-8 table's sort key of a text: its own bytes (the exact ones where
// the text column cannot hold them), cut to the width at whole characters,
// upper-cased character by character for nocase, then the stored sort
// key's escapes. Exact bytes (a 0x00, malformed UTF-8) upper-case only
// where they are ASCII: a nocase key refuses others, naming the rule.
std::string utf8KeyBody() {
    const auto [lower, upper] = utf8UpperLists();
    return std::string("DECLARE\n"
                       "  kept text := coalesce(value, '');\n") +
           kTextKeyDeclarations +
           "BEGIN\n"
           "  IF exact IS NOT NULL THEN\n"
           "    b := substring(exact FROM 1 FOR width);\n"
           "  ELSE\n"
           "    -- At most width characters, then whole ones off the end to width bytes.\n"
           "    kept := left(kept, width);\n"
           "    WHILE octet_length(kept) > width LOOP kept := left(kept, -1); END LOOP;\n"
           "    IF nocase THEN kept := translate(kept, " + quotedLiteral(lower) + ", " + quotedLiteral(upper) + "); END IF;\n"
           "    b := convert_to(kept, 'UTF8');\n"
           "  END IF;\n" +
           textKeyOfBytes("      IF nocase AND exact IS NOT NULL THEN\n"
                          "        IF c >= 128 THEN\n"
                          "          RAISE EXCEPTION '%', rule;\n"
                          "        END IF;\n"
                          "        IF c BETWEEN 97 AND 122 THEN c := c - 32; END IF;\n"
                          "      END IF;\n");
}

}  // namespace

const char* const kOrderTrigger = "_lookupfield_order";

std::string nameWithin63(const std::string& name) {
    if (name.size() <= 63) return name;
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    char tail[10];
    std::snprintf(tail, sizeof tail, "_%08x", hash);
    size_t cut = 63 - 9;
    while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + tail;
}

std::string orderFunction(const TableLayout& layout) {
    return quoteIdentifier(layout.name().schema) + "." +
           quoteIdentifier(nameWithin63(std::string(kOrderTrigger) + "_" + layout.name().table));
}

namespace {

struct KeyFunctions {
    std::string text, longs, real, utf8;
};

KeyFunctions keyFunctionNames(const TableLayout& layout) {
    const std::string schema = quoteIdentifier(layout.name().schema);
    return {schema + "._lookupfield_text_key", schema + "._lookupfield_long_key", schema + "._lookupfield_real_key",
            schema + "._lookupfield_utf8_key"};
}

std::string utf8Rule(const TableLayout& layout, const FieldSpec& field) {
    return "table " + layout.name().table + ", field " + field.name +
           ": in this UTF-8 table a text whose exact bytes are not UTF-8 cannot be put in nocase key order (rule " +
           std::string(kOrderTrigger) + ")";
}

}  // namespace

std::vector<std::string> keyFunctions(const TableLayout& layout) {
    const KeyFunctions names = keyFunctionNames(layout);
    const std::string& textKey = names.text;
    const std::string& longKey = names.longs;
    const std::string& realKey = names.real;
    const std::string& utf8Key = names.utf8;
    const bool utf8 = layout.charset() == Charset::Utf8;
    std::vector<std::string> made;
    if (utf8) {
        made.push_back("CREATE OR REPLACE FUNCTION " + utf8Key +
                       "(value text, exact bytea, width integer, nocase boolean, rule text) RETURNS bytea LANGUAGE"
                       " plpgsql IMMUTABLE" + kSearchPath + dollarQuoted(utf8KeyBody()));
    }
    made.push_back("CREATE OR REPLACE FUNCTION " + textKey +
                   "(value text, exact bytea, width integer, nocase boolean) RETURNS bytea LANGUAGE plpgsql IMMUTABLE" +
                   kSearchPath +
                   dollarQuoted("DECLARE\n"
                                "  upper_map CONSTANT bytea := " + upperMap() + ";\n"
                                "  kept text := left(coalesce(value, ''), width);\n" +
                                kTextKeyDeclarations +
                                "  ch text;\n"
                                "BEGIN\n"
                                "  IF exact IS NOT NULL THEN\n"
                                "    b := substring(exact FROM 1 FOR width);\n"
                                "  ELSE\n"
                                "    -- Each character its Windows-1252 byte, ? where it has none.\n"
                                "    BEGIN\n"
                                "      b := convert_to(kept, 'WIN1252');\n"
                                "    EXCEPTION WHEN untranslatable_character THEN\n"
                                "      b := '\\x'::bytea;\n"
                                "      FOREACH ch IN ARRAY regexp_split_to_array(kept, '') LOOP\n"
                                "        BEGIN\n"
                                "          b := b || convert_to(ch, 'WIN1252');\n"
                                "        EXCEPTION WHEN untranslatable_character THEN\n"
                                "          b := b || '\\x3f'::bytea;\n"
                                "        END;\n"
                                "      END LOOP;\n"
                                "    END;\n"
                                "  END IF;\n" +
                                textKeyOfBytes("      IF nocase THEN c := get_byte(upper_map, c); END IF;\n")));
    made.push_back("CREATE OR REPLACE FUNCTION " + longKey + "(value integer) RETURNS bytea LANGUAGE sql IMMUTABLE" +
                   kSearchPath +
                   dollarQuoted("SELECT set_byte(int4send(coalesce(value, 0)), 0,"
                                " get_byte(int4send(coalesce(value, 0)), 0) # 128)\n"));
    made.push_back("CREATE OR REPLACE FUNCTION " + realKey +
                   "(value double precision) RETURNS bytea LANGUAGE plpgsql IMMUTABLE" + kSearchPath +
                   dollarQuoted("DECLARE\n"
                                "  b bytea;\n"
                                "BEGIN\n"
                                "  IF value IS NULL OR value = 'NaN'::float8 THEN RETURN '\\x0000000000000000'::bytea; END IF;\n"
                                "  IF value = 0 THEN value := 0; END IF;\n"
                                "  b := float8send(value);\n"
                                "  IF get_byte(b, 0) >= 128 THEN\n"
                                "    FOR i IN 0..7 LOOP b := set_byte(b, i, 255 - get_byte(b, i)); END LOOP;\n"
                                "  ELSE\n"
                                "    b := set_byte(b, 0, get_byte(b, 0) + 128);\n"
                                "  END IF;\n"
                                "  RETURN b;\n"
                                "END\n"));
    return made;
}

std::vector<std::string> keyFunctionSignatures(const TableLayout& layout) {
    const KeyFunctions names = keyFunctionNames(layout);
    return {names.utf8 + "(pg_catalog.text, pg_catalog.bytea, integer, boolean, pg_catalog.text)",
            names.text + "(pg_catalog.text, pg_catalog.bytea, integer, boolean)", names.longs + "(integer)",
            names.real + "(double precision)"};
}

std::string sortKeyCall(const TableLayout& layout, const TableLayout::SortColumn& column, const std::string& row) {
    const KeyFunctions names = keyFunctionNames(layout);
    const FieldSpec& field = layout.schema().fields[column.field];
    const std::string value = row + quoteIdentifier(field.name);
    switch (field.type) {
        case ValueType::String: {
            const std::string exact = row + quoteIdentifier(TableLayout::bytesColumn(field));
            const std::string width = std::to_string(field.width);
            const char* nocase = column.nocase ? "true" : "false";
            if (layout.charset() == Charset::Utf8) {
                return names.utf8 + "(" + value + ", " + exact + ", " + width + ", " + nocase + ", " +
                       quotedLiteral(utf8Rule(layout, field)) + ")";
            }
            return names.text + "(" + value + ", " + exact + ", " + width + ", " + nocase + ")";
        }
        case ValueType::Long: return names.longs + "(" + value + ")";
        case ValueType::Real: return names.real + "(" + value + ")";
    }
    return {};
}

std::string derivedSortKeyCondition(const TableLayout& layout, const TableLayout::SortColumn& column,
                                    const std::string& row) {
    const FieldSpec& field = layout.schema().fields[column.field];
    if (field.type != ValueType::String) return {};
    // What the key functions' last test finds, without them: each byte a
    // printable ASCII character but the backslash (convert_to and the upper
    // case change none of them but a to z, which upper under "C" changes
    // alike), none cut off, no trailing blank the key would drop.
    const std::string value = row + quoteIdentifier(field.name);
    return value + " IS NOT NULL AND pg_catalog.strpos(" + value + ", '\\') OPERATOR(pg_catalog.=) 0 AND " + value +
           " OPERATOR(pg_catalog.~) '^[ -~]*$' AND pg_catalog.\"right\"(" + value +
           ", 1) OPERATOR(pg_catalog.<>) ' ' AND pg_catalog.length(" + value + ") OPERATOR(pg_catalog.<=) " +
           std::to_string(field.width);
}

std::vector<std::string> orderRules(const TableLayout& layout) {
    const bool utf8 = layout.charset() == Charset::Utf8;
    std::vector<std::string> made = keyFunctions(layout);
    const FileSchema& fields = layout.schema();
    std::string body = "BEGIN\n  IF TG_OP = 'UPDATE' THEN\n";
    for (const FieldSpec& field : fields.fields) {
        if (field.type != ValueType::String) continue;
        const std::string text = quoteIdentifier(field.name);
        const std::string exact = quoteIdentifier(TableLayout::bytesColumn(field));
        body += "    IF NEW." + text + " IS DISTINCT FROM OLD." + text + " AND NEW." + exact +
                " IS NOT DISTINCT FROM OLD." + exact + " THEN NEW." + exact + " := NULL; END IF;\n";
    }
    body += "    NULL;\n  END IF;\n";
    // In a UTF-8 table an update that leaves a key's text and exact bytes
    // as they were leaves its sort key too: the exact bytes of a nocase
    // key, which the trigger may not upper-case, are then never asked to.
    if (utf8) {
        for (const TableLayout::SortColumn& column : layout.sortColumns()) {
            const FieldSpec& field = fields.fields[column.field];
            if (field.type != ValueType::String) continue;
            const std::string text = quoteIdentifier(field.name);
            const std::string exact = quoteIdentifier(TableLayout::bytesColumn(field));
            const std::string key = quoteIdentifier(column.name);
            body += "  IF TG_OP = 'UPDATE' AND NEW." + text + " IS NOT DISTINCT FROM OLD." + text + " AND NEW." + exact +
                    " IS NOT DISTINCT FROM OLD." + exact + " THEN\n    NEW." + key + " := OLD." + key + ";\n  ELSE\n    NEW." + key +
                    " := " + sortKeyCall(layout, column, "NEW.") + ";\n  END IF;\n";
        }
    }
    for (const TableLayout::SortColumn& column : layout.sortColumns()) {
        if (utf8 && fields.fields[column.field].type == ValueType::String) continue;  // above
        body += "  NEW." + quoteIdentifier(column.name) + " := " + sortKeyCall(layout, column, "NEW.") + ";\n";
    }
    body += "  RETURN NEW;\nEND\n";
    made.push_back("CREATE OR REPLACE FUNCTION " + orderFunction(layout) + "() RETURNS trigger LANGUAGE plpgsql" +
                   kSearchPath + dollarQuoted(body));
    made.push_back(std::string("DROP TRIGGER IF EXISTS ") + kOrderTrigger + " ON " + layout.table());
    made.push_back(std::string("CREATE TRIGGER ") + kOrderTrigger + " BEFORE INSERT OR UPDATE ON " + layout.table() +
                   " FOR EACH ROW EXECUTE FUNCTION " + orderFunction(layout) + "()");
    return made;
}

}  // namespace standin::postgres
