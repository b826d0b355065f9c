/*
 * Builds the teacher question workbook as xlsx bytes, either as an export of stored questions or
 * as an import template with three sample rows. exportBytes and templateBytes each turn their
 * questions into eight-cell rows plus a parallel list of unit numbers. They pass both to
 * workbookBytes, which writes the header row, styles every cell down to a chosen row, and adds
 * drop-down lists on the unit, type and answer columns. All visible text goes through pick, so one
 * language value selects every title, type name, letter and prompt.
 */
#include "features/questions/data/question_workbook.h"

#include "platform/xlsx/xlsx_writer.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Eight columns: unit, type, text, answer, then options A to D. headers, answerLetters and Row all
// assume this count and order.
constexpr int columnCount = 8;
constexpr int textColumn = 2;
// The drop-down lists reach row 501 whatever the number of questions.
constexpr int lastValidatedRow = 501;
// Pixel widths, one per column in the same order; the wide third entry is the question text
// column.
constexpr std::array<int, columnCount> columnWidths{90, 150, 380, 160, 140, 140, 140, 140};

bool isEnglish(WorkbookLanguage language)
{
    return language == WorkbookLanguage::english;
}

// Any language other than english gets the Arabic text.
QString pick(WorkbookLanguage language, const QString &english, const QString &arabic)
{
    return isEnglish(language) ? english : arabic;
}

QStringList headers(WorkbookLanguage language)
{
    if (isEnglish(language)) {
        return {u"Unit"_s,     u"Question Type"_s, u"Question Text"_s, u"Correct Answer"_s,
                u"Option A"_s, u"Option B"_s,      u"Option C"_s,      u"Option D"_s};
    }
    return {u"الوحدة"_s,   u"نوع السؤال"_s, u"نص السؤال"_s, u"الإجابة الصحيحة"_s,
            u"الخيار أ"_s, u"الخيار ب"_s,  u"الخيار ج"_s,  u"الخيار د"_s};
}

// Gives the same words the type drop-down offers, so an exported type matches its list entry. A
// value outside the three cases gives an empty string.
QString typeText(QuestionType type, WorkbookLanguage language)
{
    switch (type) {
    case QuestionType::multipleChoice:
        return pick(language, u"Multiple Choice"_s, u"اختيار من متعدد"_s);
    case QuestionType::trueFalse:
        return pick(language, u"True / False"_s, u"صح / خطأ"_s);
    case QuestionType::fillBlank:
        return pick(language, u"Fill in the Blank"_s, u"أكمل الفراغ"_s);
    }
    return {};
}

// Letter i names the option at position i, so only the first four options can be named. The same
// letters open the answer drop-down.
QStringList answerLetters(WorkbookLanguage language)
{
    return isEnglish(language) ? QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}
                               : QStringList{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s};
}

using Row = std::array<QString, columnCount>;

// Writes the rows (from sheet row 2) over a styled block that reaches lastStyledRow, then the lists.
QByteArray workbookBytes(WorkbookLanguage language, const QString &sheetName, const QList<Row> &rows,
                         const QList<int> &units, int lastStyledRow)
{
    XlsxWorkbookWriter writer(sheetName);
    writer.setRightToLeft(!isEnglish(language));
    for (int column = 0; column < columnCount; ++column)
        writer.setColumnWidthPixels(column, columnWidths[size_t(column)]);

    // Styles are registered once and then referred to by the returned index. Only the text column
    // follows the language's reading side; every other column is centred.
    const int header = writer.addStyle({true, XlsxHorizontalAlignment::center, true});
    const int centred = writer.addStyle({false, XlsxHorizontalAlignment::center, true});
    const int text = writer.addStyle(
        {false, isEnglish(language) ? XlsxHorizontalAlignment::left : XlsxHorizontalAlignment::right, true});

    const QStringList titles = headers(language);
    for (int column = 0; column < columnCount; ++column)
        writer.writeText(0, column, titles.at(column), header);

    // Row 0 holds the headers, so sheet row r shows rows[r - 1]. With two rows and lastStyledRow
    // 3, rows 1 and 2 carry data and the loop stops. With lastStyledRow 501, rows 3 to 500 get
    // blank styled cells.
    for (int row = 1; row < lastStyledRow; ++row) {
        const qsizetype index = row - 1;
        for (int column = 0; column < columnCount; ++column) {
            const int style = column == textColumn ? text : centred;
            // Column 0 of a Row is never read. The unit comes from units, which needs an entry for
            // every row, and is written as a number.
            if (index < rows.size() && column == 0) {
                writer.writeNumber(row, column, units.at(index), style);
            } else if (index < rows.size() && !rows.at(index)[size_t(column)].isEmpty()) {
                writer.writeText(row, column, rows.at(index)[size_t(column)], style);
            } else {
                // Empty cells are still written so that they carry the column's style.
                writer.writeBlank(row, column, style);
            }
        }
    }

    // The lists always cover rows 1 to 500, whatever lastStyledRow is, so an export of ten
    // questions still offers the drop-downs further down.
    const int firstListRow = 1;
    const int lastListRow = lastValidatedRow - 1;
    writer.addListValidation(XlsxListValidation{
        firstListRow, lastListRow, 0,
        {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s},
        pick(language, u"Choose a unit number from 1 to 10, or type it directly."_s,
             u"اختر رقم الوحدة من 1 إلى 10، أو اكتب الرقم مباشرة."_s),
        false, pick(language, u"Invalid value"_s, u"قيمة غير صحيحة"_s),
        pick(language, u"Unit must be a number from 1 to 10."_s, u"رقم الوحدة يجب أن يكون من 1 إلى 10."_s)});
    writer.addListValidation(XlsxListValidation{
        firstListRow, lastListRow, 1,
        {typeText(QuestionType::multipleChoice, language), typeText(QuestionType::trueFalse, language),
         typeText(QuestionType::fillBlank, language)},
        pick(language, u"Choose the question type from the list."_s, u"اختر نوع السؤال من القائمة."_s), true,
        pick(language, u"Invalid question type"_s, u"نوع سؤال غير صحيح"_s),
        pick(language, u"Please choose a question type from the list."_s, u"اختر نوع السؤال من القائمة فقط."_s)});
    // Six entries: the four letters, then True and False in the sheet's language.
    // Fill-in-the-blank answers are typed freely.
    QStringList answers = answerLetters(language);
    answers << pick(language, u"True"_s, u"صح"_s) << pick(language, u"False"_s, u"خطأ"_s);
    writer.addListValidation(XlsxListValidation{
        firstListRow, lastListRow, 3, answers,
        pick(language,
             u"For multiple choice, choose A, B, C, or D. For true/false, choose True or False. For fill-in-the-blank, you can type the answer manually."_s,
             u"للاختيار المتعدد اختر أ أو ب أو ج أو د. للصح والخطأ اختر صح أو خطأ. ولإكمال الفراغ يمكنك كتابة الإجابة يدويًا."_s),
        false, QString(), QString()});
    return writer.toBytes();
}

} // namespace

