// Read and Write through the real dialog against the terminal simulator on a
// pseudo-terminal: the lines on the wire, the result lines, the message
// boxes, and what comes back into the dialog.
#include <QtTest>
#include <map>
#include <optional>

#include "tests/support/CommandTableRows.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"
#include "ui/RunOperation.h"

namespace {

// First line of the dialog's list whenever a reply came back; sendsTheCommandTablesLines checks
// only this line, while runsOperation expects the reply text as the second line.
const QString kResult = QStringLiteral("通讯结果：");
// The only list line when nothing was exchanged: the risky question was answered No, a value was
// refused before sending, or the port could not be opened.
const QString kFailure = QStringLiteral("通讯异常.");
// The question both EEPROM clears raise on Read as well as Write; runsOperation picks the expected
// box type by comparing a shown box's text with this.
const QString kRisky = QStringLiteral("这个指令风险较大，是否继续(Y/N)?");

// A dialog on a fresh simulator, with message boxes answered by a script.
struct Bench {
    // Declared before dlg, as boxes is, so the simulator and the box script exist when dlg is
    // built; members are destroyed in reverse, dlg first.
    SimulatorProcess sim;
    MessageBoxScript boxes;
    // Every message box the dialog raises goes through boxes, so it is recorded for Texts and
    // Shown and takes the answer queued with Answer instead of waiting for a person.
    CTessorDeployToolDlg dlg{{.portSource = {}, .messageBox = boxes.Seam(), .aboutBox = {}}};

    Bench()
    {
        // runsOperation's last check expects the dialog still visible after the operation, so it
        // starts shown.
        dlg.show();
        // The operator picks the simulator's port from the list.
        QComboBox* port = Combo(dlg, IDC_COMBO_PORT);
        // If the simulator's number is not in the list, findText gives -1 and the combo is left
        // with no selection.
        port->setCurrentIndex(port->findText(QString::number(sim.ComNumber())));
    }
    void Choose(int nRadioId) { QTest::mouseClick(dlg.Control(nRadioId), Qt::LeftButton); }
    // Write is the dialog's OK button; the checks after a click read the wire and the list at
    // once, so they rely on the operation ending within the click.
    void Read() { QTest::mouseClick(dlg.Control(IDC_READ), Qt::LeftButton); }
    void Write() { QTest::mouseClick(dlg.Control(IDOK), Qt::LeftButton); }
    // The expected rows show CR LF as \r\n and non-ASCII bytes as \x escapes, so wire lines are
    // compared in that form.
    QStringList Wire() const { return Printable(sim.WireLines()); }
};

// The IP control is tested first; Combo giving null for a control that is not a combo is what lets
// a line edit fall through to the last branch.
void SetValue(const CTessorDeployToolDlg& dlg, int nControlId, const QString& value)
{
    if (nControlId == IDC_IPADDRESS) {
        FillIpFields(*IpControl(dlg), value);
    } else if (QComboBox* combo = Combo(dlg, nControlId)) {
        combo->setEditText(value);
    } else {
        Edit(dlg, nControlId)->setText(value);
    }
}

}  // namespace

class OperationsTest : public QObject {
    Q_OBJECT
private slots:
    void runsOperation_data();
    void runsOperation();
    void sendsTheCommandTablesLines_data();
    void sendsTheCommandTablesLines();
    void copiesReadMacBackWithoutLineEnd();
    void sendsBareKeywordForBlankIpAfterEarlierAddress();
    void sendsAndShowsGbkText();
    void failsOnPortThatCannotBeOpened();
    void extractsMacFromReply_data();
    void extractsMacFromReply();

private:
    // Held for the test object's whole life, so it spans every slot and every Bench.
    ScopedRuntimeDir m_runtimeDir;
};

