#include "ui/RunOperation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frontend/OperatorTexts.h"
#include "ui/Resource.h"

namespace dlglogic {
namespace {

using namespace optexts;

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using ReplyBuffer = std::unique_ptr<char, FreeDeleter>;

// The operations whose value comes from a text control, with the setter the
// value goes to and the field's name for messages.
struct STextOperation {
    DeviceOperation op;
    int nControlId;
    const char* pszFieldName;
    void (CDeviceLink::*setter)(std::string);
};

constexpr STextOperation kTextOperations[] = {
    {ProductType, IDC_COMBO_PRODUCT_TYPE, kFieldProductType, &CDeviceLink::SetProductType},
    {MacAddress, IDC_EDIT_MAC, kFieldMac, &CDeviceLink::SetMac},
    {Usid, IDC_EDIT_USID, "USID", &CDeviceLink::SetUsid},
    {Ucid, IDC_EDIT_UCID, "UCID", &CDeviceLink::SetUcid},
};

const STextOperation* FindTextOperation(int nOperation)
{
    for (const STextOperation& entry : kTextOperations) {
        if (entry.op == nOperation)
            return &entry;
    }
    return nullptr;
}

// The 8-bit form of a field's text as it goes to the device link, or nothing
// when the press is refused (the box naming the field has been shown).
std::optional<std::string> TextToSend(IDialogView& view, const ICodePage& codePage,
                                      const std::string& utf8, const char* pszFieldName)
{
    if (HoldsControlCharacter(utf8)) {
        view.MessageBox(ControlCharacterMessage(pszFieldName), MB_OK | MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    std::optional<std::string> encoded = codePage.Encode(utf8);
    if (!encoded)
        view.MessageBox(UnencodableMessage(pszFieldName), MB_OK | MB_ICONEXCLAMATION);
    return encoded;
}

enum class Outcome { Result, Failure };

struct SPrepared {
    bool bReadRefused = false;
    bool bRisky = false;
};

}  // namespace

void RunOperation(IDialogView& view, const ICodePage& codePage, CDeviceLink& deviceLink,
                  int nOperation, BOOL bRead)
{
    view.ResetContent(IDC_LIST_RESULT);

    const std::string portText = view.GetWindowText(IDC_COMBO_PORT);
    if (portText.empty()) {
        view.MessageBox(kSelectPort, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    ReplyBuffer reply;
    const auto outcome = [&]() -> Outcome {
        // Every text this press hands over is checked before the first setter
        // runs, so a refused press leaves the device link as it was.
        const std::optional<std::string> port = TextToSend(view, codePage, portText, kFieldPort);
        if (!port)
            return Outcome::Failure;
        const STextOperation* entry = FindTextOperation(nOperation);
        std::optional<std::string> value = std::string();  // a Read sends no value
        if (entry != nullptr && !bRead) {
            value = TextToSend(view, codePage, view.GetWindowText(entry->nControlId),
                               entry->pszFieldName);
            if (!value)
                return Outcome::Failure;
        }

        deviceLink.SetPort(*port);
        deviceLink.m_bRead = bRead != FALSE;

        SPrepared prepared;
        if (entry != nullptr) {
            (deviceLink.*(entry->setter))(std::move(*value));
        } else if (nOperation == IpAddress) {
            prepared.bReadRefused = true;
            if (!bRead) {
                // A blank control sends the bare keyword: reusing the address
                // of an earlier Write would set one the operator never entered.
                deviceLink.SetIp(view.IsIpBlank(IDC_IPADDRESS)
                                     ? std::string()
                                     : FormatIp(view.GetIpAddress(IDC_IPADDRESS)));
            }
        } else if (nOperation == ClearAdEeprom || nOperation == ClearMainEeprom) {
            prepared.bRisky = true;
        } else if (nOperation == UpgradePrinterDriver) {
            prepared.bReadRefused = true;
        } else {
            view.MessageBox(kNotSupported, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Failure;
        }

        if (bRead && prepared.bReadRefused) {
            view.MessageBox(kReadNotSupported, MB_OK | MB_ICONEXCLAMATION);
            return Outcome::Result;
        }
        if (prepared.bRisky &&
            view.MessageBox(kRiskyConfirm, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return Outcome::Failure;
        }
        char* pReply = nullptr;
        const BOOL bOk = deviceLink.Execute(static_cast<DeviceOperation>(nOperation), &pReply);
        reply.reset(pReply);
        return bOk ? Outcome::Result : Outcome::Failure;
    }();

    if (outcome == Outcome::Failure) {
        view.InsertString(IDC_LIST_RESULT, 0, kFailure);
        return;
    }
    const std::string replyText = reply ? codePage.Decode(reply.get()) : std::string();
    view.InsertString(IDC_LIST_RESULT, 0, kResultHeader);
    view.InsertString(IDC_LIST_RESULT, 1, replyText);
    if (bRead && nOperation == MacAddress) {
        if (const std::optional<std::string> mac = MacFromReply(replyText)) {
            view.SetWindowText(IDC_EDIT_MAC, *mac);
        }
    }
}

}  // namespace dlglogic
