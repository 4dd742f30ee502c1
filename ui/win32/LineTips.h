// A reason per line of a list box, shown as a tooltip while the pointer
// rests on that line: the line's text stays what it is, the reason is one
// step away. The tooltip follows the list box's lines as they are reset
// and inserted, and goes with the list box's window.
#pragma once

#include <string>
#include <vector>

#include "platform/PlatformTypes.h"

class CLineTips {
public:
    CLineTips() = default;
    ~CLineTips();
    CLineTips(const CLineTips&) = delete;
    CLineTips& operator=(const CLineTips&) = delete;

    // Makes the tooltip for the list box; once, after the list box exists.
    void Attach(HWND hList);

    // To be told of every change of the list's lines, in step with them.
    void Reset();
    void Inserted(int nIndex);
    // The reason of line nIndex, UTF-8; an empty one shows no tooltip.
    void SetReason(int nIndex, const std::string& reason);

private:
    static LRESULT CALLBACK ListProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR uIdSubclass, DWORD_PTR dwRefData);
    // The line under the cursor, -1 for none.
    int LineUnderCursor() const;
    void Detach();

    HWND m_hList = nullptr;
    HWND m_hTip = nullptr;
    std::vector<std::wstring> m_reasons;  // one per line of the list
    int m_nShownLine = -1;                // the line the tooltip was last asked for
};
