#pragma once

class QCoreApplication;
class QTranslator;

namespace zor::ui {

// Qt's own texts (standard buttons, "Show Details…", text boxes' context menus, file
// errors inside the program's messages) in Bulgarian like the rest of the program, whatever
// the system's language: loads Qt's Bulgarian translation (qtbase_bg.qm; on Debian from
// qt6-translations-l10n) from Qt's translations folder, or from "translations" beside the
// program as windeployqt leaves it. Returns the installed translator, owned by `app`, or
// nullptr when none was found; Qt then speaks English.
QTranslator* installToolkitTranslation(QCoreApplication& app);

}  // namespace zor::ui
