/*
 * Supplies the shared code page 936 converter on Windows, built once on first use.
 */
#include "frontend/CodePage.h"
#include "frontend/win32/GbkCodePage.h"

const ICodePage& SystemCodePage936()
{
    static const CGbkCodePage codePage;
    return codePage;
}
