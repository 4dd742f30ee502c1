// What a screen reader speaks for each control of the main dialog, read
// through Qt's accessibility interfaces as an assistive tool reads it.
#include <QAccessible>
#include <QtTest>

#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"

namespace {

QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlHasItsName_data();
    void everyControlHasItsName();
    void nothingThatTakesTheFocusIsNameless();

private:
    // Declared before m_dlg, so the runtime directory is set up before the dialog is built and
    // outlives it when the test object is destroyed.
    ScopedRuntimeDir m_runtimeDir;
    std::unique_ptr<CTessorDeployToolDlg> m_dlg;
};

void AccessibleNamesTest::init()
{
    // The port source leaves the list untouched, so discovery contributes no ports.
    m_dlg = std::make_unique<CTessorDeployToolDlg>(CTessorDeployToolDlg::Seams{
        .portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    m_dlg->show();
    // The names are read only once the dialog is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

// Each test function gets a dialog of its own, destroyed here before the next init.
void AccessibleNamesTest::cleanup() { m_dlg.reset(); }

void AccessibleNamesTest::everyControlHasItsName_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nIpField");  // -1: the control itself
    QTest::addColumn<QString>("name");
    // Rows with -1 check the control itself. The IP control also has four rows, one for each of
    // its fields.
    QTest::newRow("port list") << IDC_COMBO_PORT << -1 << "串口号";
    QTest::newRow("Read") << IDC_READ << -1 << "读取";
    QTest::newRow("Write") << IDOK << -1 << "写入";
    QTest::newRow("product-type radio") << IDC_RADIO_PRODUCT_TYPE << -1 << "产品类型";
    QTest::newRow("MAC radio") << IDC_RADIO_MAC << -1 << "MAC地址";
    QTest::newRow("IP radio") << IDC_RADIO_IP << -1 << "IP地址";
    QTest::newRow("USID radio") << IDC_RADIO_USID << -1 << "USID";
    QTest::newRow("UCID radio") << IDC_RADIO_UCID << -1 << "UCID";
    QTest::newRow("clear AD EEPROM radio") << IDC_RADIO_CLEAR_AD_EEPROM << -1 << "清除AD板EEPROM";
    QTest::newRow("printer radio") << IDC_RADIO_UPGRADE_PRINTER << -1 << "升级打印机驱动";
    QTest::newRow("clear main EEPROM radio")
        << IDC_RADIO_CLEAR_MAIN_EEPROM << -1 << "清除主板EEPROM";
    QTest::newRow("product-type list") << IDC_COMBO_PRODUCT_TYPE << -1 << "产品类型";
    QTest::newRow("MAC edit") << IDC_EDIT_MAC << -1 << "MAC地址";
    QTest::newRow("IP control") << IDC_IPADDRESS << -1 << "IP地址";
    QTest::newRow("IP field 1") << IDC_IPADDRESS << 0 << "IP地址 第1段";
    QTest::newRow("IP field 2") << IDC_IPADDRESS << 1 << "IP地址 第2段";
    QTest::newRow("IP field 3") << IDC_IPADDRESS << 2 << "IP地址 第3段";
    QTest::newRow("IP field 4") << IDC_IPADDRESS << 3 << "IP地址 第4段";
    QTest::newRow("USID edit") << IDC_EDIT_USID << -1 << "USID";
    QTest::newRow("UCID edit") << IDC_EDIT_UCID << -1 << "UCID";
    QTest::newRow("result list") << IDC_LIST_RESULT << -1 << "通讯结果";
}

void AccessibleNamesTest::everyControlHasItsName()
{
    QFETCH(int, nId);
    QFETCH(int, nIpField);
    QFETCH(QString, name);

    QWidget* widget = m_dlg->Control(nId);
    // The control is checked even on IP-field rows, whose widget is then replaced by the field.
    QVERIFY(widget != nullptr);
    // Field indexes count from zero but the names count from one. For example, row "IP field 3"
    // passes 2 and expects "IP地址 第3段".
    if (nIpField >= 0)
        widget = IpControl(*m_dlg)->Field(nIpField);
    QCOMPARE(AccessibleName(widget), name);
}

// A control added later without a name shows up here.
void AccessibleNamesTest::nothingThatTakesTheFocusIsNameless()
{
    QStringList nameless;
    for (QWidget* widget : m_dlg->findChildren<QWidget*>()) {
        // Widgets that cannot take focus, or that hand it to a focus proxy, are left out. Only
        // widgets that take the focus themselves must carry a name.
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() != nullptr)
            continue;
        if (AccessibleName(widget).isEmpty()) {
            // Every nameless widget is collected rather than failing on the first. Each one is
            // labelled with its object name, class and FocusedControlName so it can be found.
            nameless << QStringLiteral("%1 (%2 in %3)")
                            .arg(widget->objectName(), widget->metaObject()->className(),
                                 FocusedControlName(widget));
        }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"
