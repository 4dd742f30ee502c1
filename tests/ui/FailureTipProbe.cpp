// Presses Read in the main dialog (offscreen) on the port given as its one
// argument and prints what the result list then holds, as JSON: the lines,
// their tooltips and their accessible descriptions. FailureTipTest runs it
// as another user, for whom the permissions of a device node apply.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <cstdio>

#include "tests/ui/DialogTestKit.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    CTessorDeployToolDlg dlg({.portSource = [](SerInfoArray&) {},
                              .messageBox = [](QWidget*, const std::string&, UINT) { return IDOK; },
                              .aboutBox = {}});
    dlg.show();
    Combo(dlg, IDC_COMBO_PORT)->setEditText(QString::fromLocal8Bit(argv[1]));
    qobject_cast<QPushButton*>(dlg.Control(IDC_READ))->click();

    const QJsonObject result{
        {"lines", QJsonArray::fromStringList(ListLines(dlg))},
        {"tooltips", QJsonArray::fromStringList(ListTooltips(dlg))},
        {"descriptions", QJsonArray::fromStringList(ListAccessibleDescriptions(dlg))},
    };
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    return 0;
}
