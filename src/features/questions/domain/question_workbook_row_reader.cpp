/*
 * Parses one spreadsheet row into a question or a refusal sentence, and formats the column titles
 * and cell places those sentences use. read() keeps state between calls: m_carriedUnit holds the
 * last unit read, so rows must come in sheet order, with one reader per sheet. The checks run in a
 * fixed order: unvalued formulas, an all-empty row, type, unit, the answer by type, text, then a
 * non-empty answer. The first check that fails gives the row's only message.
 */
#include "features/questions/domain/question_workbook_row_reader.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Outcome = QuestionWorkbookRowReader::Outcome;

// Covers columns A to H. Cells past H are ignored, and missing ones read as empty.
constexpr int columnCount = 8;
// The option columns run from firstOptionColumn (4, column E) to 7 (column H).
enum Column { unitColumn, typeColumn, textColumn, answerColumn, firstOptionColumn };

// A column of -1 means the error belongs to no single cell.
Outcome failure(QString message, int column = -1)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::error;
    outcome.error = std::move(message);
    outcome.errorColumn = column;
    return outcome;
}

// "أ"/"ا", "ب", "ج", "د" and a to d name the options by position.
std::optional<int> optionLetterIndex(const QString &answer)
{
    static const QList<QStringList> letters{
        {u"أ"_s, u"ا"_s, u"a"_s}, {u"ب"_s, u"b"_s}, {u"ج"_s, u"c"_s}, {u"د"_s, u"d"_s}};
    // The answer is lower-cased before this, so "A" and "a" both give 0. Both alif forms name the
    // first option.
    for (int i = 0; i < letters.size(); ++i) {
        if (letters.at(i).contains(answer))
            return i;
    }
    return std::nullopt;
}

} // namespace

QString workbookColumnTitle(int column)
{
    static const QStringList titles{u"الوحدة"_s,   u"نوع السؤال"_s, u"نص السؤال"_s, u"الإجابة الصحيحة"_s,
                                    u"الخيار أ"_s, u"الخيار ب"_s,   u"الخيار ج"_s,  u"الخيار د"_s};
    // A negative column, or one of 8 or more, gives an empty title.
    return column >= 0 && column < titles.size() ? titles.at(column) : QString();
}

QString workbookCellPlace(const QString &sheet, int rowNumber, int column, bool withTitle)
{
    // The letters as the spreadsheet's own column headings show them, A to Z being all a question row uses.
    const QString letter = column >= 0 && column < 26 ? QString(QChar(u'A' + column)) : QString::number(column + 1);
    QString place = u"الصف "_s + QString::number(rowNumber) + u"، العمود "_s + letter;
    // Without withTitle, or for a column with no title, only the letter is written.
    if (const QString title = workbookColumnTitle(column); withTitle && !title.isEmpty())
        place += u" («"_s + title + u"»)"_s;
    // An empty sheet name leaves out the sheet prefix.
    if (!sheet.isEmpty())
        place = u"الورقة «"_s + sheet + u"»، "_s + place;
    return place;
}

std::optional<QuestionType> parseWorkbookQuestionType(const QString &text)
{
    // Only the ends are trimmed, so inner spacing must match a listed spelling; "true /false" is
    // refused.
    const QString type = text.trimmed().toLower();
    if (type == u"اختيار من متعدد" || type == u"اختيار متعدد" || type == u"multiple choice" || type == u"mcq")
        return QuestionType::multipleChoice;
    if (type == u"صح / خطأ" || type == u"صح/خطأ" || type == u"true / false" || type == u"true/false")
        return QuestionType::trueFalse;
    if (type == u"أكمل الفراغ" || type == u"اكمل الفراغ" || type == u"fill in the blank" || type == u"fill blank")
        return QuestionType::fillBlank;
    return std::nullopt;
}

QuestionWorkbookRowReader::QuestionWorkbookRowReader(QuestionWorkbookScope scope, WorkbookLanguage language)
    : m_scope(std::move(scope))
    , m_language(language)
{
}