// valueId 0 sets no value, answer 0 queues no answer, and a null port keeps the picked one, while
// any other port is typed in with %1 replaced by the simulator's number.
void OperationsTest::runsOperation_data()
{
    // clang-format off
    QTest::addColumn<int>("radioId");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("port");  // %1: the simulator's port number; null: as picked
    QTest::addColumn<int>("valueId");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("answer");  // to a Yes/No box
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<QStringList>("expectedWire");

    // A default-built QString is null, which runsOperation reads as keep the picked port; the
    // empty literal "" of the empty-port row is not null and so clears the combo.
    const QString picked;
    const QStringList none;
    QTest::newRow("product type write")
        << IDC_RADIO_PRODUCT_TYPE << false << picked << IDC_COMBO_PRODUCT_TYPE << "Marlin 3200" << 0
        << none << QStringList{kResult, "QZ_DEVTYPE A\r\n"}
        << QStringList{"QZ_DEVTYPE Marlin 3200\\r\\n"};
    QTest::newRow("product type read ignores the typed value")
        << IDC_RADIO_PRODUCT_TYPE << true << picked << IDC_COMBO_PRODUCT_TYPE << "vTrack" << 0
        << none << QStringList{kResult, "QZ_DEVTYPE A vEdge\r\n"}
        << QStringList{"QZ_DEVTYPE\\r\\n"};
    // With the value empty, the write sends the bare keyword, the same line a read sends, and the
    // reply carries the current type.
    QTest::newRow("product type write, empty value sends the keyword")
        << IDC_RADIO_PRODUCT_TYPE << false << picked << IDC_COMBO_PRODUCT_TYPE << "" << 0 << none
        << QStringList{kResult, "QZ_DEVTYPE A vEdge\r\n"} << QStringList{"QZ_DEVTYPE\\r\\n"};
    // Each XP command row expects the access line on the wire before its own line, on Read and
    // Write alike.
    QTest::newRow("MAC write after the access step")
        << IDC_RADIO_MAC << false << picked << IDC_EDIT_MAC << "02:5A:C1:01:02:03" << 0 << none
        << QStringList{kResult, "XP3301 A\r\n"}
        << QStringList{"XP0000 0958\\r\\n", "XP3301 \"02:5A:C1:01:02:03\"\\r\\n"};
    QTest::newRow("MAC read")
        << IDC_RADIO_MAC << true << picked << IDC_EDIT_MAC << "" << 0 << none
        << QStringList{kResult, "XP3301 A \"02:5A:C1:00:00:01\"\r\n"}
        << QStringList{"XP0000 0958\\r\\n", "XP3301\\r\\n"};
    QTest::newRow("IP write")
        << IDC_RADIO_IP << false << picked << IDC_IPADDRESS << "192.168.1.20" << 0 << none
        << QStringList{kResult, "QZ_SETIP A\r\n"} << QStringList{"QZ_SETIP 192.168.1.20\\r\\n"};
    // "10..5." leaves the second and fourth fields empty, and each empty field is sent as 0,
    // giving 10.0.5.0.
    QTest::newRow("IP write, empty fields read as 0")
        << IDC_RADIO_IP << false << picked << IDC_IPADDRESS << "10..5." << 0 << none
        << QStringList{kResult, "QZ_SETIP A\r\n"} << QStringList{"QZ_SETIP 10.0.5.0\\r\\n"};
    // The refusal shows a box, puts the result heading with an empty line under it in the list,
    // and sends nothing.
    QTest::newRow("IP read refused")
        << IDC_RADIO_IP << true << picked << IDC_IPADDRESS << "192.168.1.20" << 0
        << QStringList{"读取不支持."} << QStringList{kResult, ""} << QStringList{};
    QTest::newRow("AD EEPROM write, Yes")
        << IDC_RADIO_CLEAR_AD_EEPROM << false << picked << 0 << "" << IDYES << QStringList{kRisky}
        << QStringList{kResult, "QZ_EEP A\r\n"} << QStringList{"QZ_EEP 43\\r\\n"};
    // Answering No to the question sends nothing and leaves only the failure line.
    QTest::newRow("AD EEPROM write, No")
        << IDC_RADIO_CLEAR_AD_EEPROM << false << picked << 0 << "" << IDNO << QStringList{kRisky}
        << QStringList{kFailure} << QStringList{};
    QTest::newRow("AD EEPROM read asks too, Yes")
        << IDC_RADIO_CLEAR_AD_EEPROM << true << picked << 0 << "" << IDYES << QStringList{kRisky}
        << QStringList{kResult, "QZ_EEP A\r\n"} << QStringList{"QZ_EEP\\r\\n"};
    QTest::newRow("main EEPROM write, Yes")
        << IDC_RADIO_CLEAR_MAIN_EEPROM << false << picked << 0 << "" << IDYES << QStringList{kRisky}
        << QStringList{kResult, "XP0701 A\r\n"} << QStringList{"XP0000 0958\\r\\n", "XP0701\\r\\n"};
    QTest::newRow("main EEPROM read asks too, Yes")
        << IDC_RADIO_CLEAR_MAIN_EEPROM << true << picked << 0 << "" << IDYES << QStringList{kRisky}
        << QStringList{kResult, "XP0701 A\r\n"} << QStringList{"XP0000 0958\\r\\n", "XP0701\\r\\n"};
    QTest::newRow("main EEPROM read, No")
        << IDC_RADIO_CLEAR_MAIN_EEPROM << true << picked << 0 << "" << IDNO << QStringList{kRisky}
        << QStringList{kFailure} << QStringList{};
    QTest::newRow("empty port: only the box, the list left empty")
        << IDC_RADIO_PRODUCT_TYPE << false << "" << IDC_COMBO_PRODUCT_TYPE << "vEdge" << 0
        << QStringList{"请选择一个串口."} << QStringList{} << QStringList{};
    // The leading blank before the port number is accepted, and the write reaches the simulator.
    QTest::newRow("port typed by hand with a leading blank")
        << IDC_RADIO_PRODUCT_TYPE << false << " %1" << IDC_COMBO_PRODUCT_TYPE << "vRover" << 0
        << none << QStringList{kResult, "QZ_DEVTYPE A\r\n"} << QStringList{"QZ_DEVTYPE vRover\\r\\n"};
    // Text that cannot be encoded is refused with a box naming the field, the failure line is
    // listed, and nothing goes out.
    QTest::newRow("emoji in the MAC field refused before sending")
        << IDC_RADIO_MAC << false << picked << IDC_EDIT_MAC << "02:5A:C1:01:02:\U0001F600" << 0
        << QStringList{"“MAC地址”中有无法用GBK编码发送的字符，未发送."} << QStringList{kFailure}
        << QStringList{};
    QTest::newRow("emoji in the product type refused before sending")
        << IDC_RADIO_PRODUCT_TYPE << false << picked << IDC_COMBO_PRODUCT_TYPE << "v\U0001F600" << 0
        << QStringList{"“产品类型”中有无法用GBK编码发送的字符，未发送."} << QStringList{kFailure}
        << QStringList{};
    // What the window hands over keeps every character: a NUL does not cut
    // the text short before the check sees it.
    QTest::newRow("CR LF in the product type refused before sending")
        << IDC_RADIO_PRODUCT_TYPE << false << picked << IDC_COMBO_PRODUCT_TYPE
        << "vEdge\r\nQZ_EEP 43" << 0 << QStringList{"“产品类型”中有回车、换行等控制字符，未发送."}
        << QStringList{kFailure} << QStringList{};
    // The explicit size keeps the embedded NUL and everything after it: 17 address characters, the
    // NUL, CR LF and 6 more make 26.
    QTest::newRow("NUL in the MAC field refused before sending")
        << IDC_RADIO_MAC << false << picked << IDC_EDIT_MAC
        << QString::fromUtf8("02:5A:C1:01:02:03\0\r\nXP0701", 26) << 0
        << QStringList{"“MAC地址”中有回车、换行等控制字符，未发送."} << QStringList{kFailure}
        << QStringList{};
    // Size 3 keeps the NUL after the port number, so the port field itself is checked for control
    // characters.
    QTest::newRow("NUL in a hand-typed port refused before sending")
        << IDC_RADIO_PRODUCT_TYPE << false << QString::fromUtf8("%1\0", 3) << IDC_COMBO_PRODUCT_TYPE
        << "vEdge" << 0 << QStringList{"“串口号”中有回车、换行等控制字符，未发送."}
        << QStringList{kFailure} << QStringList{};
    // clang-format on
}

