// What adopting an application's table says and takes alike on every
// database store (store_registry.h, StoreWriting::adopt): which column
// names a scenario can declare as fields, how the keys are written in the
// bookkeeping row and in messages, and the sentences for a table adopted
// already, adopted otherwise, or not adopted at all.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/keyed/store_registry.h"

namespace standin::adoption {

// The table that records each adopted table beside it.
inline constexpr const char* kAdoptedTable = "_lookupfield_adopted";

// A field name as a scenario writes one: a letter, then letters, digits
// and _. Names that begin with _ are the layouts' own.
bool scenarioName(std::string_view name);

// The keys as adopt's bookkeeping row keeps them: "name:nocase born".
std::string keysText(const AdoptRequest& request);
// And back: each key's field and whether it ignores case.
std::vector<std::pair<std::string, bool>> keysOf(std::string_view text);

// The report line of a second run with the same keys.
std::string adoptedAlready(const std::string& table, const std::string& keys);
// The report line of a removal from a table that is not adopted.
std::string notAdoptedNothingChanged(const std::string& table);
// The refusals of a table adopted with other keys, or in the other set:
// `table` names it as the store's messages do ("table people of app.db").
std::string adoptedWithOtherKeys(const std::string& table, const std::string& keys, const std::string& wanted);
std::string adoptedInOtherCharset(const std::string& table, std::string_view madeIn, std::string_view wanted);

// Why an import's --replace (or a scenario's records) leaves an adopted
// table as it is: its rows are the application's.
std::string adoptedNotReplaced(const std::string& table);

// What a table a form cannot read, being neither imported nor adopted,
// says, with the command that adopts it. `table` names it as the store's
// messages do; `location` is the DB argument that command takes (never
// holding a password), `name` the table's own name.
std::string notAdoptedMessage(const std::string& table, const std::string& location, const std::string& name);

}  // namespace standin::adoption