Outcome QuestionWorkbookRowReader::read(const QStringList &rawCells, int rowIndex, const QDateTime &now,
                                        qint64 epochMicroseconds, const QSet<int> &unvaluedFormulas,
                                        const QSet<int> &emptyFormulas)
{
    // A formula whose value the file does not hold reads as an empty cell; never dropped without a word.
    for (int column = 0; column < columnCount; ++column) {
        if (unvaluedFormulas.contains(column)) {
            return failure(u"خانة «"_s + workbookColumnTitle(column)
                           + u"» تحتوي على معادلة بلا قيمة محفوظة؛ افتح الملف في Excel واحفظه ثم استورده من جديد"_s,
                           column);
        }
    }

    QStringList cells;
    bool allEmpty = true;
    for (int column = 0; column < columnCount; ++column) {
        // The cells are trimmed once here, and every check below compares trimmed texts.
        cells.append(column < rawCells.size() ? rawCells.at(column).trimmed() : QString());
        allEmpty = allEmpty && cells.last().isEmpty();
    }
    if (allEmpty)
        return Outcome{};

    const std::optional<QuestionType> type = parseWorkbookQuestionType(cells.at(typeColumn));
    if (!type)
        return failure(u"نوع السؤال غير معروف"_s);

    QString unit;
    if (!cells.at(unitColumn).isEmpty()) {
        bool ok = false;
        const int number = cells.at(unitColumn).toInt(&ok);
        // The unit must be a whole number from 1 to 10. It is stored in canonical form, so "05"
        // becomes "5".
        if (!ok || number < 1 || number > 10)
            return failure(u"الوحدة يجب أن تكون رقمًا من 1 إلى 10"_s);
        unit = QString::number(number);
    } else if (m_carriedUnit) {
        unit = *m_carriedUnit;
    } else {
        return failure(u"الوحدة مطلوبة في أول صف من الأسئلة"_s);
    }
    m_carriedUnit = unit;   // carried even when the row fails below

    const QString answer = cells.at(answerColumn);
    QList<QuestionOption> options;
    QList<int> droppedColumns;
    QString correct;
    switch (*type) {
    case QuestionType::multipleChoice: {
        static const QStringList ids{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
        // The answer is lower-cased once, and this form serves both the letter match and the
        // option-text match.
        const QString named = answer.toLower();
        const std::optional<int> letter = optionLetterIndex(named);
        // The letter names the option column as the teacher sees it, so it is mapped before empty options drop
        // out; read against the shortened list it would name another option (a formula cell reads as empty).
        std::optional<int> index;
        for (int column = firstOptionColumn; column < columnCount; ++column) {
            // Empty option columns are skipped and the options close up: with B empty, the option
            // from column G gets id "B".
            if (cells.at(column).isEmpty()) {
                if (emptyFormulas.contains(column))
                    droppedColumns.append(column);
                continue;
            }
            // The letter is compared with the option's column position, not with its place in the
            // shortened list.
            if (letter && *letter == column - firstOptionColumn)
                index = int(options.size());
            options.append(QuestionOption{ids.at(options.size()), cells.at(column), false});
        }
        // At least two non-empty options are needed. This is checked before the letter, so with a
        // single option even a letter answer reports this rule.
        if (options.size() < 2)
            return failure(u"أسئلة الاختيار من متعدد تتطلب خيارين على الأقل"_s);
        if (letter && !index)
            return failure(u"الإجابة الصحيحة تشير إلى خيار فارغ"_s);
        if (!index) {
            for (int i = 0; i < options.size(); ++i) {
                // An answer that is one of the letters never reaches this match. Otherwise the
                // first option whose lower-cased text equals the answer wins; for example, "Paris"
                // marks the option "paris".
                if (options.at(i).text.trimmed().toLower() == named) {
                    index = i;
                    break;
                }
            }
        }
        if (!index) {
            return failure(u"الإجابة الصحيحة في الاختيار من متعدد يجب أن تكون أ/ب/ج/د أو A/B/C/D أو نص خيار موجود"_s);
        }
        options[*index].isCorrect = true;
        correct = options.at(*index).text;
        break;
    }
    case QuestionType::fillBlank:
        // Any text is accepted here; an empty answer is caught below.
        correct = answer;
        break;
    case QuestionType::trueFalse: {
        const QString word = answer.toLower();
        const bool english = m_language == WorkbookLanguage::english;
        // Either language's word is accepted in the cell, but the stored word follows the workbook
        // language, so the Arabic word in an English workbook is stored as "True" or "False".
        if (word == u"صح" || word == u"true")
            correct = english ? u"True"_s : u"صح"_s;
        else if (word == u"خطأ" || word == u"خطا" || word == u"false")
            correct = english ? u"False"_s : u"خطأ"_s;
        else
            return failure(u"إجابة الصح والخطأ يجب أن تكون صح/خطأ أو True/False"_s);
        break;
    }
    }

    const QString text = cells.at(textColumn);
    // The text is checked only after the type's answer check, so a multiple-choice or true/false
    // row with a bad answer reports that first, even when its text is empty.
    if (text.isEmpty())
        return failure(u"نص السؤال مطلوب"_s);
    // Only fill-in can reach this check with an empty answer; the other types either set a word
    // above or failed there.
    if (correct.isEmpty())
        return failure(u"الإجابة الصحيحة مطلوبة"_s);

    Outcome outcome;
    outcome.kind = Outcome::Kind::question;
    outcome.droppedColumns = droppedColumns;
    Question &question = outcome.question;
    // The id combines the caller's timestamp with the row index, so rows read with one timestamp
    // still get distinct ids, such as q_<micro>_5.
    question.id = u"q_%1_%2"_s.arg(epochMicroseconds).arg(rowIndex);
    question.sourceType = u"my"_s;
    question.isPublic = true;
    question.stage = m_scope.stage;
    question.grade = m_scope.grade;
    question.period = m_scope.period;
    question.subject = m_scope.subject;
    question.unit = unit;
    question.text = text;
    question.type = *type;
    question.options = options;
    question.correct = correct;
    // The author label follows the workbook language, as the true/false words do.
    question.author = m_language == WorkbookLanguage::english ? u"User"_s : u"المستخدم"_s;
    question.isFavorite = false;
    question.isActive = true;
    question.moderationStatus = u"published"_s;
    question.createdAt = now;
    question.updatedAt = now;
    return outcome;
}
