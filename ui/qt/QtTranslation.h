// Qt's own texts (message-box buttons, the edit menus, the combo boxes'
// menus) in Simplified Chinese, as the rest of the tool, whatever the
// system's locale. The translation is built into the program, so nothing
// has to be installed beside it.
#pragma once

class QCoreApplication;

// Installs the translation on the application; call before the first
// widget is made. False when the built-in translation cannot be read (a
// broken build): Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication& application);
