// Qt's own texts in the tool are Simplified Chinese whatever the locale the
// program starts in (ctest runs this under C.UTF-8 and en_US.UTF-8): the
// Yes/No question offers 是 and 否 with Y and N as access keys and keeps
// their meaning, a refusal offers 确定, and the edits' context menus read in
// Chinese.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"
#include "ui/qt/QtTranslation.h"

namespace {

// Runs act on the message box once it is up (ShowMessageBox blocks in the
// box's modal loop until the box closes).
void WhenBoxIsUp(std::function<void(QMessageBox&)> act, int nTriesLeft = 200)
{
    // Each retry schedules another single shot 10 ms later, so 200 tries give the box about two
    // seconds to come up; after that act is never run. The lambda is mutable because act is moved
    // again into the next try.
    QTimer::singleShot(10, [act = std::move(act), nTriesLeft]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // activeModalWidget alone is not enough; act runs only once the box is a visible
        // QMessageBox.
        if (box != nullptr && box->isVisible()) {
            act(*box);
        } else if (nTriesLeft > 0) {
            WhenBoxIsUp(std::move(act), nTriesLeft - 1);
        }
    });
}

QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts << button->text();
    // Sorting keeps the comparison independent of the order in which the box lays out its buttons.
    texts.sort();
    return texts;
}

bool HoldsChinese(const QString& text)
{
    // The expression is compiled once. A text passes if it holds at least one Han character, as
    // "全选\tCtrl+A" does.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

}  // namespace

class ChineseQtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void yesNoQuestionOffersChineseButtonsWithAccessKeys_data();
    void yesNoQuestionOffersChineseButtonsWithAccessKeys();
    void refusalOffersOk();
    void editContextMenusAreChinese_data();
    void editContextMenusAreChinese();

private:
    // One runtime directory serves every test in this class.
    ScopedRuntimeDir m_runtimeDir;
};

void ChineseQtTextsTest::initTestCase()
{
    // The point of the run: a system locale that is not Chinese.
    QVERIFY2(!QLocale::system().name().startsWith(QStringLiteral("zh")),
             qPrintable(QLocale::system().name()));
    // Runs once, before any box or menu is shown, so every later test sees the installed
    // translation.
    QVERIFY(InstallQtTranslation(*QCoreApplication::instance()));
}

void ChineseQtTextsTest::yesNoQuestionOffersChineseButtonsWithAccessKeys_data()
{
    // "how" names the gesture; the lambda in the test matches it by string.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("click 是") << "yes" << IDYES;
    QTest::newRow("click 否") << "no" << IDNO;
    QTest::newRow("key Y") << "Y" << IDYES;
    QTest::newRow("key N") << "N" << IDNO;
    QTest::newRow("Alt+Y") << "Alt+Y" << IDYES;
    QTest::newRow("Alt+N") << "Alt+N" << IDNO;
    // This row shows that Enter answers Yes, so 是 is the default button.
    QTest::newRow("Enter takes the default, 是") << "enter" << IDYES;
}

void ChineseQtTextsTest::yesNoQuestionOffersChineseButtonsWithAccessKeys()
{
    QFETCH(QString, how);
    QFETCH(int, answer);

    QStringList texts;
    // Capturing by reference is sound here because the lambda runs inside ShowMessageBox's modal
    // loop, before texts and how go out of scope.
    WhenBoxIsUp([&](QMessageBox& box) {
        texts = ButtonTexts(box);
        if (how == "yes")
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        if (how == "no")
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        if (how == "Y")
            QTest::keyClick(&box, Qt::Key_Y);
        if (how == "N")
            QTest::keyClick(&box, Qt::Key_N);
        if (how == "Alt+Y")
            QTest::keyClick(&box, Qt::Key_Y, Qt::AltModifier);
        if (how == "Alt+N")
            QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier);
        if (how == "enter")
            QTest::keyClick(&box, Qt::Key_Return);
    });
    // Blocks until the scheduled action closes the box, then returns the Win32-style code for the
    // button pressed.
    const int nPressed =
        ShowMessageBox(nullptr, "这个指令风险较大，是否继续(Y/N)?", MB_YESNO | MB_ICONQUESTION);

    // The expected list is in sorted order: 否 (U+5426) sorts before 是 (U+662F). The "(&N)" and
    // "(&Y)" suffixes mark the access keys.
    QCOMPARE(texts, QStringList({QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    QCOMPARE(nPressed, answer);
}

void ChineseQtTextsTest::refusalOffersOk()
{
    QStringList texts;
    WhenBoxIsUp([&](QMessageBox& box) {
        texts = ButtonTexts(box);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    // A plain OK box, answered with Return by the action above.
    const int nPressed = ShowMessageBox(nullptr, "请选择一个串口.", MB_OK | MB_ICONEXCLAMATION);

    QCOMPARE(texts, QStringList({QStringLiteral("确定")}));
    QCOMPARE(nPressed, IDOK);
}

void ChineseQtTextsTest::editContextMenusAreChinese_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("port list") << IDC_COMBO_PORT;
    QTest::newRow("product type") << IDC_COMBO_PRODUCT_TYPE;
    QTest::newRow("MAC address") << IDC_EDIT_MAC;
    QTest::newRow("IP address") << IDC_IPADDRESS;
}

void ChineseQtTextsTest::editContextMenusAreChinese()
{
    QFETCH(int, nId);
    // Each row builds its own dialog on the stack, which is destroyed at the end of the row.
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = {}});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // For a combo id, the edit is the combo's line edit. For a plain edit id, it is the edit
    // itself. The IP row takes the first of the IP control's fields.
    QLineEdit* edit = nullptr;
    if (auto* combo = Combo(dlg, nId))
        edit = combo->lineEdit();
    if (auto* field = Edit(dlg, nId))
        edit = field;
    if (nId == IDC_IPADDRESS)
        edit = IpControl(dlg)->Field(0);
    QVERIFY(edit != nullptr);

    // The menu a right click opens.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // An empty menu would let the loop below pass without checking anything.
    QVERIFY(!texts.isEmpty());
    for (const QString& text : texts)
        QVERIFY2(HoldsChinese(text), qPrintable(texts.join(" | ")));
    // A tab separates the label from its shortcut, so the exact action text must match, shortcut
    // included.
    QVERIFY2(texts.contains(QStringLiteral("全选\tCtrl+A")), qPrintable(texts.join(" | ")));
}

QTEST_MAIN(ChineseQtTextsTest)
#include "ChineseQtTextsTest.moc"
