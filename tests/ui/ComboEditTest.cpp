// The edit fields of the port list and the product-type list hand over
// exactly what the operator typed: no completion from a longer entry, no
// case change to match one, whether the press comes by Enter or by a click
// on "写入"; picking an entry from the drop-down still sends that entry.
#include <QAbstractItemView>
#include <QtTest>

#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"

namespace {

// The simulator answers as COM45; discovery lists only COM456.
constexpr unsigned kTypedCom = 45;

PortSource ListsCom456()
{
    return [](SerInfoArray& ports) {
        ports.clear();
        SSerInfo info;
        info.m_strDisplayName = "USB Serial Port (COM456)";
        ports.push_back(info);
    };
}

enum class Press { Enter, ClickWrite };

}  // namespace

class ComboEditTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendsWhatWasTyped_data();
    void sendsWhatWasTyped();
    void sendsTheEntryPickedFromTheDropDown();

private:
    // The dialog, shown and active; false when it did not become active.
    bool ShowDialog();

    ScopedRuntimeDir m_runtimeDir;
    std::unique_ptr<SimulatorProcess> m_sim;
    std::unique_ptr<CTessorDeployToolDlg> m_dlg;
};

void ComboEditTest::init()
{
    m_sim = std::make_unique<SimulatorProcess>(
        std::vector<std::string>{"--com", std::to_string(kTypedCom)});
}

void ComboEditTest::cleanup()
{
    m_dlg.reset();
    m_sim.reset();
}

bool ComboEditTest::ShowDialog()
{
    m_dlg = std::make_unique<CTessorDeployToolDlg>(CTessorDeployToolDlg::Seams{
        .portSource = ListsCom456(), .messageBox = MessageBoxScript().Seam(), .aboutBox = {}});
    m_dlg->show();
    m_dlg->activateWindow();
    return QTest::qWaitForWindowActive(m_dlg.get());
}

void ComboEditTest::sendsWhatWasTyped_data()
{
    // clang-format off
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("expectedLine");
    const int enter = int(Press::Enter);
    const int click = int(Press::ClickWrite);
    QTest::newRow("prefix of a listed port, Enter") << "45" << "vEdge" << enter << "QZ_DEVTYPE vEdge\\r\\n";
    QTest::newRow("prefix of a listed port, click") << "45" << "vEdge" << click << "QZ_DEVTYPE vEdge\\r\\n";
    QTest::newRow("prefix of a listed model, Enter") << "45" << "Marlin" << enter << "QZ_DEVTYPE Marlin\\r\\n";
    QTest::newRow("prefix of a listed model, click") << "45" << "Marlin" << click << "QZ_DEVTYPE Marlin\\r\\n";
    QTest::newRow("listed model in other case, Enter") << "45" << "vedge" << enter << "QZ_DEVTYPE vedge\\r\\n";
    QTest::newRow("listed model in other case, click") << "45" << "MARLIN 3200" << click
                                                       << "QZ_DEVTYPE MARLIN 3200\\r\\n";
    // clang-format on
}

void ComboEditTest::sendsWhatWasTyped()
{
    QFETCH(QString, port);
    QFETCH(QString, model);
    QFETCH(int, press);
    QFETCH(QString, expectedLine);
    QVERIFY(ShowDialog());
    CTessorDeployToolDlg& dlg = *m_dlg;
    QComboBox* portCombo = Combo(dlg, IDC_COMBO_PORT);
    QComboBox* modelCombo = Combo(dlg, IDC_COMBO_PRODUCT_TYPE);

    // Typed key by key, the focus moving on from each list with Tab.
    QTest::keyClicks(portCombo->lineEdit(), port);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    modelCombo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(modelCombo->lineEdit(), model);
    if (Press(press) == Press::Enter) {
        QTest::keyClick(modelCombo->lineEdit(), Qt::Key_Return);
    } else {
        QTest::keyClick(modelCombo->lineEdit(), Qt::Key_Tab);
        QTest::mouseClick(dlg.Control(IDOK), Qt::LeftButton);
    }

    QCOMPARE(portCombo->currentText(), port);
    QCOMPARE(modelCombo->currentText(), model);
    QCOMPARE(Printable(m_sim->WireLines()), QStringList{expectedLine});
    // Enter added nothing to either list.
    QCOMPARE(ComboEntries(dlg, IDC_COMBO_PORT), QStringList{"456"});
    QCOMPARE(ComboEntries(dlg, IDC_COMBO_PRODUCT_TYPE).size(), 8);
}

void ComboEditTest::sendsTheEntryPickedFromTheDropDown()
{
    QVERIFY(ShowDialog());
    CTessorDeployToolDlg& dlg = *m_dlg;
    Combo(dlg, IDC_COMBO_PORT)->setEditText(QString::number(kTypedCom));
    QComboBox* modelCombo = Combo(dlg, IDC_COMBO_PRODUCT_TYPE);
    modelCombo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(modelCombo->lineEdit(), QStringLiteral("Mar"));

    // F4 drops the list down; arrow keys walk it, Enter takes the entry.
    QTest::keyClick(modelCombo->lineEdit(), Qt::Key_F4);
    QAbstractItemView* popup = modelCombo->view();
    QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
    for (int i = 0;
         i < modelCombo->count() && popup->currentIndex().data().toString() != "Marlin 3200"; ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QVERIFY(!popup->window()->isVisible());
    QCOMPARE(modelCombo->currentText(), QStringLiteral("Marlin 3200"));

    QTest::keyClick(modelCombo->lineEdit(), Qt::Key_Return);
    QCOMPARE(Printable(m_sim->WireLines()), QStringList{"QZ_DEVTYPE Marlin 3200\\r\\n"});
}

QTEST_MAIN(ComboEditTest)
#include "ComboEditTest.moc"
