#include "standin/values/secrets.h"

#include <cctype>

namespace standin {
namespace {

bool endsToken(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '"' || c == '\'' || c == '(' || c == ')' ||
           c == '<' || c == '>' || c == ',' || c == ';' || c == '`' || c == '[' || c == ']';
}

// A keyword whose value is hidden: libpq's password keywords, and the ones
// other drivers' connection strings use, which a person may give ours.
// `user` is hidden only where its value holds a colon: `user:password`
// given as the user name, or a URI's user-info with its colon written %3A,
// which libpq hands back as the user name.
struct Keyword {
    std::string_view name;
    bool colonAlone;  // the value is hidden only when it holds a colon
    bool colonSeparates;  // `password:value` as well as `password=value`
};
constexpr Keyword kKeywords[] = {
    {"sslpassword", false, true}, {"password", false, true}, {"passwd", false, true},
    {"pwd", false, false},        {"user", true, false},
};

// The keyword `text` from `at` begins with (at a word's start), if any.
const Keyword* keywordAt(std::string_view text, size_t at) {
    for (const Keyword& keyword : kKeywords) {
        if (text.size() - at < keyword.name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < keyword.name.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(text[at + i])) == keyword.name[i];
        }
        if (same) return &keyword;
    }
    return nullptr;
}

// Hides each `password = value` (and the other keywords' values).
std::string hideKeywordValues(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const bool wordStart = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
        const Keyword* keyword = wordStart ? keywordAt(text, i) : nullptr;
        if (keyword == nullptr) {
            out += text[i++];
            continue;
        }
        size_t at = i + keyword->name.size();
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size() || !(text[at] == '=' || (text[at] == ':' && keyword->colonSeparates))) {
            out += text[i++];
            continue;
        }
        ++at;
        while (at < text.size() && text[at] == ' ') ++at;
        out.append(text.substr(i, at - i));
        size_t end = at;
        if (end < text.size() && (text[end] == '\'' || text[end] == '"')) {
            // Quoted, as libpq's strings quote: a backslash escapes.
            const char quote = text[end++];
            while (end < text.size() && text[end] != quote) end += text[end] == '\\' ? 2 : 1;
            end = end < text.size() ? end + 1 : text.size();
        } else {
            // A colon before a blank is the message's own ("PATH: reason").
            while (end < text.size() && !endsToken(text[end]) && text[end] != '&' &&
                   !(text[end] == ':' && (end + 1 == text.size() || text[end + 1] == ' '))) {
                ++end;
            }
        }
        if (keyword->colonAlone && text.substr(at, end - at).find(':') == std::string_view::npos) {
            out.append(text.substr(at, end - at));
        } else {
            out += "***";
        }
        i = end;
    }
    return out;
}

// Hides each user-info before an `@`.
std::string hideUserInfo(std::string text) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        size_t start = at;
        while (start > 0 && !endsToken(text[start - 1])) --start;
        const std::string_view token(text.data() + start, at - start);
        const size_t slash = token.rfind('/');
        const size_t infoStart = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view info = token.substr(infoStart);
        const bool uri = token.find(":/") != std::string_view::npos;
        const bool colon = info.find(':') != std::string_view::npos;
        if (info.empty() || (!uri && !colon) || info == "***") continue;
        text.replace(start + infoStart, info.size(), "***");
        at = start + infoStart + 3;
    }
    return text;
}

}  // namespace

std::string withoutSecrets(std::string_view text) { return hideUserInfo(hideKeywordValues(text)); }

std::streambuf::int_type SecretsFilter::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') emitLines();
    return c;
}

std::streamsize SecretsFilter::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<size_t>(n));
    if (pending_.find('\n') != std::string::npos) emitLines();
    return n;
}

void SecretsFilter::emitLines() {
    const size_t end = pending_.rfind('\n');
    if (end == std::string::npos) return;
    const std::string shown = withoutSecrets(std::string_view(pending_).substr(0, end + 1));
    out_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
    pending_.erase(0, end + 1);
}

int SecretsFilter::sync() {
    emitLines();
    if (!pending_.empty()) {
        const std::string shown = withoutSecrets(pending_);
        out_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
        pending_.clear();
    }
    return out_->pubsync();
}

}  // namespace standin
