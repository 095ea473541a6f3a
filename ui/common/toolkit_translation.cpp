/*
 * Tries Qt's translations folder first, then the one beside the program. The first that both loads
 * qtbase_bg and installs wins. The translator is parented to app, and it is deleted with nullptr
 * returned when neither works.
 */
#include "ui/common/toolkit_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zor::ui {

QTranslator* installToolkitTranslation(QCoreApplication& app) {
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_bg"), folder) &&
            QCoreApplication::installTranslator(translator))
            return translator;
    }
    delete translator;
    return nullptr;
}

}  // namespace zor::ui
