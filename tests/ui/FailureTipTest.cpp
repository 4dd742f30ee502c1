// The line "通讯异常." after a failed exchange carries the reason as its
// tooltip and accessible description: which step failed, the port's real
// path, the system's text and what to do. The line itself stays exactly as
// it was, and lines of presses that did not fail in an exchange carry none.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "tests/support/HolderProcess.h"
#include "tests/support/NobodysPortLink.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TempDir.h"
#include "tests/ui/DialogTestKit.h"

namespace {

// The one line a failed exchange leaves in the result list; every test here expects this exact
// text, so only the tooltip and the accessible description may differ between cases.
const QString kFailure = QStringLiteral("通讯异常.");

// QJsonValue::toArray gives an empty array for a value that is not an array, so a missing or
// malformed key in the probe's output becomes an empty list and fails the comparison instead of
// crashing.
QStringList JsonStrings(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& entry : value.toArray())
        strings << entry.toString();
    return strings;
}

// A file removed when the test ends, however it ends.
struct SRemovedAtEnd {
    // An empty path means there is nothing to remove, as in the rows that start no simulator.
    std::string path;
    // Runs on every way out of the test function, including the early return of a failed QVERIFY;
    // unlink's result is ignored, so a lock file that was never written does no harm.
    ~SRemovedAtEnd()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

// A UUCP lock file in HDB form naming this process, for a holder to write.
int WriteUucpLock(const std::string& lockFile)
{
    // O_EXCL makes the call fail with EEXIST when a lock already exists, rather than overwrite
    // another program's lock; the function returns 0 or an errno value, which is what the holder
    // callbacks below report.
    const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return errno;
    char text[16];
    // HDB form is the pid right-aligned in ten columns plus a newline, 11 bytes in all, which fits
    // in 16 with snprintf's terminator; pid 4242 gives six spaces, "4242" and "\n".
    const int n = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
    // A short write sets no errno, so it is reported as EIO.
    const bool written = ::write(fd, text, static_cast<std::size_t>(n)) == n;
    ::close(fd);
    return written ? 0 : EIO;
}

}  // namespace

class FailureTipTest : public QObject {
    Q_OBJECT
private slots:
    void failedExchangeCarriesItsReason_data();
    void failedExchangeCarriesItsReason();
    void otherLinesCarryNoReason_data();
    void otherLinesCarryNoReason();
    void deviceTheUserMayNotOpen_data();
    void deviceTheUserMayNotOpen();

private:
    // A member rather than a local, so it spans every slot and each dialog is built while it
    // exists.
    ScopedRuntimeDir m_runtimeDir;
};

void FailureTipTest::failedExchangeCarriesItsReason_data()
{
    QTest::addColumn<QString>("holder");           // what holds the simulator's port, if it is used
    QTest::addColumn<QString>("port");             // the port typed; empty: the simulator's
    QTest::addColumn<QStringList>("reasonHolds");  // %com% %pty% %pid% %lock% filled in
    // The first line of every reason for the held simulator port; %com% and %pty% are filled in
    // per row once the port is known.
    const QString opened =
        QStringLiteral("第1步（共1步）：打开 COM%com% (%pty%) 失败：Permission denied\n");
    // No simulator and no device for COM500, so the open fails with "No such file or directory";
    // with no port link, the expected text has no path in brackets.
    QTest::newRow("missing port")
        << ""
        << "500"
        << QStringList{"第1步（共1步）：打开 COM500 失败：No such file or directory\n"
                       "没有设备对应 COM500：请检查设备是否已连接，或选择列出的串口。"};
    // The expected reason names no step, so this number is rejected as out of range before any
    // open is attempted.
    QTest::newRow("number too long for a port")
        << ""
        << "12345" << QStringList{"串口号 12345 超出范围：没有设备对应它。请选择列出的串口。"};
    // Checks that the typed text comes back in the reason literally, tags and all.
    QTest::newRow("typed port that looks like markup reads as typed")
        << ""
        << "12345<b>6</b>" << QStringList{"串口号 12345<b>6</b> 超出范围"};
    QTest::newRow("exclusive flag of another program")
        << "exclusive"
        << "" << QStringList{opened + "串口正被另一个程序独占使用（独占标志 TIOCEXCL）。"};
    // Split in two so that only the pid and the lock path are pinned down, not the words between
    // them.
    QTest::newRow("UUCP lock file of another program")
        << "uucp"
        << "" << QStringList{opened + "串口正被另一个程序使用：进程 %pid%", "持有锁文件 %lock%。"};
}

