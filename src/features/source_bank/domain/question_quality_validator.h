#pragma once

#include "features/questions/domain/question_type.h"
#include "features/source_bank/domain/admin_source_question.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

enum class QuestionQualitySeverity { error, warning };

struct QuestionQualityIssue {
    QString code;
    QuestionQualitySeverity severity = QuestionQualitySeverity::warning;
    QString message; // the Arabic sentence shown to the administrator
    friend bool operator==(const QuestionQualityIssue &, const QuestionQualityIssue &) = default;
};

// The issues found, in the order found, at most one per code.
struct QuestionQualityReport {
    QList<QuestionQualityIssue> issues;

    bool isClean() const { return issues.isEmpty(); }
    int errorCount() const;
    int warningCount() const;
    bool hasErrors() const { return errorCount() > 0; }
    // A blocking issue: the question cannot be saved or imported unchanged.
    bool hasBlockingIssues() const;
    QStringList codes() const;

    friend bool operator==(const QuestionQualityReport &, const QuestionQualityReport &) = default;
};

struct QuestionQualityInput {
    QString questionId; // empty for a new question or an import row without id
    QString category;
    QString text;
    QuestionType type = QuestionType::multipleChoice;
    QStringList options; // the option texts in order, untrimmed
    QString correct;

    static QuestionQualityInput fromQuestion(const AdminSourceQuestion &question);
    // An import row (keys question_id, category, text, type, options, correct); options that are not records are
    // skipped, a missing "text" of an option reads as empty.
    static QuestionQualityInput fromImportRow(const QJsonObject &row);
};

// Checks one curated question for structural errors (the six blocking codes) and weak wording. A pure function of
// its input; one instance serves every caller.
class QuestionQualityValidator
{
public:
    // The six error codes; callers test blocking by membership here, not by severity.
    static const QSet<QString> &blockingCodes();

    QuestionQualityReport validate(const QuestionQualityInput &input,
                                   const QList<AdminSourceQuestion> &existingQuestions = {}) const;

    // The comparison form of a text: lower-cased, vowel marks and tatweel dropped, alef, ya, waw and hamza seats
    // unified, every run of other characters than Latin and Arabic letters and digits one space, trimmed.
    static QString normalize(const QString &text);

    // The Jaccard index of the two normalised texts' sets of tokens of at least 2 characters; 0 when either is
    // empty.
    static double tokenSimilarity(const QString &left, const QString &right);
    // The first Arabic (else Latin) letter of the answer after leading punctuation and the article "ال"; none
    // when there is no letter.
    static std::optional<QChar> meaningfulInitial(const QString &answer);
    static QString firstMeaningfulWord(const QString &option);

    // The checks that compare against no other question (steps 0 to 7): the rest of validate() adds duplicates.
    QuestionQualityReport validateAlone(const QuestionQualityInput &input) const;
};

// The quality audit of a whole source: each question validated against all loaded questions. Equal, report by
// report, to calling validate() for each question with the whole list, but computes each normalised text and token
// set once, finds exact duplicates by hash and near-duplicate candidates through a token index with the Jaccard
// size bound, so it stays fast for thousands of questions.
namespace QuestionQualityAudit {

// One report per question, in the list's order.
QList<QuestionQualityReport> run(const QList<AdminSourceQuestion> &questions);

// The literal algorithm (every question against every other); the reference the fast audit is checked against.
QList<QuestionQualityReport> runAllPairs(const QList<AdminSourceQuestion> &questions);

} // namespace QuestionQualityAudit
