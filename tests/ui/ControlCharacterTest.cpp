// Texts holding control characters in each field whose text reaches the
// device link (port, product type, MAC, USID, UCID), run through the dialog
// logic against the terminal simulator: a refused press shows a box naming
// the field and "通讯异常.", puts nothing on the wire and leaves the device
// link's port and parameters as the press before left them. A tab is text
// and is sent. USID and UCID are disabled in the dialog, so every row drives
// the logic through a recording window.
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "device/DeviceLink.h"
#include "tests/support/RecordingView.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"
#include "ui/RunOperation.h"
#include "ui/qt/GbkCodePage.h"

namespace {

struct SField {
    const char* rowName;
    int nControlId;
    DeviceOperation op;
    const char* pszName;  // as the refusal names it
    void (CDeviceLink::*setter)(std::string);
    const char* pszOld;   // the value of the press before
    const char* pszLine;  // the line that carries the value, %1 for it
};

// The port rows run a product-type Write.
constexpr SField kFields[] = {
    {"port", IDC_COMBO_PORT, ProductType, "串口号", &CDeviceLink::SetProductType, "vEdge",
     "QZ_DEVTYPE %1\r\n"},
    {"product type", IDC_COMBO_PRODUCT_TYPE, ProductType, "产品类型", &CDeviceLink::SetProductType,
     "vEdge", "QZ_DEVTYPE %1\r\n"},
    {"MAC", IDC_EDIT_MAC, MacAddress, "MAC地址", &CDeviceLink::SetMac, "02:5A:C1:01:02:03",
     "XP3301 \"%1\"\r\n"},
    {"USID", IDC_EDIT_USID, Usid, "USID", &CDeviceLink::SetUsid, "U-OLD", "QZ_USID %1\r\n"},
    {"UCID", IDC_EDIT_UCID, Ucid, "UCID", &CDeviceLink::SetUcid, "C-OLD", "QZ_UCID %1\r\n"},
};

struct SInserted {
    const char* rowName;
    QByteArray utf8;
    const char* pszRefusal;  // null: accepted
};

const SInserted kInserted[] = {
    {"CR", QByteArray("\r"), "中有回车、换行等控制字符，未发送."},
    {"LF", QByteArray("\n"), "中有回车、换行等控制字符，未发送."},
    {"CR LF", QByteArray("\r\n"), "中有回车、换行等控制字符，未发送."},
    {"NUL", QByteArray("\0", 1), "中有回车、换行等控制字符，未发送."},
    {"ESC", QByteArray("\x1b"), "中有回车、换行等控制字符，未发送."},
    {"DEL", QByteArray("\x7f"), "中有回车、换行等控制字符，未发送."},
    {"emoji", QByteArray("\xf0\x9f\x98\x80"), "中有无法用GBK编码发送的字符，未发送."},
    {"TAB", QByteArray("\t"), nullptr},
};

// The lines the simulator received after the first nBefore, printable.
QStringList NewLines(const SimulatorProcess& sim, std::size_t nBefore)
{
    std::vector<std::string> lines = sim.WireLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(nBefore));
    return Printable(lines);
}

QStringList Utf8Lines(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line);
    return texts;
}

}  // namespace

class ControlCharacterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusesControlCharactersInEveryField_data();
    void refusesControlCharactersInEveryField();

private:
    ScopedRuntimeDir m_runtimeDir;
    std::unique_ptr<SimulatorProcess> m_sim;
};

void ControlCharacterTest::initTestCase() { m_sim = std::make_unique<SimulatorProcess>(); }

void ControlCharacterTest::cleanupTestCase() { m_sim.reset(); }

void ControlCharacterTest::refusesControlCharactersInEveryField_data()
{
    // clang-format off
    QTest::addColumn<int>("field");  // index into kFields
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<QString>("refusal");  // null: accepted and sent
    for (int f = 0; f < static_cast<int>(std::size(kFields)); ++f) {
        for (const SInserted& c : kInserted) {
            QTest::addRow("%s, %s", kFields[f].rowName, c.rowName)
                << f << c.utf8
                << (c.pszRefusal ? QStringLiteral("“%1”%2").arg(QString::fromUtf8(kFields[f].pszName),
                                                               QString::fromUtf8(c.pszRefusal))
                                 : QString());
        }
    }
    // clang-format on
}

void ControlCharacterTest::refusesControlCharactersInEveryField()
{
    QFETCH(int, field);
    QFETCH(QByteArray, inserted);
    QFETCH(QString, refusal);
    const SField& f = kFields[field];
    const std::string port = m_sim->PortText();
    const std::string ch = inserted.toStdString();

    RecordingView view;
    CGbkCodePage codePage;
    CDeviceLink link;
    // What the press before left in the device link: the simulator's port and
    // the old value.
    link.SetPort(port);
    (link.*f.setter)(f.pszOld);
    link.m_bRead = false;
    const std::vector<std::string> oldLines = link.CommandLines(f.op);

    // The press: the character inside the field's text. For a value field the
    // port list names another port as well, which a refused press must not
    // hand over either.
    const bool bPortRow = f.nControlId == IDC_COMBO_PORT;
    const bool bRefused = !refusal.isNull();
    view.SetWindowText(IDC_COMBO_PORT, bPortRow ? port + ch : bRefused ? "4321" : port);
    if (!bPortRow)
        view.SetWindowText(f.nControlId, "A" + ch + "QZ_EEP 43");
    else
        view.SetWindowText(IDC_COMBO_PRODUCT_TYPE, f.pszOld);
    const std::size_t nBefore = m_sim->WireLines().size();

    dlglogic::RunOperation(view, codePage, link, f.op, FALSE);

    if (!bRefused) {
        // Sent as typed; in the port text the tab is skipped like a blank.
        const std::string value = bPortRow ? std::string(f.pszOld) : "A" + ch + "QZ_EEP 43";
        QCOMPARE(Utf8Lines(view.Boxes()), QStringList());
        QCOMPARE(Utf8Lines(view.ResultLines()).value(0), QStringLiteral("通讯结果："));
        QCOMPARE(
            NewLines(*m_sim, nBefore).value(f.op == MacAddress ? 1 : 0),
            Printable(
                QString::fromLatin1(f.pszLine).arg(QString::fromStdString(value)).toStdString()));
        return;
    }

    QCOMPARE(Utf8Lines(view.Boxes()), QStringList{refusal});
    QCOMPARE(view.BoxTypes(), std::vector<UINT>{MB_OK | MB_ICONEXCLAMATION});
    QCOMPARE(Utf8Lines(view.ResultLines()), QStringList{QStringLiteral("通讯异常.")});
    QCOMPARE(NewLines(*m_sim, nBefore), QStringList());

    // The device link kept the port and the value: run on its own, it sends
    // the old lines to the simulator.
    char* reply = nullptr;
    QCOMPARE(link.Execute(f.op, &reply), TRUE);
    std::free(reply);
    QCOMPARE(NewLines(*m_sim, nBefore), Printable(oldLines));
}

QTEST_MAIN(ControlCharacterTest)
#include "ControlCharacterTest.moc"
