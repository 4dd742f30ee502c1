#include "ledger/UriRedaction.h"

#include <algorithm>
#include <vector>

#include "ledger/HexDigit.h"

namespace {

constexpr std::string_view kMask = "***";

struct Span {
    std::size_t begin;
    std::size_t end;
};

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) << 4 | HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Where the passwords of uri stand. As libpq reads a URI: user information
// runs from behind "://" to the first '@' before any '/', the password
// behind its first ':'; query parameters are key=value pairs between '&'
// behind the first '?' after that, keys percent-decoded.
std::vector<Span> PasswordSpans(std::string_view uri)
{
    std::vector<Span> spans;
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string_view::npos)
        return spans;
    std::size_t start = scheme + 3;
    std::size_t at = start;
    while (at < uri.size() && uri[at] != '@' && uri[at] != '/')
        ++at;
    if (at < uri.size() && uri[at] == '@') {
        const std::size_t colon = uri.find(':', start);
        if (colon < at)
            spans.push_back({colon + 1, at});
        start = at + 1;
    }
    const std::size_t query = uri.find('?', start);
    if (query == std::string_view::npos)
        return spans;
    for (std::size_t pos = query + 1; pos <= uri.size();) {
        std::size_t end = uri.find('&', pos);
        if (end == std::string_view::npos)
            end = uri.size();
        const std::size_t equals = uri.find('=', pos);
        if (equals < end && PercentDecoded(uri.substr(pos, equals - pos)) == "password")
            spans.push_back({equals + 1, end});
        pos = end + 1;
    }
    return spans;
}

std::string Masked(std::string_view uri, const std::vector<Span>& spans)
{
    std::string out(uri);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        out.replace(it->begin, it->end - it->begin, kMask);
    return out;
}

// Until none of them is left: a mask next to the text around it can form a
// secret anew ("x*" in "xx*" becomes "x***"; "sword=**" appears in
// "password=***"). Each replacement removes a character other than '*', so
// it ends; a secret of stars alone is left as it is.
void ReplaceAll(std::string& text, const std::vector<std::string>& secrets)
{
    for (bool replaced = true; replaced;) {
        replaced = false;
        for (const std::string& secret : secrets) {
            if (secret.find_first_not_of('*') == std::string::npos)
                continue;
            for (std::size_t pos = text.find(secret); pos != std::string::npos;
                 pos = text.find(secret)) {
                text.replace(pos, secret.size(), kMask);
                replaced = true;
            }
        }
    }
}

}  // namespace

std::string RedactUri(std::string_view uri) { return Masked(uri, PasswordSpans(uri)); }

bool UriHasPassword(std::string_view uri) { return !PasswordSpans(uri).empty(); }

std::string RedactSecrets(std::string_view message, std::string_view uri)
{
    std::string out;
    for (std::size_t pos = 0; pos < message.size();) {
        const std::size_t a = message.find("postgresql://", pos);
        const std::size_t b = message.find("postgres://", pos);
        const std::size_t start = std::min(a, b);
        if (start == std::string_view::npos) {
            out += message.substr(pos);
            break;
        }
        std::size_t end = start;
        while (end < message.size() && message[end] != ' ' && message[end] != '"' &&
               message[end] != '\'' && message[end] != '\n' && message[end] != '\t')
            ++end;
        out += message.substr(pos, start - pos);
        out += RedactUri(message.substr(start, end - start));
        pos = end;
    }
    ReplaceAll(out, UriPasswords(uri));
    return out;
}

std::vector<std::string> UriPasswords(std::string_view uri)
{
    std::vector<std::string> passwords;
    for (const Span& span : PasswordSpans(uri)) {
        const std::string_view raw = uri.substr(span.begin, span.end - span.begin);
        passwords.emplace_back(raw);
        passwords.push_back(PercentDecoded(raw));
    }
    return passwords;
}
