#include "ui/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

bool InstallQtTranslation(QCoreApplication& application)
{
    // Owned by the application, so it outlives every widget that asks it.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/vadire/translations/qtbase_zh_CN.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
