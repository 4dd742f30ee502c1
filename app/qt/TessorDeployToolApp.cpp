#include "app/qt/TessorDeployToolApp.h"

#include <QApplication>
#include <QFileInfo>

#include "app/qt/AboutDlg.h"
#include "ui/qt/AppIcon.h"
#include "ui/qt/TessorDeployToolDlg.h"

int CTessorDeployToolApp::Run(int& argc, char** argv)
{
    QApplication application(argc, argv);
    // Every message box carries the executable's name without folder and
    // extension, so a renamed program shows its new name.
    QCoreApplication::setApplicationName(
        QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
    QCoreApplication::setApplicationVersion(QStringLiteral(VADIRE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vadire"));
    QApplication::setWindowIcon(LoadAppIcon());
    InitInstance();
    return 0;
}

BOOL CTessorDeployToolApp::InitInstance()
{
    CTessorDeployToolDlg::Seams seams;
    seams.aboutBox = &RunAboutBox;
    CTessorDeployToolDlg dlg(std::move(seams));
    dlg.exec();  // ends only through cancel; the result is of no interest
    return FALSE;
}