void FailureTipTest::failedExchangeCarriesItsReason()
{
    QFETCH(QString, holder);
    QFETCH(QString, port);
    QFETCH(QStringList, reasonHolds);

    std::optional<SimulatorProcess> sim;
    SRemovedAtEnd lockFile;  // outlives the holder that writes it
    std::unique_ptr<HolderProcess> holding;
    // Only rows with an empty port start a simulator; whether sim holds a value later decides
    // whether %pty% is filled in.
    if (port.isEmpty()) {
        sim.emplace();
        port = QString::fromStdString(sim->PortText());
        const std::string pty = sim->PtyPath();
        // The lock path is built from the last component of the pty path: /dev/pts/7 gives
        // /run/lock/LCK..7. It is set for every simulator row, though only the uucp row writes it.
        lockFile.path = "/run/lock/LCK.." + pty.substr(pty.find_last_of('/') + 1);
        if (holder == "exclusive") {
            holding = std::make_unique<HolderProcess>([&] {
                const int fd = ::open(pty.c_str(), O_RDWR | O_NOCTTY);
                // && short-circuits, so errno comes from whichever of open or ioctl failed; 0
                // means the port is now held with the exclusive flag.
                return fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0 ? 0 : errno;
            });
        } else if (holder == "uucp") {
            holding = std::make_unique<HolderProcess>([&] { return WriteUucpLock(lockFile.path); });
        }
    }

    // No answers are scripted, so any YES/NO box would be answered IDNO.
    MessageBoxScript boxes;
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = boxes.Seam(), .aboutBox = {}});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Combo(dlg, IDC_COMBO_PORT)->setEditText(port);
    // The checks follow the click directly, so they rely on Read finishing inside the click.
    qobject_cast<QPushButton*>(dlg.Control(IDC_READ))->click();

    QCOMPARE(ListLines(dlg), QStringList{kFailure});
    const QString reason = ListTooltips(dlg).value(0);
    // part is a copy, so the replacements do not alter the row's data between iterations.
    for (QString part : reasonHolds) {
        part.replace(QStringLiteral("%com%"), port);
        if (sim)
            part.replace(QStringLiteral("%pty%"), QString::fromStdString(sim->PtyPath()));
        if (holding)
            part.replace(QStringLiteral("%pid%"), QString::number(holding->Pid()));
        // Replaced unconditionally: lockFile.path is empty when there is no simulator, and only
        // the uucp row contains %lock% at all.
        part.replace(QStringLiteral("%lock%"), QString::fromStdString(lockFile.path));
        QVERIFY2(reason.contains(part),
                 qPrintable(QStringLiteral("reason \"%1\" lacks \"%2\"").arg(reason, part)));
    }
    // None of these rows may carry the advice to join a group; that advice is tested in
    // deviceTheUserMayNotOpen.
    QVERIFY2(!reason.contains(QStringLiteral("usermod")), qPrintable(reason));
    QCOMPARE(ListAccessibleDescriptions(dlg), QStringList{reason});
    // A failed exchange is reported only in the list, never in a message box.
    QVERIFY(boxes.Shown().empty());
    if (sim) {
        // The open fails, so not a byte reaches the simulator.
        QCOMPARE(sim->WireLines(), std::vector<std::string>{});
    }

    // The pointer resting on the line shows it.
    auto* list = qobject_cast<QListWidget*>(dlg.Control(IDC_LIST_RESULT));
    // The centre of the first line, in viewport coordinates; the help event needs both that
    // position and its global one.
    const QPoint onLine = list->visualItemRect(list->item(0)).center();
    QHelpEvent rest(QEvent::ToolTip, onLine, list->viewport()->mapToGlobal(onLine));
    // Sent to the viewport, where the item view handles tooltip events for its items.
    QApplication::sendEvent(list->viewport(), &rest);
    // Polled, since the tooltip can appear only after the event loop runs.
    QTRY_COMPARE(ShownTooltipText(QToolTip::text()), reason);
    // Hidden so the tooltip does not outlast the test.
    QToolTip::hideText();
}

void FailureTipTest::otherLinesCarryNoReason_data()
{
    QTest::addColumn<int>("nRadioId");
    QTest::addColumn<QStringList>("lines");  // "%reply%": whatever the terminal answered
    QTest::newRow("a read that worked")
        << IDC_RADIO_PRODUCT_TYPE << QStringList{"通讯结果：", "%reply%"};
    // With no scripted answer the seam returns IDNO; the line reads kFailure, but no exchange
    // failed, so it must carry no reason.
    QTest::newRow("a risky operation answered No")
        << IDC_RADIO_CLEAR_AD_EEPROM << QStringList{kFailure};
}

