// The About entry of the main dialog opens the About box centred over it;
// every way of closing the box returns to the dialog unchanged.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "app/qt/AboutDlg.h"
#include "platform/DialogPlatform.h"
#include "tests/support/TempDir.h"
#include "ui/Resource.h"
#include "ui/qt/TessorDeployToolDlg.h"

namespace {

// Runs check on the modal box once it is up (the trigger below blocks in
// the box's modal loop until the box closes).
void WhenModalBoxIsUp(std::function<void(CAboutDlg&)> check, int nTriesLeft = 100)
{
    // Retries every 10 ms, up to 100 more times, because trigger() blocks in the box's modal loop
    // and only a timer can reach the box from inside it. If the box never shows, check never runs
    // and bSeen stays false.
    QTimer::singleShot(10, [check = std::move(check), nTriesLeft]() mutable {
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            check(*box);
        } else if (nTriesLeft > 0) {
            WhenModalBoxIsUp(std::move(check), nTriesLeft - 1);
        }
    });
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT
private slots:
    void opensCentredAndClosesBackToDialog_data();
    void opensCentredAndClosesBackToDialog();

private:
    ScopedRuntimeDir m_runtimeDir;
};

void AboutBoxTest::opensCentredAndClosesBackToDialog_data()
{
    // clang-format off
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // Each row names a way of closing the box and the result it must give: OK and Enter accept,
    // while Escape and the close button reject.
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
    // clang-format on
}

void AboutBoxTest::opensCentredAndClosesBackToDialog()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = {}, .aboutBox = &RunAboutBox});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* mac = qobject_cast<QLineEdit*>(dlg.Control(IDC_EDIT_MAC));
    // The MAC typed beforehand must still be there afterwards, which shows the box left the dialog
    // unchanged.
    mac->setText(QStringLiteral("02:5A:C1:01:02:03"));

    auto* about = dlg.findChild<QAction*>(QStringLiteral("IDM_ABOUTBOX"));
    QVERIFY(about != nullptr);
    QCOMPARE(about->text(), QStringLiteral("关于 TessorDeployTool(&A)..."));
    QVERIFY(dlg.actions().contains(about));
    QCOMPARE(dlg.contextMenuPolicy(), Qt::ActionsContextMenu);

    // These are filled in by the timer callback while the box is up and checked once trigger()
    // returns.
    bool bSeen = false;
    QPoint aboutCentre;
    QString caption, text;
    int nResult = -1;
    WhenModalBoxIsUp([&](CAboutDlg& box) {
        bSeen = true;
        aboutCentre = box.frameGeometry().center();
        caption = box.windowTitle();
        text = qobject_cast<QLabel*>(box.findChild<QLabel*>(QStringLiteral("IDC_STATIC")))->text();
        // Connected before the box is closed, so the result carried by finished is recorded.
        QObject::connect(&box, &QDialog::finished, [&](int r) { nResult = r; });
        if (how == "ok")
            QTest::mouseClick(box.Control(IDOK), Qt::LeftButton);
        if (how == "enter")
            QTest::keyClick(&box, Qt::Key_Return);
        if (how == "escape")
            QTest::keyClick(&box, Qt::Key_Escape);
        if (how == "close")
            box.close();
    });
    // Blocks until the callback closes the box.
    about->trigger();

    QVERIFY(bSeen);
    QCOMPARE(caption, QStringLiteral("关于 VA Dire"));
    QCOMPARE(text, QStringLiteral("VA Dire，1.0.2 版"));
    QCOMPARE(nResult, result);
    const QPoint offset = aboutCentre - dlg.frameGeometry().center();
    // Allows two pixels of rounding between the two frames' centres: an offset of (1,1) passes,
    // while (2,1) fails.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    QVERIFY(dlg.isVisible());
    QCOMPARE(mac->text(), QStringLiteral("02:5A:C1:01:02:03"));
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
