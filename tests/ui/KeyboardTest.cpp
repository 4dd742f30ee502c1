// The dialog at the keyboard: the tab order (radio buttons never in it, also
// after a click on one), Enter running a Write wherever the focus is but on
// "读取", Escape ending the dialog, and the keys of the IP-address control.
#include <QtTest>

#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"
#include "ui/RadioGroup.h"

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabsThroughEnabledControlsInTemplateOrder();
    void neverTabsOntoARadioButton_data();
    void neverTabsOntoARadioButton();
    void enterRunsWriteAndKeepsDialogOpen_data();
    void enterRunsWriteAndKeepsDialogOpen();
    void escapeEndsDialog_data();
    void escapeEndsDialog();
    void typesIpAddress_data();
    void typesIpAddress();

private:
    ScopedRuntimeDir m_runtimeDir;
};

namespace {

// Returns nullptr when the window does not become active in time, so QVERIFY(ShowActive(dlg))
// fails the test; key clicks go to the focus widget of the active window.
QWidget* ShowActive(CTessorDeployToolDlg& dlg)
{
    dlg.show();
    dlg.activateWindow();
    if (!QTest::qWaitForWindowActive(&dlg))
        return nullptr;
    return &dlg;
}

}  // namespace

void KeyboardTest::tabsThroughEnabledControlsInTemplateOrder()
{
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    QVERIFY(ShowActive(dlg));
    // Starts at the initial focus; seven Tabs over the seven stops must come back to the port
    // combo, which proves the wrap.
    QStringList visited{FocusedControlName(QApplication::focusWidget())};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusedControlName(QApplication::focusWidget());
    }
    QCOMPARE(visited,
             QStringList({"IDC_COMBO_PORT", "IDC_READ", "IDOK", "IDC_COMBO_PRODUCT_TYPE",
                          "IDC_EDIT_MAC", "IDC_IPADDRESS", "IDC_LIST_RESULT", "IDC_COMBO_PORT"}));
}

void KeyboardTest::neverTabsOntoARadioButton_data()
{
    // clang-format off
    QTest::addColumn<QList<int>>("clicks");  // radio buttons clicked first, in order
    QTest::newRow("before any click") << QList<int>{};
    QTest::newRow("after 产品类型") << QList<int>{IDC_RADIO_PRODUCT_TYPE};
    QTest::newRow("after MAC地址") << QList<int>{IDC_RADIO_MAC};
    QTest::newRow("after IP地址") << QList<int>{IDC_RADIO_IP};
    QTest::newRow("after 清除AD板EEPROM") << QList<int>{IDC_RADIO_CLEAR_AD_EEPROM};
    QTest::newRow("after 清除主板EEPROM") << QList<int>{IDC_RADIO_CLEAR_MAIN_EEPROM};
    // Three clicks in a row, the last going back to the first operation.
    QTest::newRow("after MAC地址, then IP地址")
        << QList<int>{IDC_RADIO_MAC, IDC_RADIO_IP, IDC_RADIO_PRODUCT_TYPE};
    // clang-format on
}

void KeyboardTest::neverTabsOntoARadioButton()
{
    QFETCH(QList<int>, clicks);
    const QStringList stops{"IDC_COMBO_PORT",         "IDC_READ",     "IDOK",
                            "IDC_COMBO_PRODUCT_TYPE", "IDC_EDIT_MAC", "IDC_IPADDRESS",
                            "IDC_LIST_RESULT"};
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    QVERIFY(ShowActive(dlg));
    for (const int nRadioId : clicks) {
        QTest::mouseClick(dlg.Control(nRadioId), Qt::LeftButton);
        // Each click must also select its operation, which shows that it reached the radio button.
        QCOMPARE(dlg.SelectedOperation(), OperationOfRadio(nRadioId));
    }
    // After the clicks the focus may rest on a radio button; the walk starts from there and checks
    // only where the keys lead.
    QWidget* start = QApplication::focusWidget();

    // A full round each way and one step more: every stop in order, back to
    // the first, and never a radio button.
    const auto nStops = stops.size();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // The same starting point for both directions.
        start->setFocus(Qt::MouseFocusReason);
        QStringList visited;
        for (qsizetype i = 0; i <= nStops; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited << FocusedControlName(QApplication::focusWidget());
        }
        // Backtab moves one stop back, which modulo nStops equals adding nStops - 1: from IDC_READ
        // at 1, (1 + 6) % 7 = 0, the port combo.
        const qsizetype step = key == Qt::Key_Tab ? 1 : nStops - 1;
        for (qsizetype i = 0; i < visited.size(); ++i) {
            QVERIFY2(stops.contains(visited[i]), qPrintable(visited.join(' ')));
            if (i > 0)
                QVERIFY2(stops.indexOf(visited[i]) ==
                             (stops.indexOf(visited[i - 1]) + step) % nStops,
                         qPrintable(visited.join(' ')));
        }
    }
}