void FailureTipTest::otherLinesCarryNoReason()
{
    QFETCH(int, nRadioId);
    QFETCH(QStringList, lines);

    SimulatorProcess sim;
    MessageBoxScript boxes;  // answers No
    CTessorDeployToolDlg dlg(
        {.portSource = [](SerInfoArray&) {}, .messageBox = boxes.Seam(), .aboutBox = {}});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Combo(dlg, IDC_COMBO_PORT)->setEditText(QString::fromStdString(sim.PortText()));
    qobject_cast<QRadioButton*>(dlg.Control(nRadioId))->click();
    qobject_cast<QPushButton*>(dlg.Control(IDC_READ))->click();

    QStringList shown = ListLines(dlg);
    // The reply differs from run to run, so it is taken from the dialog; this is done only when
    // both lists have two lines, so a wrong count still fails below.
    if (lines.size() == 2 && shown.size() == 2)
        lines[1] = shown[1];
    QCOMPARE(shown, lines);
    // QStringList(n, QString()) holds n empty strings: every line must have an empty tooltip.
    QCOMPARE(ListTooltips(dlg), QStringList(lines.size(), QString()));
    QCOMPARE(ListAccessibleDescriptions(dlg), QStringList(lines.size(), QString()));
}

void FailureTipTest::deviceTheUserMayNotOpen_data()
{
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("joinHint");
    // Mode 0660 lets the group read and write, so joining the group would let the user open the
    // device.
    QTest::newRow("group may read and write: join it")
        << "dialout" << 0660
        << "该设备属于 dialout 组，组成员可以读写：运行 sudo usermod -aG dialout "
           "$USER，然后注销并重新登录。"
        << true;
    // Mode 0640 gives the group read only, so joining would not help and the hint names the
    // administrator instead.
    QTest::newRow("group may only read: ask the administrator")
        << "dialout" << 0640 << "请联系管理员。" << false;
}

// As root every device opens; the dialog runs here as nobody, without
// groups, against a pseudo-terminal given to root and the group.
void FailureTipTest::deviceTheUserMayNotOpen()
{
    QFETCH(QString, groupName);
    QFETCH(int, mode);
    QFETCH(QString, hint);
    QFETCH(bool, joinHint);

    // The group must exist on the machine; otherwise the test stops here.
    const group* owner = ::getgrnam(groupName.toUtf8().constData());
    QVERIFY(owner != nullptr);
    PtyPair pty;
    // Owner uid 0 and the row's group; changing the owner needs root.
    QCOMPARE(::chown(pty.SlavePath().c_str(), 0, owner->gr_gid), 0);
    // Neither mode gives any bits to others, so the probe, running without groups, is denied in
    // both rows.
    QCOMPARE(::chmod(pty.SlavePath().c_str(), static_cast<mode_t>(mode)), 0);

    // nobody's own runtime directory, with a live port link to the node.
    constexpr unsigned kNumber = 4323;
    const std::string slave = pty.SlavePath();
    // kNumber is also the probe's argument, so the port it types is COM4323.
    const NobodysPortLink nobodysLink(kNumber, slave);
    const std::string& runtime = nobodysLink.RuntimeDir();

    // A separate process, because setpriv changes the user ids of what it runs and not of this
    // test.
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
    // Both point at nobody's own directory, so the probe needs nothing from root's home or runtime
    // directory.
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(runtime));
    // The probe runs under another user with no display, so it uses the offscreen platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    // Real and effective uid nobody, gid nogroup, supplementary groups cleared: only the mode's
    // bits for others apply to the node.
    probe.start(QStringLiteral("setpriv"),
                {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                 QStringLiteral(VADIRE_FAILURE_TIP_PROBE), QString::number(kNumber)});
    // After 60 seconds the wait gives up, and errorString says why.
    QVERIFY2(probe.waitForFinished(60000), qPrintable(probe.errorString()));
    const QByteArray errors = probe.readAllStandardError();
    // The probe's stderr, such as its usage line, becomes the failure message.
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             errors.constData());
    // Output that is not JSON gives an empty object, which fails the comparisons below.
    const QJsonObject seen = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();

    QCOMPARE(JsonStrings(seen["lines"]), QStringList{kFailure});
    const QString reason = JsonStrings(seen["tooltips"]).value(0);
    const QString opened =
        QStringLiteral("第1步（共1步）：打开 COM%1 (%2) 失败：Permission denied\n")
            .arg(kNumber)
            .arg(QString::fromStdString(slave));
    // The reason must begin with the open step and the node's real path, and end with the row's
    // hint.
    QVERIFY2(reason.startsWith(opened), qPrintable(reason));
    QVERIFY2(reason.endsWith(hint), qPrintable(reason));
    QCOMPARE(reason.contains(QStringLiteral("usermod")), joinHint);
    QCOMPARE(JsonStrings(seen["descriptions"]), QStringList{reason});
}

QTEST_MAIN(FailureTipTest)
#include "FailureTipTest.moc"
