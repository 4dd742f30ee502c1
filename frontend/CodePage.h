// Texts cross between the operator (UTF-8) and the terminal (the tool's
// 8-bit code page, 936) through this.
#pragma once

#include <optional>
#include <string>

class ICodePage {
public:
    virtual ~ICodePage() = default;

    // The 8-bit form of a UTF-8 text, or nothing when a character of it has
    // no form in the code page.
    virtual std::optional<std::string> Encode(const std::string& utf8) const = 0;
    // The UTF-8 form of 8-bit bytes; bytes that form no character of the code
    // page become U+FFFD and the rest of the text is kept.
    virtual std::string Decode(const std::string& bytes) const = 0;
};

// Code page 936 through the system's own converter, without a toolkit:
// iconv's GBK on Linux (which leaves out the private-use characters ICU maps
// to the user-defined areas), the system's tables on Windows.
const ICodePage& SystemCodePage936();
