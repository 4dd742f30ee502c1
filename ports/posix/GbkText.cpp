#include "ports/posix/GbkText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/CodePage936.h"

namespace {

class CIconv {
public:
    CIconv(const char* to = "GBK", const char* from = "UTF-8") : m_cd(::iconv_open(to, from)) {}
    ~CIconv()
    {
        if (IsOpen())
            ::iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the malformed or unconvertible sequence at the front: the lead
// byte and the continuation bytes that follow it, as far as its length says.
std::size_t SequenceLength(const char* text, std::size_t left)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    std::size_t taken = 1;
    while (taken < length && taken < left &&
           IsContinuation(static_cast<unsigned char>(text[taken])))
        ++taken;
    return taken;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// Runs iconv over the whole input; at a sequence it cannot convert, asks
// onBad how many input bytes to skip and what to put in their place (nothing:
// give up). The output buffer of four bytes per input byte always suffices
// between GBK and UTF-8.
template <typename OnBad>
std::optional<std::string> Convert(const CIconv& converter, std::string_view input, OnBad onBad)
{
    std::string out;
    std::vector<char> buffer(input.size() * 4 + 4);
    std::vector<char> copy(input.begin(), input.end());
    char* in = copy.data();
    std::size_t inLeft = copy.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = ::iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), outPtr);
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        std::string stand;
        const std::size_t skip = onBad(in, inLeft, stand);
        if (skip == 0)
            return std::nullopt;
        out += stand;
        in += skip;
        inLeft -= skip;
    }
    return out;
}

}  // namespace

std::optional<std::string> EncodeGbk(std::string_view utf8)
{
    // ASCII is the same in both: no converter for the common case.
    if (IsAscii(utf8))
        return std::string(utf8);
    const CIconv converter("GBK", "UTF-8");
    if (!converter.IsOpen())
        return std::nullopt;
    return Convert(converter, utf8, [](const char*, std::size_t, std::string&) { return 0; });
}

std::string DecodeGbk(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    const CIconv converter("UTF-8", "GBK");
    const auto replace = [](const char* at, std::size_t left, std::string& stand) -> std::size_t {
        stand = kReplacementUtf8;
        const bool pair = left >= 2 && IsGbkLeadByte(static_cast<unsigned char>(at[0])) &&
                          IsGbkTrailByte(static_cast<unsigned char>(at[1]));
        return pair ? 2 : 1;
    };
    if (!converter.IsOpen()) {
        std::string out;
        for (std::size_t i = 0; i < bytes.size();) {
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                out.push_back(bytes[i++]);
            } else {
                std::string stand;
                i += replace(bytes.data() + i, bytes.size() - i, stand);
                out += stand;
            }
        }
        return out;
    }
    return *Convert(converter, bytes, replace);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    std::string out;
    const CIconv converter;
    if (!converter.IsOpen()) {
        // Without the converter ASCII still reads; everything else is unknown.
        for (std::size_t i = 0; i < utf8.size();) {
            if (static_cast<unsigned char>(utf8[i]) < 0x80) {
                out.push_back(utf8[i++]);
            } else {
                out.push_back('?');
                i += SequenceLength(utf8.data() + i, utf8.size() - i);
            }
        }
        return out;
    }

    // GBK never takes more than two bytes for a character UTF-8 writes in
    // one or more, so twice the input always holds the output.
    std::vector<char> buffer(utf8.size() * 2 + 1);
    std::vector<char> input(utf8.begin(), utf8.end());
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outStart = buffer.data();
        char* outPtr = outStart;
        std::size_t outLeft = buffer.size();
        const std::size_t result = ::iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(outStart, outPtr);
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;  // cannot happen with the size above; keep going if it does
        // EILSEQ (unconvertible or malformed) or EINVAL (cut off at the end).
        out.push_back('?');
        const std::size_t skip = SequenceLength(in, inLeft);
        in += skip;
        inLeft -= skip;
    }
    return out;
}