// Steps run in the order a person would take them: port, operation, value, and the answer queued
// before the click that raises the box.
void OperationsTest::runsOperation()
{
    QFETCH(int, radioId);
    QFETCH(bool, read);
    QFETCH(QString, port);
    QFETCH(int, valueId);
    QFETCH(QString, value);
    QFETCH(int, answer);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(QStringList, expectedList);
    QFETCH(QStringList, expectedWire);

    Bench bench;
    if (!port.isNull())
        Combo(bench.dlg, IDC_COMBO_PORT)->setEditText(port.arg(bench.sim.ComNumber()));
    bench.Choose(radioId);
    if (valueId != 0)
        SetValue(bench.dlg, valueId, value);
    if (answer != 0)
        bench.boxes.Answer(answer);

    read ? bench.Read() : bench.Write();

    QCOMPARE(bench.boxes.Texts(), expectedBoxes);
    for (const SShownBox& box : bench.boxes.Shown()) {
        // Only the risky question is a Yes/No box with a question icon; every other box is
        // expected as OK with an exclamation icon.
        const UINT expectedType =
            box.text == kRisky ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
        QCOMPARE(box.type, expectedType);
    }
    QCOMPARE(ListLines(bench.dlg), expectedList);
    QCOMPARE(bench.Wire(), expectedWire);
    // Whatever the outcome, the dialog stays open.
    QVERIFY(bench.dlg.isVisible());
}

