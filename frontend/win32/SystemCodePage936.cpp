#include "CodePage.h"
#include "GbkCodePage.h"

const ICodePage& SystemCodePage936()
{
    static const CGbkCodePage codePage;
    return codePage;
}
