// The dialog as the operator would see it, without a window: remembers the
// texts of the controls and the lines of each list with their reasons,
// records every message box, and answers Yes to questions and OK to
// everything else. For suites that link the dialog logic (ui).
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "ui/DialogView.h"
#include "ui/Resource.h"

class RecordingView final : public IDialogView {
public:
    int MessageBox(const std::string& text, UINT type) override
    {
        m_boxes.push_back(text);
        m_boxTypes.push_back(type);
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }

    void ResetContent(int nId) override
    {
        m_lists[nId].clear();
        m_reasons[nId].clear();
    }

    void InsertString(int nId, int nIndex, const std::string& text) override
    {
        std::vector<std::string>& lines = m_lists[nId];
        std::vector<std::string>& reasons = m_reasons[nId];
        const std::size_t at = std::min(static_cast<std::size_t>(nIndex), lines.size());
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
        reasons.insert(reasons.begin() + static_cast<std::ptrdiff_t>(at), std::string());
    }

    void SetLineReason(int nId, int nIndex, const std::string& reason) override
    {
        std::vector<std::string>& reasons = m_reasons[nId];
        if (static_cast<std::size_t>(nIndex) < reasons.size())
            reasons[static_cast<std::size_t>(nIndex)] = reason;
    }

    std::string GetWindowText(int nId) const override
    {
        const auto found = m_texts.find(nId);
        return found == m_texts.end() ? std::string() : found->second;
    }

    void SetWindowText(int nId, const std::string& text) override { m_texts[nId] = text; }

    bool IsChecked(int) const override { return false; }
    void SetCheck(int, bool) override {}
    bool IsIpBlank(int) const override { return true; }
    DWORD GetIpAddress(int) const override { return 0; }

    std::vector<std::string> ResultLines() const
    {
        const auto found = m_lists.find(IDC_LIST_RESULT);
        return found == m_lists.end() ? std::vector<std::string>() : found->second;
    }
    // The reason of each result line, empty where it has none.
    std::vector<std::string> ResultLineReasons() const
    {
        const auto found = m_reasons.find(IDC_LIST_RESULT);
        return found == m_reasons.end() ? std::vector<std::string>() : found->second;
    }
    const std::vector<std::string>& Boxes() const { return m_boxes; }
    const std::vector<UINT>& BoxTypes() const { return m_boxTypes; }

private:
    std::map<int, std::string> m_texts;
    std::map<int, std::vector<std::string>> m_lists;
    std::map<int, std::vector<std::string>> m_reasons;  // one per line of m_lists
    std::vector<std::string> m_boxes;
    std::vector<UINT> m_boxTypes;
};