void KeyboardTest::enterRunsWriteAndKeepsDialogOpen_data()
{
    // clang-format off
    QTest::addColumn<int>("focusId");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expectedLine");
    // The bytes as Printable shows them: a Write of product type vTrack sends its command with a
    // value and CR LF.
    const QString write = QStringLiteral("QZ_DEVTYPE vTrack\\r\\n");
    QTest::newRow("Enter in the port list") << IDC_COMBO_PORT << int(Qt::Key_Return) << write;
    QTest::newRow("Enter in the product list") << IDC_COMBO_PRODUCT_TYPE << int(Qt::Key_Return) << write;
    QTest::newRow("Enter in the MAC edit") << IDC_EDIT_MAC << int(Qt::Key_Return) << write;
    QTest::newRow("keypad Enter in the MAC edit") << IDC_EDIT_MAC << int(Qt::Key_Enter) << write;
    QTest::newRow("Enter in the IP control") << IDC_IPADDRESS << int(Qt::Key_Return) << write;
    QTest::newRow("Enter in the result list") << IDC_LIST_RESULT << int(Qt::Key_Return) << write;
    QTest::newRow("Enter on a radio button") << IDC_RADIO_PRODUCT_TYPE << int(Qt::Key_Return) << write;
    QTest::newRow("Enter on 写入") << IDOK << int(Qt::Key_Return) << write;
    // On 读取 Enter reads, which sends the command without a value.
    QTest::newRow("Enter on 读取 reads") << IDC_READ << int(Qt::Key_Return)
                                         << QStringLiteral("QZ_DEVTYPE\\r\\n");
    // clang-format on
}

void KeyboardTest::enterRunsWriteAndKeepsDialogOpen()
{
    QFETCH(int, focusId);
    QFETCH(int, key);
    QFETCH(QString, expectedLine);

    SimulatorProcess sim;
    // Seam's lambda holds its own shared_ptr to the state, so it stays usable after the temporary
    // MessageBoxScript is gone.
    CTessorDeployToolDlg dlg(
        {.portSource = {}, .messageBox = MessageBoxScript().Seam(), .aboutBox = {}});
    QVERIFY(ShowActive(dlg));
    Combo(dlg, IDC_COMBO_PORT)->setEditText(QString::number(sim.ComNumber()));
    Combo(dlg, IDC_COMBO_PRODUCT_TYPE)->setEditText(QStringLiteral("vTrack"));
    dlg.Control(focusId)->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    // A combo's focus lands on its edit field, which FocusedControlName resolves to the combo
    // itself.
    QCOMPARE(FocusedControlName(focused), dlg.Control(focusId)->objectName());

    QTest::keyClick(focused, Qt::Key(key));

    // Exactly one line must reach the wire for any row.
    QCOMPARE(Printable(sim.WireLines()), QStringList{expectedLine});
    // Enter runs the operation but must not close the dialog.
    QVERIFY(dlg.isVisible());
    QCOMPARE(Combo(dlg, IDC_COMBO_PORT)->count(), ComboEntries(dlg, IDC_COMBO_PORT).size());
    // An editable QComboBox can insert its text as an item on Return; the product list must keep
    // its eight entries.
    QCOMPARE(ComboEntries(dlg, IDC_COMBO_PRODUCT_TYPE).size(), 8);  // Enter added no entry
}

void KeyboardTest::escapeEndsDialog_data()
{
    // clang-format off
    QTest::addColumn<int>("focusId");
    QTest::newRow("Escape in the port list") << IDC_COMBO_PORT;
    QTest::newRow("Escape in the MAC edit") << IDC_EDIT_MAC;
    QTest::newRow("Escape on 读取") << IDC_READ;
    // clang-format on
}

void KeyboardTest::escapeEndsDialog()
{
    QFETCH(int, focusId);
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    QVERIFY(ShowActive(dlg));
    dlg.Control(focusId)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape rejects the dialog from any of these controls, the port combo's edit field included.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void KeyboardTest::typesIpAddress_data()
{
    // clang-format off
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("dots move on") << "192.168.1.20" << QStringList{"192", "168", "1", "20"};
    // Three digits fill a field and move on: "102", then "030", then "40" with the last field
    // empty.
    QTest::newRow("full fields move on") << "10203040" << QStringList{"102", "030", "40", ""};
    // "300" is clamped to 255, and the dot then moves on to the second field.
    QTest::newRow("above 255 becomes 255") << "300.7" << QStringList{"255", "7", "", ""};
    // A dot in an empty field is ignored, so "5" lands in the first field.
    QTest::newRow("dot in an empty field stays") << ".5" << QStringList{"5", "", "", ""};
    QTest::newRow("letters ignored") << "1a2" << QStringList{"12", "", "", ""};
    // clang-format on
}

void KeyboardTest::typesIpAddress()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, fields);
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    QVERIFY(ShowActive(dlg));
    CIpAddressCtrl* ip = IpControl(dlg);
    ip->setFocus(Qt::TabFocusReason);
    // One key at a time, each sent to whichever field holds the focus at that moment, so the moves
    // between fields take effect.
    for (const QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QStringList typed;
    for (int i = 0; i < 4; ++i)
        typed << ip->Field(i)->text();
    QCOMPARE(typed, fields);
}

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
