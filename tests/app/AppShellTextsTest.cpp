// The program's start-up as a technician meets it: the application shell
// gives Qt its Chinese texts before the dialog appears, so the first refusal
// offers 确定 although the locale is English (ctest sets LANG=en_US.UTF-8).
// The shell makes its own QApplication, so this drives it from a start-up
// routine of Qt's rather than through QtTest's main.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/qt/TessorDeployToolApp.h"
#include "tests/support/TempDir.h"
#include "ui/Resource.h"
#include "ui/qt/TessorDeployToolDlg.h"

namespace {

QString g_seen = QStringLiteral("(the dialog never showed)");

// Runs act on the modal window of type Window once it is up; closes every
// window when it does not come, so the program ends and says so.
template <class Window> void WhenModalIsUp(std::function<void(Window&)> act, int nTriesLeft = 500)
{
    QTimer::singleShot(10, [act = std::move(act), nTriesLeft]() mutable {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window != nullptr && window->isVisible()) {
            act(*window);
        } else if (nTriesLeft > 0) {
            WhenModalIsUp<Window>(std::move(act), nTriesLeft - 1);
        } else {
            QApplication::closeAllWindows();
        }
    });
}

// A Write with no port chosen: the refusal "请选择一个串口." with its OK button.
void PressWriteWithoutAPort()
{
    WhenModalIsUp<CTessorDeployToolDlg>([](CTessorDeployToolDlg& dlg) {
        g_seen = QStringLiteral("(no message box)");
        WhenModalIsUp<QMessageBox>([&dlg](QMessageBox& box) {
            g_seen.clear();
            for (const QAbstractButton* button : box.buttons())
                g_seen += button->text();
            box.done(0);
            QTimer::singleShot(0, &dlg, &QDialog::reject);
        });
        qobject_cast<QPushButton*>(dlg.Control(IDOK))->click();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(PressWriteWithoutAPort)

int main(int argc, char** argv)
{
    ScopedRuntimeDir runtimeDir;
    CTessorDeployToolApp app;
    app.Run(argc, argv);
    if (g_seen != QStringLiteral("确定")) {
        std::fprintf(stderr, "the refusal's buttons: %s (expected 确定)\n", qPrintable(g_seen));
        return 1;
    }
    return 0;
}
