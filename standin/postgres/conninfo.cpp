#include "standin/postgres/conninfo.h"

#include <libpq-fe.h>

#include <memory>

namespace standin::postgres {
namespace {

bool isSecretKeyword(std::string_view keyword) { return keyword == "password" || keyword == "sslpassword"; }

// A value as a connection string writes it: bare when it can be, else in
// single quotes with `\` and `'` escaped.
std::string quotedValue(std::string_view value) {
    bool bare = !value.empty();
    for (char c : value) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'' || c == '\\' || c == '=') bare = false;
    }
    if (bare) return std::string(value);
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

}  // namespace

bool isConninfoUri(std::string_view text) {
    return text.starts_with("postgres://") || text.starts_with("postgresql://");
}

std::optional<std::vector<std::pair<std::string, std::string>>> parseConninfo(std::string_view conninfo) {
    const std::string text(conninfo);
    char* message = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(text.c_str(), &message),
                                                                         &PQconninfoFree);
    if (message != nullptr) PQfreemem(message);
    if (!options) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> set;
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        if (option->val != nullptr) set.emplace_back(option->keyword, option->val);
    }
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
    if (secret.empty()) return message;
    for (size_t at = message.find(secret); at != std::string::npos; at = message.find(secret, at + 4)) {
        message.replace(at, secret.size(), "****");
    }
    return message;
}

}  // namespace standin::postgres
