#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// Qt's own texts (context menus of text fields, the file chooser, the print dialog) in Arabic, from Qt's translation
// catalogues: beside the program (windeployqt's translations/ folder) or Qt's installed ones (Debian's
// qt6-translations-l10n). Only the texts change: the default locale, and with it the numbers and dates we format,
// stays as main() sets it. The texts come without their mnemonics (withoutMnemonics). Returns the catalogues that were
// loaded; none when neither place has them.
QStringList installQtArabicTranslations(QCoreApplication &application);

// Where the catalogues are looked for, first found first.
QStringList qtTranslationFolders();

// A text of Qt's without its mnemonic: "&نسخ" → "نسخ", "نسخ (&C)" → "نسخ"; "&&" (a written ampersand) stays.
QString withoutMnemonics(const QString &text);
