#pragma once

#include <QString>

// The language of a teacher question workbook: English for an English subject, Arabic for every other subject
// and when none is chosen. It decides the sheet's texts and direction, the file names, the author label and the
// true/false words of imported questions.
enum class WorkbookLanguage { arabic, english };

// English when the subject's name, trimmed and lower-cased, holds "english", "انجليزي" or "إنجليزي".
WorkbookLanguage workbookLanguageForSubject(const QString &subjectName);
