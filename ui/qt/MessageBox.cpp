/*
 * Shows a modal Qt message box for Windows-style type flags and turns the pressed button back into
 * IDYES, IDNO or IDOK. The box lives on the stack: it gets a Ctrl+C copy action, then an icon from
 * the icon bits and buttons from the type bits, and runs with exec.
 */
#include "ui/qt/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// Ctrl+C copies the caption and the text, as a Windows message box does, so
// an operator can pass a message on word for word.
void CopyOnCtrlC(QMessageBox& box)
{
    // Parented to the box, the action is destroyed with it.
    auto* copy = new QAction(&box);
    copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + QLatin1Char('\n') + rule +
                                              box.text() + QLatin1Char('\n') + rule);
    });
    box.addAction(copy);
}

}  // namespace

int ShowMessageBox(QWidget* owner, const std::string& text, UINT type)
{
    QMessageBox box(owner);
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    CopyOnCtrlC(box);
    // Only the question and exclamation bits get an icon; any other icon value shows none.
    switch (type & MB_ICONMASK) {
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes is the default button; any result other than Yes, closing the box included, gives
        // IDNO.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // Every other type shows OK alone and returns IDOK however the box was closed.
    box.exec();
    return IDOK;
}
