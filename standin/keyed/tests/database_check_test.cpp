// The checks every database store makes of an existing table, on catalog
// facts made by hand: the fields table's rows against the schema, and the
// keys' indexes found by their leading columns.
#include "standin/keyed/database_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::FileSchema;
using standin::StoreError;
using standin::ValueType;
namespace layout = standin::layout;

// The prefixes of the exact and the nocase sort columns, then the name of the fields table. Both
// checks take them as an argument, so the column names and messages expected below follow these.
const layout::Names kNames{"_sort_", "_sortnc_", "fields_here"};

// Each key is a field's index and whether it ignores case: name nocase, age exact, age nocase.
// Their order matters, since the found index names and an error's index both go by it.
FileSchema people() {
    return {{{"name", ValueType::String, 8}, {"age", ValueType::Long, 4}}, {{0, true}, {1, false}, {1, true}}};
}

// Facts of a table that fits people(), for a test to spoil. The long is recorded with width 0
// where people() says 4, so even the untouched facts hold a difference the check must accept.
layout::TableFacts facts(bool everyFieldRecorded) {
    layout::TableFacts made;
    made.table = "people";
    made.where = " on test";
    made.everyFieldRecorded = everyFieldRecorded;
    made.recorded = {{"name", {"string", 8}}, {"age", {"long", 0}}};
    return made;
}

TEST(RecordedFieldsTest, EachFieldAgainstItsRow) {
    struct Case {
        const char* name;
        bool everyFieldRecorded;
        std::vector<std::pair<std::string, layout::RecordedField>> rows;  // replacing the good ones
        std::vector<std::string> unrecorded;
        std::string message;  // empty: the table fits
        // Index in people() of the field the error must point at, 0 for name and 1 for age; not
        // looked at when the table fits.
        size_t field;
    };
    const std::vector<Case> cases{
        {"as made", true, {}, {}, "", 0},
        {"another width", true, {{"name", {"string", 9}}}, {}, "column name of table people holds string 9, field name is string 8 on test", 0},
        {"another type", true, {{"age", {"real", 0}}}, {}, "column age of table people holds real, field age is long on test", 1},
        {"a word no store writes", true, {{"name", {"text", 8}}}, {}, "column name of table people holds text, field name is string 8 on test", 0},
        // A long's recorded width is not a long's concern.
        {"a long with a width", true, {{"age", {"long", 12}}}, {}, "", 0},
        {"no row where every field is recorded", true, {}, {"age"}, "fields_here records no field age of table people on test", 1},
        {"no row where rows may be missing", false, {}, {"age"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, so that a row replaced or erased for one does not reach the
        // next.
        layout::TableFacts made = facts(c.everyFieldRecorded);
        for (const auto& [field, row] : c.rows) made.recorded[field] = row;
        for (const std::string& field : c.unrecorded) made.recorded.erase(field);
        const auto wrong = layout::checkRecordedFields(kNames, people(), made);
        if (c.message.empty()) {
            EXPECT_FALSE(wrong) << wrong->what();
            continue;
        }
        ASSERT_TRUE(wrong);
        EXPECT_EQ(wrong->what(), c.message);
        EXPECT_EQ(wrong->part, StoreError::Part::Field);
        EXPECT_EQ(wrong->index, c.field);
    }
}

TEST(KeyIndexesTest, AnIndexServesAKeyWhenItBeginsWithTheSortKeyAndRecord) {
    layout::TableFacts made = facts(true);
    // A number has no case: the nocase key on age reads _sort_age too.
    made.indexes = {{"backwards", {"_record", "_sortnc_name"}},
                    {"name_only", {"_sortnc_name"}},
                    {"name_first", {"_sortnc_name", "_record"}},
                    {"name_second", {"_sortnc_name", "_record", "age"}},
                    {"age_wider", {"_sort_age", "_record", "name"}}};
    // For the name key, "backwards" starts with the wrong column and "name_only" lacks _record;
    // "name_first" and "name_second" would both serve, and the one listed first is taken. Columns
    // after the leading two do no harm, as "age_wider" shows.
    const layout::KeyIndexes found = layout::checkKeyIndexes(kNames, people(), made);
    ASSERT_FALSE(found.error) << found.error->what();
    EXPECT_EQ(found.names, (std::vector<std::string>{"name_first", "age_wider", "age_wider"}));

    // Drops "age_wider", which served both age keys. The error names the first of them, key 1, and
    // no names are returned although the name key still has its index.
    made.indexes.pop_back();
    const layout::KeyIndexes missing = layout::checkKeyIndexes(kNames, people(), made);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->what(), std::string("table people has no index on (_sort_age, _record) for the key on age on "
                                                 "test; lookup-sim import makes it with --key age"));
    EXPECT_EQ(missing.error->part, StoreError::Part::Key);
    EXPECT_EQ(missing.error->index, 1u);
    EXPECT_TRUE(missing.names.empty());
}

}  // namespace
