// libpq connection strings and URIs as this runtime handles them: parsed
// once up front (so that libpq never echoes a piece of a malformed string in
// an error), described for messages without any secret, and keyed so that
// two spellings of one database share a connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin::postgres {

// The store's own connection keyword, which libpq does not know: taken out
// of the string (keyword=value form or a URI's query) before libpq sees it.
//   lookup_pooled=transaction  a pooler in transaction mode (PgBouncer's
//                              pool_mode=transaction) is between the form
//                              and the server: nothing may outlive one
//                              statement on the server, so no statement is
//                              prepared and nothing is SET on the session.
//   lookup_pooled=no           (the default) the connection is the form's
//                              own server session, as through a pooler in
//                              session mode.
inline constexpr std::string_view kPooledKeyword = "lookup_pooled";

struct StoreOptions {
    bool transactionPooled = false;
};

// The string without the store's keywords, and what they said; nothing
// when one of them has a value it does not take.
std::optional<std::pair<std::string, StoreOptions>> splitStoreOptions(std::string_view conninfo);

// The keywords a connection string sets (keyword, value), in libpq's
// keyword order, then the store's own (kPooledKeyword); nothing when it
// does not parse. libpq's own parse message
// is not kept: it may quote a piece of the string, a password included.
std::optional<std::vector<std::pair<std::string, std::string>>> parseConninfo(std::string_view conninfo);

// True when the text is written as libpq's URI form (postgres:// or
// postgresql://), which it may be without any `=`.
bool isConninfoUri(std::string_view text);

// True when the string sets a password (or a key's passphrase).
bool holdsSecret(const std::vector<std::pair<std::string, std::string>>& options);

// `host=... dbname=...` without any secret, for messages; a string that
// does not parse reads "(a connection string that does not parse)".
std::string describeConninfo(std::string_view conninfo);

// Replaces each occurrence of `secret` (when not empty) in `message`.
std::string redacted(std::string message, std::string_view secret);

}  // namespace standin::postgres
