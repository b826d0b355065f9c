#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Qt's Arabic texts keep their mnemonics ("&نسخ"): the underline under one letter breaks the joining of the letters
// around it, and a teacher never uses them. Each text is given without them ("&&" stays a plain "&").
class TranslatorWithoutMnemonics : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        // A rich text's "&amp;" is no mnemonic.
        return text.contains(u'&') && !text.contains(u'<') ? withoutMnemonics(text) : text;
    }
};

} // namespace

QString withoutMnemonics(const QString &text)
{
    // "نسخ (&C)" loses its whole bracket, "&نسخ" its ampersand; "&&" is a written ampersand and stays.
    static const QRegularExpression bracketed(u"\\s*\\(&[^&\\s]\\)"_s);
    QString stripped = QString(text).remove(bracketed);
    QString result;
    result.reserve(stripped.size());
    for (qsizetype i = 0; i < stripped.size(); ++i) {
        const QChar next = i + 1 < stripped.size() ? stripped.at(i + 1) : QChar();
        if (stripped.at(i) == u'&' && next == u'&') {
            result.append(u"&&"_s); // a written ampersand stays written
            ++i;
        } else if (stripped.at(i) != u'&' || next.isNull() || next.isSpace()) {
            result.append(stripped.at(i));
        }
    }
    return result;
}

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
            auto *translator = new TranslatorWithoutMnemonics(&application);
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