// The rows of the command table the dialog offers, pressed in the dialog: the
// same table vadire-cli's wire test runs, so both send the same bytes for an
// operation and value.
void OperationsTest::sendsTheCommandTablesLines_data()
{
    QTest::addColumn<int>("radioId");
    QTest::addColumn<int>("valueId");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("expectedWire");

    // The dialog's controls for one operation: its radio button, the control its value is typed
    // into (0 for none) and the table's value for that row.
    struct SOffered {
        int radioId;
        int valueId;
        const char* value;
    };
    // USID, UCID and the printer-driver upgrade are disabled in the dialog;
    // an IP Read sends nothing ("读取不支持.", a row of runsOperation).
    const std::map<DeviceOperation, SOffered> offered{
        {ProductType, {IDC_RADIO_PRODUCT_TYPE, IDC_COMBO_PRODUCT_TYPE, kRowProductType}},
        {MacAddress, {IDC_RADIO_MAC, IDC_EDIT_MAC, kRowMac}},
        {IpAddress, {IDC_RADIO_IP, IDC_IPADDRESS, kRowIp}},
        {ClearAdEeprom, {IDC_RADIO_CLEAR_AD_EEPROM, 0, ""}},
        {ClearMainEeprom, {IDC_RADIO_CLEAR_MAIN_EEPROM, 0, ""}},
    };
    // Rows for operations the dialog does not offer are skipped, and so are IP reads, since the
    // dialog refuses them without sending.
    for (const SCommandTableRow& row : CommandTableRows()) {
        const auto found = offered.find(row.op);
        if (found == offered.end() || (row.op == IpAddress && row.read))
            continue;
        const SOffered& control = found->second;
        // The expected wire comes from the table row itself through WireLinesOf, escaped the same
        // way Bench::Wire escapes.
        QTest::newRow(row.name) << control.radioId << control.valueId
                                << QString::fromUtf8(control.value) << row.read
                                << Printable(WireLinesOf(row));
    }
}

void OperationsTest::sendsTheCommandTablesLines()
{
    QFETCH(int, radioId);
    QFETCH(int, valueId);
    QFETCH(QString, value);
    QFETCH(bool, read);
    QFETCH(QStringList, expectedWire);

    Bench bench;
    bench.Choose(radioId);
    if (valueId != 0)
        SetValue(bench.dlg, valueId, value);
    // Queued on every row so that the clear rows get past their question.
    bench.boxes.Answer(IDYES);  // the clears' question

    read ? bench.Read() : bench.Write();

    QCOMPARE(bench.Wire(), expectedWire);
    // value(0) gives an empty string on an empty list, so a list with no lines fails the
    // comparison rather than indexing out of range.
    QCOMPARE(ListLines(bench.dlg).value(0), kResult);
}

// Reads the simulator's MAC into the field, then writes the field back unchanged.
void OperationsTest::copiesReadMacBackWithoutLineEnd()
{
    Bench bench;
    bench.Choose(IDC_RADIO_MAC);
    bench.Read();
    // The reply ends in CR LF; the field gets the bare address.
    QCOMPARE(Edit(bench.dlg, IDC_EDIT_MAC)->text(), QStringLiteral("02:5A:C1:00:00:01"));

    // Written straight back, the address arrives intact.
    bench.Write();
    // last() picks the write's line; the read's access and read lines come before it on the wire.
    QCOMPARE(bench.Wire().last(), QStringLiteral("XP3301 \"02:5A:C1:00:00:01\"\\r\\n"));
    QCOMPARE(ListLines(bench.dlg), QStringList({kResult, "XP3301 A\r\n"}));
}

