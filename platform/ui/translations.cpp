/*
 * Finds Qt's translation directory and installs the Chinese qtbase catalogue on the running
 * application, at most once.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qz::ui {

QString qtTranslationsDir()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installQtTranslations()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Installed once per application: the translator lives as its child.
    static const char* const kName = "qz_qtbase_zh_CN";
    if (app->findChild<QTranslator*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QLatin1String(kName));
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), qtTranslationsDir())) {
        // The translator is already a named child of the application; if it stayed after a failed
        // load, the next call would find it and report success.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace qz::ui