namespace QuestionWorkbook {

// Checks options in order and stops at the first flagged one. With options A, B and C, where B and
// C are flagged, it gives B.
QString correctAnswerExportText(const Question &question, WorkbookLanguage language)
{
    if (question.type == QuestionType::multipleChoice) {
        const QStringList letters = answerLetters(language);
        for (int i = 0; i < std::min<int>(int(question.options.size()), 4); ++i) {
            if (question.options.at(i).isCorrect)
                return letters.at(i);
        }
    }
    // Other types, and a multiple-choice question with no flagged option among its first four,
    // fall back to the stored answer, or an empty string when none is stored.
    return question.correct.value_or(QString());
}

QByteArray exportBytes(WorkbookLanguage language, const QList<Question> &questions)
{
    QList<Row> rows;
    QList<int> units;
    rows.reserve(questions.size());
    for (const Question &question : questions) {
        bool whole = false;
        // The unit column must hold a number. " 3 " trims to 3, while "Unit 3" or an empty unit
        // fails toInt and is written as 1.
        const int unit = question.unit.trimmed().toInt(&whole);
        units.append(whole ? unit : 1);

        Row row;
        row[1] = typeText(question.type, language);
        row[2] = question.text;
        row[3] = correctAnswerExportText(question, language);
        if (question.type == QuestionType::multipleChoice) {
            // Options past the fourth are not exported, because the sheet has only four option
            // columns.
            for (int i = 0; i < std::min<int>(int(question.options.size()), 4); ++i)
                row[size_t(4 + i)] = question.options.at(i).text;
        }
        rows.append(row);
    }
    // lastStyledRow is one past the last data row, so the styled block ends with the data. With no
    // questions, only the header row is written before the lists.
    return workbookBytes(language, pick(language, u"My Questions"_s, u"أسئلتي"_s), rows, units,
                         int(questions.size()) + 1);
}

// One sample row per type; their units come from the list passed below. Styling runs to row 500,
// like the drop-downs.
QByteArray templateBytes(WorkbookLanguage language)
{
    QList<Row> rows;
    if (isEnglish(language)) {
        rows = {Row{QString(), typeText(QuestionType::fillBlank, language), u"The capital of Saudi Arabia is ____"_s,
                    u"Riyadh"_s},
                Row{QString(), typeText(QuestionType::trueFalse, language), u"The word \"book\" is a noun."_s,
                    u"True"_s},
                Row{QString(), typeText(QuestionType::multipleChoice, language),
                    u"Choose the correct meaning of \"apple\"."_s, u"A"_s, u"A fruit"_s, u"A city"_s, u"A color"_s,
                    u"An animal"_s}};
    } else {
        rows = {Row{QString(), typeText(QuestionType::fillBlank, language),
                    u"عاصمة المملكة العربية السعودية هي ____"_s, u"الرياض"_s},
                Row{QString(), typeText(QuestionType::trueFalse, language), u"ناتج 2 + 2 يساوي 4"_s, u"صح"_s},
                Row{QString(), typeText(QuestionType::multipleChoice, language),
                    u"ما عاصمة المملكة العربية السعودية؟"_s, u"ب"_s, u"جدة"_s, u"الرياض"_s, u"الدمام"_s, u"مكة"_s}};
    }
    return workbookBytes(language, pick(language, u"Questions Template"_s, u"نموذج الأسئلة"_s), rows, {1, 1, 2},
                         lastValidatedRow);
}

QString exportFileName(WorkbookLanguage language, const QDateTime &now)
{
    // Every field in the time format has a fixed width and the year comes first, so the file names
    // sort in time order.
    return pick(language, u"my_questions_"_s, u"اسئلتي_"_s) + now.toString(u"yyyy_MM_dd_HH_mm_ss"_s) + u".xlsx"_s;
}

QString templateFileName(WorkbookLanguage language)
{
    return pick(language, u"question_import_template_en.xlsx"_s, u"question_import_template_ar.xlsx"_s);
}

} // namespace QuestionWorkbook
