/*
 * Supplies the shared code page 936 converter on POSIX by forwarding to EncodeGbk and DecodeGbk.
 */
#include "frontend/CodePage.h"
#include "ports/posix/GbkText.h"

namespace {

class CIconvCodePage final : public ICodePage {
public:
    std::optional<std::string> Encode(const std::string& utf8) const override
    {
        return EncodeGbk(utf8);
    }
    std::string Decode(const std::string& bytes) const override { return DecodeGbk(bytes); }
};

}  // namespace

const ICodePage& SystemCodePage936()
{
    // A function-local static, built once on first use and returned to every caller.
    static const CIconvCodePage codePage;
    return codePage;
}