void OperationsTest::sendsBareKeywordForBlankIpAfterEarlierAddress()
{
    Bench bench;
    bench.Choose(IDC_RADIO_IP);
    FillIpFields(*IpControl(bench.dlg), QStringLiteral("192.168.1.20"));
    bench.Write();
    IpControl(bench.dlg)->ClearAddress();
    bench.Write();
    // The blank control must not resend the earlier address.
    QCOMPARE(bench.Wire(), QStringList({"QZ_SETIP 192.168.1.20\\r\\n", "QZ_SETIP\\r\\n"}));
    // The list holds only the latest exchange, here the simulator's E reply to the bare keyword.
    QCOMPARE(ListLines(bench.dlg), QStringList({kResult, "QZ_SETIP E\r\n"}));
}

void OperationsTest::sendsAndShowsGbkText()
{
    Bench bench;
    SetValue(bench.dlg, IDC_COMBO_PRODUCT_TYPE, QStringLiteral("电子秤"));
    bench.Write();
    bench.Read();
    // 电子秤 in code page 936 is B5E7 D7D3 B3D3.
    QCOMPARE(bench.Wire(),
             QStringList({"QZ_DEVTYPE \\xb5\\xe7\\xd7\\xd3\\xb3\\xd3\\r\\n", "QZ_DEVTYPE\\r\\n"}));
    // After both clicks the list shows only the read's reply, decoded back to the Chinese text
    // that was written.
    QCOMPARE(ListLines(bench.dlg), QStringList({kResult, "QZ_DEVTYPE A 电子秤\r\n"}));
}

// Port 4321 cannot be opened: no box, the failure line alone, and nothing reaches the simulator.
void OperationsTest::failsOnPortThatCannotBeOpened()
{
    Bench bench;
    // Outside the fixed port table and without a port link: no such port.
    Combo(bench.dlg, IDC_COMBO_PORT)->setEditText(QStringLiteral("4321"));
    SetValue(bench.dlg, IDC_COMBO_PRODUCT_TYPE, QStringLiteral("vEdge"));
    bench.Write();
    QCOMPARE(ListLines(bench.dlg), QStringList({kFailure}));
    QVERIFY(bench.boxes.Shown().empty());
    QVERIFY(bench.sim.WireLines().empty());
}

void OperationsTest::extractsMacFromReply_data()
{
    // clang-format off
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("mac");  // null: nothing copied
    // The address is taken from after the key up to the reply's end, with quotes, CR and LF
    // removed.
    QTest::newRow("quoted address with line end") << "XP3301 A \"02:5A:C1:0A:0B:0C\"\r\n"
                                                  << "02:5A:C1:0A:0B:0C";
    // The text after the first key is kept whole, the second key included, and every quote in it
    // is dropped.
    QTest::newRow("key twice: cut at the first, every quote removed")
        << "XP3301 A \"AA\" XP3301 A \"B\"B\"" << "AA XP3301 A BB";
    // CR and LF are removed wherever they stand, so "ok" and "more" run together.
    QTest::newRow("text after the value kept, line ends dropped") << "XP3301 A \"1:2\" ok\r\nmore"
                                                                  << "1:2 okmore";
    // With no key in the reply the result is empty, which the mac column marks as null.
    QTest::newRow("refusal lacks the key") << "XP3301 E\r\n" << QString();
    QTest::newRow("empty reply") << "" << QString();
    // clang-format on
}

void OperationsTest::extractsMacFromReply()
{
    QFETCH(QString, reply);
    QFETCH(QString, mac);
    const std::optional<std::string> found = dlglogic::MacFromReply(reply.toStdString());
    // A null expected mac stands for no result, so presence is compared before the text.
    QCOMPARE(found.has_value(), !mac.isNull());
    if (found)
        QCOMPARE(QString::fromStdString(*found), mac);
}

QTEST_MAIN(OperationsTest)
#include "OperationsTest.moc"
