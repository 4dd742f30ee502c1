#include "ui/qt/AccessibleNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include "ui/Resource.h"
#include "ui/qt/IpAddressCtrl.h"

namespace {

struct SAccessibleName {
    int nId;
    const char* pszName;
};

// Each name is the caption that stands beside the control on screen.
constexpr SAccessibleName kAccessibleNames[] = {
    {IDC_COMBO_PORT, "串口号"},    {IDC_COMBO_PRODUCT_TYPE, "产品类型"},
    {IDC_EDIT_MAC, "MAC地址"},     {IDC_IPADDRESS, "IP地址"},
    {IDC_EDIT_USID, "USID"},       {IDC_EDIT_UCID, "UCID"},
    {IDC_LIST_RESULT, "通讯结果"},
};

}  // namespace

void NameCaptionlessControls(const std::vector<SBuiltControl>& controls)
{
    for (const SAccessibleName& entry : kAccessibleNames) {
        QWidget* control = FindBuiltControl(controls, entry.nId);
        if (control == nullptr)
            continue;
        const QString name = QString::fromUtf8(entry.pszName);
        control->setAccessibleName(name);
        // A combo box's drop-down list takes the focus while it is open.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->view()->setAccessibleName(name);
        // The fields of the IP control take focus one by one, so each is
        // named: the control's name and the field's place.
        if (auto* ip = qobject_cast<CIpAddressCtrl*>(control)) {
            for (int i = 0; i < CIpAddressCtrl::kFieldCount; ++i) {
                ip->Field(i)->setAccessibleName(QStringLiteral("%1 第%2段").arg(name).arg(i + 1));
            }
        }
    }
}
