/*
 * Splits the store's own keyword out of a libpq connection string, in either its pair form or its
 * URI form, and lets libpq parse what remains. The two splitters only cut the text: pairs or items
 * that are not the store's pass through as written, and libpq judges them. Parsing builds on that
 * split and returns owned keyword and value strings, from which the description for messages is
 * made with the secret keywords left out. Masking a secret inside a finished message is separate
 * and works on plain text.
 */
#include "standin/postgres/conninfo.h"

#include <libpq-fe.h>

#include <memory>

namespace standin::postgres {
namespace {

// Both the description and the secret check rely on this list, so a keyword added here is hidden
// in one and detected by the other.
bool isSecretKeyword(std::string_view keyword) { return keyword == "password" || keyword == "sslpassword"; }

// A value as a connection string writes it: bare when it can be, else in
// single quotes with `\` and `'` escaped.
std::string quotedValue(std::string_view value) {
    // An empty value has to be written as '' or the pair would seem to have none.
    bool bare = !value.empty();
    for (char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'' || c == '\\' || c == '=') bare = false;
    }
    if (bare) return std::string(value);
    std::string out = "'";
    // For example, it's comes out as 'it\'s'.
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// True means the pair was the store's and must not reach libpq, even when its value is refused.
// `known` is only ever cleared here, so one bad value rejects the string whatever follows; among
// accepted values the last one wins.
bool takeStoreOption(std::string_view keyword, std::string_view value, StoreOptions& options, bool& known) {
    if (keyword != kPooledKeyword) return false;
    if (value == "transaction") {
        options.transactionPooled = true;
    } else if (value == "no" || value == "session") {
        options.transactionPooled = false;
    } else {
        known = false;
    }
    return true;
}

// keyword=value pairs as libpq reads them: blanks between pairs and around
// `=`, a value bare (a backslash escapes the next byte) or in single quotes
// (likewise). A string that does not read so is given back whole, for
// libpq to refuse.
std::optional<std::pair<std::string, StoreOptions>> splitPairs(std::string_view text) {
    StoreOptions options;
    bool known = true;
    std::string rest;
    size_t i = 0;
    const size_t n = text.size();
    for (;;) {
        while (i < n && isBlank(text[i])) ++i;
        if (i == n) break;
        const size_t start = i;
        while (i < n && text[i] != '=' && !isBlank(text[i])) ++i;
        const std::string_view keyword = text.substr(start, i - start);
        while (i < n && isBlank(text[i])) ++i;
        // A keyword without `=` ends the split. Options read so far are discarded too, since the
        // whole text, store keywords included, goes back.
        if (i == n || text[i] != '=') return std::pair{std::string(text), StoreOptions{}};
        ++i;
        while (i < n && isBlank(text[i])) ++i;
        std::string value;
        if (i < n && text[i] == '\'') {
            ++i;
            while (i < n && text[i] != '\'') {
                // The backslash is skipped and the next byte taken as it is, so an escaped quote
                // does not end the value. A backslash that is the last byte stands for itself.
                if (text[i] == '\\' && i + 1 < n) ++i;
                value += text[i++];
            }
            if (i == n) return std::pair{std::string(text), StoreOptions{}};
            ++i;
        } else {
            while (i < n && !isBlank(text[i])) {
                if (text[i] == '\\' && i + 1 < n) ++i;
                value += text[i++];
            }
        }
        if (takeStoreOption(keyword, value, options, known)) continue;
        if (!rest.empty()) rest += ' ';
        // The original slice is copied, not `value`, which has lost its quotes and escapes; libpq
        // has to undo those itself.
        rest += text.substr(start, i - start);
    }
    if (!known) return std::nullopt;
    return std::pair{rest, options};
}

// A URI's query: name=value items joined by `&` after the first `?`.
std::optional<std::pair<std::string, StoreOptions>> splitUri(std::string_view text) {
    const size_t query = text.find('?');
    if (query == std::string_view::npos) return std::pair{std::string(text), StoreOptions{}};
    StoreOptions options;
    bool known = true;
    std::string rest(text.substr(0, query));
    std::string items;
    size_t at = query + 1;
    // `<=` lets an empty last item through, as after a trailing `&`; substr accepts a start equal
    // to the size. The step past the end then stops the loop.
    while (at <= text.size()) {
        size_t end = text.find('&', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(at, end - at);
        const size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? "" : item.substr(equals + 1);
        if (!takeStoreOption(name, value, options, known)) {
            if (!items.empty()) items += '&';
            items += item;
        }
        at = end + 1;
    }
    if (!known) return std::nullopt;
    // The `?` returns only if an item is left: ?lookup_pooled=no&a=b becomes ?a=b, and
    // ?lookup_pooled=no disappears entirely.
    if (!items.empty()) rest += "?" + items;
    return std::pair{rest, options};
}

}  // namespace

std::optional<std::pair<std::string, StoreOptions>> splitStoreOptions(std::string_view conninfo) {
    return isConninfoUri(conninfo) ? splitUri(conninfo) : splitPairs(conninfo);
}

bool isConninfoUri(std::string_view text) {
    return text.starts_with("postgres://") || text.starts_with("postgresql://");
}

std::optional<std::vector<std::pair<std::string, std::string>>> parseConninfo(std::string_view conninfo) {
    const auto split = splitStoreOptions(conninfo);
    if (!split) return std::nullopt;
    const std::string& text = split->first;
    char* message = nullptr;
    // Owned from the start, so the array is freed on every return; the strings are copied out
    // before that.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(text.c_str(), &message),
                                                                         &PQconninfoFree);
    if (message != nullptr) PQfreemem(message);
    if (!options) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> set;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        // A null value marks a keyword the string did not set.
        if (option->val != nullptr) set.emplace_back(option->keyword, option->val);
    }
    // Put back so that callers see the mode: Connections::forDatabase makes it part of its key,
    // and Connection::connect skips it before calling libpq.
    if (split->second.transactionPooled) set.emplace_back(std::string(kPooledKeyword), "transaction");
    return set;
}

bool holdsSecret(const std::vector<std::pair<std::string, std::string>>& options) {
    for (const auto& [keyword, value] : options) {
        if (isSecretKeyword(keyword) && !value.empty()) return true;
    }
    return false;
}

std::string describeConninfo(std::string_view conninfo) {
    const auto options = parseConninfo(conninfo);
    if (!options) return "(a connection string that does not parse)";
    std::string out;
    for (const auto& [keyword, value] : *options) {
        if (isSecretKeyword(keyword)) continue;
        if (!out.empty()) out += ' ';
        out += keyword + "=" + quotedValue(value);
    }
    return out.empty() ? "(the libpq defaults)" : out;
}

std::string redacted(std::string message, std::string_view secret) {
    // An empty secret would match at every position, and the loop below would insert masks without
    // end.
    if (secret.empty()) return message;
    // The search resumes after the four mask characters, so a secret made of asterisks is not
    // found again in its own mask.
    for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 4)) {
        message.replace(at, secret.size(), "****");
    }
    return message;
}

}  // namespace standin::postgres
