#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

QStringList qtTranslationFolders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(u"translations"_s),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QStringList installQtArabicTranslations(QCoreApplication &application)
{
    const QLocale arabic(QLocale::Arabic);
    QStringList loaded;
    // windeployqt merges the deployed modules' texts into qt_ar; Qt's installed qt_ar names its modules' catalogues
    // instead, and qtbase (the widgets' texts) is the one that matters when another is missing.
    for (const QString &folder : qtTranslationFolders()) {
        for (const QString &catalogue : {u"qt"_s, u"qtbase"_s}) {
            auto *translator = new QTranslator(&application);
            if (translator->load(arabic, catalogue, u"_"_s, folder)) {
                QCoreApplication::installTranslator(translator);
                loaded.append(translator->filePath());
                return loaded;
            }
            delete translator;
        }
    }
    return loaded;
}
