// Values of a CSV file that cannot be stored as written: a character that
// Windows-1252 lacks (stored as `?`), a text longer than its string field
// (cut), a text that is no number in a number field (stored as 0), a
// number a long cannot hold as it is (a fraction, or beyond its range).
// Nothing is lost without a word: each such value is a warning naming its
// row, column and field; past the first few, a count of the rest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "standin/values/bound_value.h"

namespace engine {

class ValueLosses {
  public:
    static constexpr size_t kShownInFull = 10;

    // With `strict`, a value not stored as written is an error: check()
    // throws LineError at its line (an import then keeps nothing). With
    // `refuseMisfits`, so is a value its field's type cannot hold (a text
    // that is no number, a fraction or a number past a long's range, a text
    // longer than its string field); a character Windows-1252 lacks is
    // still a warning.
    explicit ValueLosses(bool strict = false, bool refuseMisfits = false)
        : strict_(strict), refuseMisfits_(refuseMisfits) {}

    // One CSV value (`utf8`, as in the file; `converted`, its Windows-1252
    // bytes) just assigned to `field`.
    void check(const std::string& path, int line, size_t dataRow, size_t column, const std::string& fieldName,
               std::string_view utf8, std::string_view converted, const BoundValue& field);

    // One value of a scenario's `record` line (`written`, its bytes as the
    // line holds them: the host's bytes already) just assigned to `field`
    // (column `column`, from 1), said as a CSV value is.
    void checkWritten(const std::string& path, int line, size_t column, const std::string& fieldName,
                      std::string_view written, const BoundValue& field);

    size_t count() const { return count_; }
    // The first kShownInFull warnings in full, then, when there were more,
    // one line per CSV file counting the rest; each without a newline.
    std::vector<std::string> warnings() const;

  private:
    void say(const std::string& path, int line, const std::string& where, const std::string& stored,
             const std::string& lost, bool misfit);

    bool strict_;
    bool refuseMisfits_;
    size_t count_ = 0;
    std::vector<std::string> shown_;
    std::vector<std::pair<std::string, size_t>> moreByFile_;
};

}  // namespace engine
