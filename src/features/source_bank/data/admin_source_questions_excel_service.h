#pragma once

#include "features/source_bank/domain/admin_source_question.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a source-question workbook gave: the import rows (the form importQuestions sends) and one line per row that
// could not become one ("الصف N: …", or "ورقة "<name>" - الصف N: …" when the workbook has several question sheets).
struct AdminSourceExcelParseResult {
    QJsonArray rows;
    QStringList errors;
};

// The source-question workbooks: the import template, the export of a source's questions (one right-to-left sheet
// "أسئلة المصدر" of eleven text columns), and the reading of such a workbook, or of any sheet with recognisable
// headers, into import rows. An export read back gives each question's content and id again.
class AdminSourceQuestionsExcelService
{
public:
    using Clock = std::function<QDateTime()>;
    // The user's Downloads folder, if there is one (AppFolders::downloadsFolder by default).
    using DownloadsFolder = std::function<std::optional<QString>()>;

    static constexpr int columnCount = 11;
    // The rows a template formats for typing.
    static constexpr int templateRows = 500;
    // File-name parts longer than this are cut.
    static constexpr int maxFilePartLength = 100;

    explicit AdminSourceQuestionsExcelService(DownloadsFolder downloadsFolder = {}, Clock clock = {});

    // Write the workbook into the Downloads folder (the working folder when there is none) and give its path.
    // A template of the same source replaces the earlier one; an export is named with the time. Throws AppError.
    QCoro::Task<QString> createTemplate(QString sourceName);
    QCoro::Task<QString> exportQuestions(QList<AdminSourceQuestion> questions, QString sourceName);
    // Throws AppError with the Arabic reason when the file is missing or is not a readable workbook; a row that
    // cannot be read becomes an error line instead.
    QCoro::Task<AdminSourceExcelParseResult> parse(QString path);

    QString outputFolder() const;

    static QByteArray templateBytes();
    static QByteArray exportBytes(const QList<AdminSourceQuestion> &questions);
    static AdminSourceExcelParseResult parseBytes(const QByteArray &bytes);

    // The source's name made safe for a file name on Windows: separators, reserved and control characters become
    // "_", trailing dots and spaces go, a reserved device name (CON, NUL, COM1…) gets a "_" before it, and the
    // length is capped; a blank name gives "مصدر_الأسئلة".
    static QString safeFilePart(const QString &sourceName);
    static QString templateFileName(const QString &sourceName);
    static QString exportFileName(const QString &sourceName, const QDateTime &localTime);

    // A header as the alias table compares it: trimmed, lower-cased, without vowel marks or tatweel, alef forms
    // unified, runs of "_", dashes and "/" one space, spaces collapsed.
    static QString normalizeHeader(const QString &header);
    // The canonical column key of a header ("category", "option_a", …), if it is one of the recognised headers.
    static std::optional<QString> headerKey(const QString &header);

private:
    DownloadsFolder m_downloadsFolder;
    Clock m_clock;
};
