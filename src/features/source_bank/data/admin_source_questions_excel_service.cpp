/*
 * Writes and reads the Excel workbooks for a source's question bank. createTemplate and
 * exportQuestions render rows through workbookBytes into one right-to-left sheet, then save them
 * with writeFile in the Downloads folder under a name built by safeFilePart. parse and parseBytes
 * go the other way: every sheet whose first rows hold a header with the category, type, text and
 * correct columns is read row by row through checkedRow into import records, and a failing row
 * becomes a numbered error line instead of stopping the import. The column order in columns(),
 * readKeys, ReadKey, RowValues and the names in unvaluedFormulaText is one and the same and must
 * stay aligned.
 */
#include "features/source_bank/data/admin_source_questions_excel_service.h"

#include "platform/errors/app_error.h"
#include "platform/files/app_folders.h"
#include "platform/text/isolated_text.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString sheetName = u"أسئلة المصدر"_s;
const QString fallbackFilePart = u"مصدر_الأسئلة"_s;

// Header text and pixel width of one column, for the template and for an export; only the
// identifier column differs between the two.
struct Column {
    QString templateHeader;
    QString exportHeader;
    int templateWidth;
    int exportWidth;
};

// Ordered as the cells of a row: identifier, category, difficulty, unit, type, text, correct
// answer, then the four options. workbookBytes indexes it up to columnCount, so it must hold at
// least that many entries.
const QList<Column> &columns()
{
    static const QList<Column> list{
        {u"معرف السؤال - اختياري للتحديث"_s, u"معرف السؤال - لا تعدل عند تحديث سؤال موجود"_s, 210, 260},
        {u"المجال"_s, u"المجال"_s, 130, 130},
        {u"الصعوبة"_s, u"الصعوبة"_s, 95, 95},
        {u"الوحدة - اختياري"_s, u"الوحدة"_s, 120, 120},
        {u"نوع السؤال"_s, u"نوع السؤال"_s, 150, 150},
        {u"نص السؤال"_s, u"نص السؤال"_s, 360, 360},
        {u"الإجابة الصحيحة"_s, u"الإجابة الصحيحة"_s, 170, 170},
        {u"الخيار أ"_s, u"الخيار أ"_s, 180, 180},
        {u"الخيار ب"_s, u"الخيار ب"_s, 180, 180},
        {u"الخيار ج"_s, u"الخيار ج"_s, 180, 180},
        {u"الخيار د"_s, u"الخيار د"_s, 180, 180},
    };
    return list;
}

// Any stored difficulty other than "easy" or "hard", an empty one included, is written as the
// medium label, which parseDifficulty reads back as "medium".
QString difficultyLabel(const QString &difficulty)
{
    if (difficulty == u"easy")
        return u"سهل"_s;
    if (difficulty == u"hard")
        return u"صعب"_s;
    return u"متوسط"_s;
}

// The labels are among those parseType accepts, so an exported file reads back with the same
// types.
QString typeLabel(QuestionType type)
{
    switch (type) {
    case QuestionType::trueFalse:
        return u"صح / خطأ"_s;
    case QuestionType::fillBlank:
        return u"أكمل الفراغ"_s;
    case QuestionType::multipleChoice:
        break;
    }
    return u"اختيار من متعدد"_s;
}

// Rows of text cells under a bold header, every cell of the wrapped block wrapping (blank ones too, so that what
// an administrator types there wraps as well).
QByteArray workbookBytes(bool forTemplate, const QList<QStringList> &rows, int wrappedRows)
{
    XlsxWorkbookWriter writer(sheetName);
    writer.setRightToLeft(true);
    const int header = writer.addStyle(XlsxCellStyle{.bold = true, .wrapText = true});
    const int body = writer.addStyle(XlsxCellStyle{.wrapText = true});
    for (int column = 0; column < AdminSourceQuestionsExcelService::columnCount; ++column) {
        const Column &spec = columns().at(column);
        writer.setColumnWidthPixels(column, forTemplate ? spec.templateWidth : spec.exportWidth);
        writer.writeText(0, column, forTemplate ? spec.templateHeader : spec.exportHeader, header);
    }
    // Row 0 is the header, so sheet row r shows rows.at(r - 1), and wrappedRows counts the header
    // too. An export of 3 questions passes 4 and writes rows 1 to 3; the template passes
    // templateRows, so the rows after its examples are written blank but wrapped.
    for (int row = 1; row < wrappedRows; ++row) {
        // Rows past the end of the data, and cells past the end of a shorter row, are written as
        // blank cells with the body style.
        const QStringList *cells = row - 1 < rows.size() ? &rows.at(row - 1) : nullptr;
        for (int column = 0; column < AdminSourceQuestionsExcelService::columnCount; ++column) {
            const QString text = cells && column < cells->size() ? cells->at(column) : QString();
            if (text.isEmpty())
                writer.writeBlank(row, column, body);
            else
                writer.writeText(row, column, text, body);
        }
    }
    return writer.toBytes();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A profile without its Downloads folder (never made, or removed) gets it made, as the teachers' export does: the
    // working folder of an installed program is nowhere an administrator would look. A failure names the folder.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !AppFolders::ensureFolder(folder))
        throw AppError(u"تعذر حفظ ملف Excel: المجلد "_s + isolateLeftToRight(QDir::toNativeSeparators(folder))
                       + u" غير موجود وتعذر إنشاؤه"_s);
    // An earlier file of this name is replaced only once the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(file.errorString());
    // A short write cancels the save, so the partial file is discarded and any earlier file of
    // that name stays. The error text is taken before cancelWriting runs.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AppError(reason);
    }
    if (!file.commit())
        throw AppError(file.errorString());
}

// ---- reading ------------------------------------------------------------------------------------------------

const QStringList readKeys{u"question_id"_s, u"category"_s, u"difficulty"_s, u"unit"_s,     u"type"_s,    u"text"_s,
                           u"correct"_s,     u"option_a"_s, u"option_b"_s,   u"option_c"_s, u"option_d"_s};
// Positions in readKeys, for the cells of one row.
enum ReadKey { questionIdKey, categoryKey, difficultyKey, unitKey, typeKey, textKey, correctKey, optionAKey };
using RowValues = std::array<QString, 11>;
// Only the first twelve entries of a sheet's rows are searched for a header; a sheet whose header
// lies below them is not recognized.
constexpr int headerSearchRows = 12;

// Maps normalized header texts to read keys. The aliases are written in normalized form (plain
// alef, no dashes) because headerKey looks up normalizeHeader's output, so an alias written
// otherwise would never match. For example, the template header "معرف السؤال - اختياري للتحديث"
// normalizes to "معرف السؤال اختياري للتحديث".
const QHash<QString, QString> &aliases()
{
    static const QHash<QString, QString> table = [] {
        const QList<std::pair<QString, QStringList>> entries{
            {u"question_id"_s,
             {u"معرف السؤال"_s, u"معرف السؤال اختياري للتحديث"_s, u"معرف السؤال لا تعدل عند تحديث سؤال موجود"_s,
              u"question id"_s, u"id"_s}},
            {u"category"_s, {u"المجال"_s, u"التصنيف"_s, u"category"_s, u"domain"_s, u"subject area"_s}},
            {u"difficulty"_s, {u"الصعوبة"_s, u"مستوى الصعوبة"_s, u"difficulty"_s}},
            {u"unit"_s, {u"الوحدة"_s, u"الوحدة اختياري"_s, u"unit"_s}},
            {u"type"_s, {u"نوع السؤال"_s, u"النوع"_s, u"question type"_s, u"type"_s}},
            {u"text"_s, {u"نص السؤال"_s, u"السؤال"_s, u"question"_s, u"question text"_s}},
            {u"correct"_s, {u"الاجابة الصحيحة"_s, u"الاجابة"_s, u"correct answer"_s, u"answer"_s}},
            {u"option_a"_s, {u"الخيار ا"_s, u"الخيار 1"_s, u"option a"_s, u"option 1"_s}},
            {u"option_b"_s, {u"الخيار ب"_s, u"الخيار 2"_s, u"option b"_s, u"option 2"_s}},
            {u"option_c"_s, {u"الخيار ج"_s, u"الخيار 3"_s, u"option c"_s, u"option 3"_s}},
            {u"option_d"_s, {u"الخيار د"_s, u"الخيار 4"_s, u"option d"_s, u"option 4"_s}},
            {u"review_status"_s, {u"حالة المراجعة"_s, u"الحالة"_s, u"review status"_s, u"status"_s}},
        };
        QHash<QString, QString> byHeader;
        // A header text listed under two keys would keep only the later key, since insert replaces
        // the earlier one.
        for (const auto &[key, headers] : entries) {
            for (const QString &header : headers)
                byHeader.insert(header, key);
        }
        return byHeader;
    }();
    return table;
}

// The sheet row number of the header, and the column of each key found in it.
struct QuestionHeader {
    int rowNumber = 0;
    QHash<QString, int> columns;
};

// sheet points into the list that parseBytes holds, so a QuestionSheet is valid only while that
// list lives.
struct QuestionSheet {
    const XlsxWorkbookSheet *sheet;
    QuestionHeader header;
};

std::optional<QuestionHeader> findQuestionHeader(const XlsxWorkbookSheet &sheet)
{
    // i indexes the row entries, not sheet row numbers; the returned rowNumber is the row's own
    // number, which parseBytes uses to skip it and everything above it.
    const qsizetype searched = std::min<qsizetype>(sheet.rows.size(), headerSearchRows);
    for (qsizetype i = 0; i < searched; ++i) {
        const XlsxWorkbookRow &row = sheet.rows.at(i);
        QHash<QString, int> found;
        for (auto cell = row.cells.cbegin(); cell != row.cells.cend(); ++cell) {
            const std::optional<QString> key = AdminSourceQuestionsExcelService::headerKey(cell.value());
            // When two cells of one row map to the same key, the first one met keeps the column.
            if (key && !found.contains(*key))
                found.insert(*key, cell.key());
        }
        // Only these four keys are required. The identifier, difficulty, unit and option columns
        // may be absent, and a missing column reads as blank.
        if (found.contains(u"category"_s) && found.contains(u"type"_s) && found.contains(u"text"_s)
            && found.contains(u"correct"_s))
            return QuestionHeader{row.number, found};
    }
    return std::nullopt;
}

// Sheets with one of these names, compared after normalizeHeader, are read ahead of other matching
// sheets.
bool isPreferredSheetName(const QString &name)
{
    const QString normalized = AdminSourceQuestionsExcelService::normalizeHeader(name);
    return normalized == u"اسئلة المصدر" || normalized == u"الاسئلة" || normalized == u"اسئلة";
}

struct RowFailure {
    QString message;
};

QString parseType(const QString &cell)
{
    // The comparison is on the trimmed, lowercased cell, and an empty type means multiple choice.
    // An unknown value throws RowFailure, which parseBytes turns into an error line for that row.
    const QString value = cell.trimmed().toLower();
    if (value.isEmpty() || value == u"اختيار من متعدد" || value == u"multiple choice" || value == u"multiple_choice")
        return u"multiple_choice"_s;
    if (value == u"صح / خطأ" || value == u"صح/خطأ" || value == u"true / false" || value == u"true_false")
        return u"true_false"_s;
    if (value == u"أكمل الفراغ" || value == u"اكمل الفراغ" || value == u"fill in the blank" || value == u"fill_blank")
        return u"fill_blank"_s;
    throw RowFailure{u"نوع السؤال غير معروف: "_s + cell};
}

QString parseDifficulty(const QString &cell)
{
    const QString value = cell.trimmed().toLower();
    if (value == u"سهل" || value == u"easy")
        return u"easy"_s;
    if (value == u"صعب" || value == u"hard")
        return u"hard"_s;
    // An empty difficulty cell means medium.
    if (value.isEmpty() || value == u"متوسط" || value == u"medium")
        return u"medium"_s;
    throw RowFailure{u"مستوى الصعوبة غير معروف: "_s + cell};
}

// The correct option of a multiple-choice row, as a column (0 for "الخيار أ") of the options as the administrator
// wrote them, blanks included. An option whose text is the cell wins over the letter table, so an exported question
// whose options are numbers ("10", "5", "2", "7" with the answer "2") reads back as itself.
std::optional<qsizetype> resolveCorrectColumn(const QString &cell, const QStringList &columns)
{
    // The cell arrives already trimmed by parseBytes and is compared lowercased; blank option
    // columns never match by text. Only when no option text matches is the letter table tried,
    // where "ب", "b" and "2" all name column 1.
    const QString value = cell.toLower();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!columns.at(i).isEmpty() && columns.at(i).trimmed().toLower() == value)
            return i;
    }
    static const QHash<QString, qsizetype> letters{{u"أ"_s, 0}, {u"ا"_s, 0}, {u"a"_s, 0}, {u"1"_s, 0}, {u"ب"_s, 1},
                                                   {u"b"_s, 1}, {u"2"_s, 1}, {u"ج"_s, 2}, {u"c"_s, 2}, {u"3"_s, 2},
                                                   {u"د"_s, 3}, {u"d"_s, 3}, {u"4"_s, 3}};
    const auto letter = letters.constFind(value);
    if (letter != letters.constEnd())
        return *letter;
    return std::nullopt;
}

// The columns of the row's cells, for a refusal that names the cell.
QString unvaluedFormulaText(size_t key)
{
    static const QStringList names{u"معرف السؤال"_s, u"المجال"_s,    u"الصعوبة"_s,  u"الوحدة"_s,
                                   u"نوع السؤال"_s,  u"نص السؤال"_s, u"الإجابة الصحيحة"_s, u"الخيار أ"_s,
                                   u"الخيار ب"_s,    u"الخيار ج"_s,  u"الخيار د"_s};
    return u"خانة «"_s + names.value(qsizetype(key))
        + u"» تحتوي على معادلة بلا قيمة محفوظة؛ افتح الملف في Excel واحفظه ثم استورده من جديد"_s;
}

// A row that passed the checks, with its answer resolved: what one import row holds.
struct CheckedRow {
    int number = 0;
    RowValues values;
    QString type;
    QString difficulty;
    QString correct;
    QStringList choices; // multiple choice: the options as given
    // Stays -1 until a filled option matches the resolved column.
    qsizetype correctChoice = -1; // multiple choice: the index of the answer among them
};

// Category and text are checked first. Braced initialization evaluates left to right, so an
// unknown type is reported before an unknown difficulty.
CheckedRow checkedRow(int rowNumber, const RowValues &values)
{
    if (values[categoryKey].isEmpty())
        throw RowFailure{u"مجال السؤال مطلوب"_s};
    if (values[textKey].isEmpty())
        throw RowFailure{u"نص السؤال مطلوب"_s};
    CheckedRow row{
        rowNumber, values, parseType(values[typeKey]), parseDifficulty(values[difficultyKey]), values[correctKey],
        {},        -1};

    if (row.type == u"multiple_choice") {
        QStringList columns;
        for (int key = optionAKey; key < optionAKey + 4; ++key)
            columns.append(values[key]);
        // The letter names the column as the administrator sees it; read against the filled options only, it would
        // name another option whenever one before it is blank.
        const std::optional<qsizetype> column = resolveCorrectColumn(row.correct, columns);
        // Example: with options blank, "x", "y", blank and the answer "ج", the column is 2,
        // choices become ["x","y"] and correctChoice is 1. With the answer "أ" the column is 0,
        // which is blank, so correctChoice stays -1 and the row fails.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.at(i).isEmpty())
                continue;
            if (column && *column == i)
                row.correctChoice = row.choices.size();
            row.choices.append(columns.at(i));
        }
        // Too few options is reported before a bad answer. Only once all three checks pass is
        // correctChoice a valid index into choices.
        if (row.choices.size() < 2)
            throw RowFailure{u"الاختيار من متعدد يحتاج خيارين على الأقل"_s};
        if (column && row.correctChoice < 0)
            throw RowFailure{u"الإجابة الصحيحة تشير إلى خيار فارغ"_s};
        if (!column)
            throw RowFailure{u"تعذر تحديد الخيار الصحيح"_s};
        // The stored answer becomes the option's text, so an answer given as the letter "ب" is
        // replaced by that option's text.
        row.correct = row.choices.at(row.correctChoice);
    } else if (row.type == u"true_false") {
        // Accepted spellings are folded to the two labels that importRow and ImportRowsText
        // compare against.
        const QString value = row.correct.toLower();
        if (value == u"صح" || value == u"true" || value == u"صحيح")
            row.correct = u"صح"_s;
        else if (value == u"خطأ" || value == u"خطا" || value == u"false")
            row.correct = u"خطأ"_s;
        else
            throw RowFailure{u"إجابة الصح والخطأ يجب أن تكون صح أو خطأ"_s};
    } else if (row.correct.isEmpty()) {
        throw RowFailure{u"الإجابة الصحيحة مطلوبة"_s};
    }
    return row;
}

QJsonObject importRow(const CheckedRow &row)
{
    // Builds the same record that ImportRowsText writes as text; parseBytes uses it only when the
    // text path fails, so the two must match field for field. Option ids run opt_1, opt_2, and so
    // on, over the filled choices only: with options only in columns B and C, the one from C is
    // opt_2. True/false gets two fixed options, fill-in-the-blank an empty list, and every row is
    // sent as published.
    QJsonArray options;
    if (row.type == u"multiple_choice") {
        for (qsizetype k = 0; k < row.choices.size(); ++k) {
            options.append(QJsonObject{{u"id"_s, u"opt_"_s + QString::number(k + 1)},
                                       {u"text"_s, row.choices.at(k)},
                                       {u"is_correct"_s, k == row.correctChoice}});
        }
    } else if (row.type == u"true_false") {
        options.append(
            QJsonObject{{u"id"_s, u"true"_s}, {u"text"_s, u"صح"_s}, {u"is_correct"_s, row.correct == u"صح"}});
        options.append(
            QJsonObject{{u"id"_s, u"false"_s}, {u"text"_s, u"خطأ"_s}, {u"is_correct"_s, row.correct == u"خطأ"}});
    }
    return QJsonObject{{u"row_number"_s, row.number},
                       {u"question_id"_s, row.values[questionIdKey]},
                       {u"category"_s, row.values[categoryKey]},
                       {u"difficulty"_s, row.difficulty},
                       {u"unit"_s, row.values[unitKey]},
                       {u"text"_s, row.values[textKey]},
                       {u"type"_s, row.type},
                       {u"options"_s, options},
                       {u"correct"_s, row.correct},
                       {u"review_status"_s, u"published"_s}};
}

// Building thousands of QJsonObjects costs several copies of every text; writing the rows as JSON text and
// reading that once builds the same values in a fraction of the time. A text that JSON cannot carry as it is (a
// lone surrogate) makes the caller build the objects instead.
class ImportRowsText
{
public:
    // m_text holds only "[" until the first row, which is what the comma test in append relies on.
    ImportRowsText() { m_text.append(u'['); }

    bool usable() const { return m_usable; }

    void append(const CheckedRow &row)
    {
        if (m_text.size() > 1)
            m_text.append(u',');
        // The keys are the same as importRow's. Each later field starts with the comma that
        // field() writes.
        m_text.append(u"{\"row_number\":"_s);
        m_text.append(QString::number(row.number));
        field(u"question_id", row.values[questionIdKey]);
        field(u"category", row.values[categoryKey]);
        field(u"difficulty", row.difficulty);
        field(u"unit", row.values[unitKey]);
        field(u"text", row.values[textKey]);
        field(u"type", row.type);
        m_text.append(u",\"options\":["_s);
        if (row.type == u"multiple_choice") {
            for (qsizetype k = 0; k < row.choices.size(); ++k) {
                // Within an option, is_correct is written before text; the key order does not
                // matter to a JSON object.
                m_text.append(k == 0 ? u"{\"id\":\"opt_"_s : u",{\"id\":\"opt_"_s);
                m_text.append(QString::number(k + 1));
                m_text.append(k == row.correctChoice ? u"\",\"is_correct\":true"_s : u"\",\"is_correct\":false"_s);
                field(u"text", row.choices.at(k));
                m_text.append(u'}');
            }
        } else if (row.type == u"true_false") {
            // The two fixed options are literal text; only which one carries is_correct true
            // depends on the answer.
            m_text.append(row.correct == u"صح" ? u"{\"id\":\"true\",\"text\":\"صح\",\"is_correct\":true},"
                                                 u"{\"id\":\"false\",\"text\":\"خطأ\",\"is_correct\":false}"_s
                                               : u"{\"id\":\"true\",\"text\":\"صح\",\"is_correct\":false},"
                                                 u"{\"id\":\"false\",\"text\":\"خطأ\",\"is_correct\":true}"_s);
        }
        m_text.append(u']');
        field(u"correct", row.correct);
        m_text.append(u",\"review_status\":\"published\"}"_s);
    }

    // Nothing when the text could not be read back as the rows it was written from.
    std::optional<QJsonArray> rows()
    {
        // rows() closes the array, so it is to be called once, after the last append.
        if (!m_usable)
            return std::nullopt;
        m_text.append(u']');
        QJsonParseError error;
        // The whole text is encoded to UTF-8 and parsed once. A parse failure also returns
        // nothing, which sends the caller to importRow.
        const QJsonDocument document = QJsonDocument::fromJson(m_text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return std::nullopt;
        return document.array();
    }

private:
    void field(QStringView name, const QString &value)
    {
        m_text.append(u",\""_s);
        m_text.append(name);
        m_text.append(u"\":\""_s);
        // A plain character is copied as it is: one that is not a control character, a quote, a
        // backslash or half of a surrogate pair.
        const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate(); };
        // Most values contain only plain characters and are appended whole, without the
        // per-character loop.
        if (std::all_of(value.cbegin(), value.cend(), plain)) {
            m_text.append(value);
        } else {
            for (qsizetype i = 0; i < value.size(); ++i) {
                const QChar c = value.at(i);
                if (plain(c)) {
                    m_text.append(c);
                } else if (c == u'"' || c == u'\\') {
                    m_text.append(u'\\');
                    m_text.append(c);
                } else if (c.unicode() < 0x20) {
                    m_text.append(u"\\u00"_s);
                    m_text.append(QChar(u"0123456789abcdef"[c.unicode() >> 4]));
                    m_text.append(QChar(u"0123456789abcdef"[c.unicode() & 0xF]));
                } else if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
                    m_text.append(c);
                    m_text.append(value.at(++i));
                } else {
                    // A lone surrogate marks the text unusable. Writing goes on, but rows() will
                    // then return nothing.
                    m_usable = false;
                }
            }
        }
        m_text.append(u'"');
    }

    QString m_text;
    bool m_usable = true;
};

bool isReservedDeviceName(const QString &part)
{
    static const QRegularExpression reserved(u"^(con|prn|aux|nul|com[0-9]|lpt[0-9])$"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    // Only the part before the first dot is tested, trimmed and case-insensitively: "CON.txt" and
    // "lpt1" match, "console" does not.
    const QString stem = part.section(u'.', 0, 0).trimmed();
    return reserved.match(stem).hasMatch();
}

} // namespace

// Empty functions are replaced by defaults, the system's Downloads folder and the current local
// time, so a caller may pass either one as empty.
AdminSourceQuestionsExcelService::AdminSourceQuestionsExcelService(DownloadsFolder downloadsFolder, Clock clock)
    : m_downloadsFolder(downloadsFolder ? std::move(downloadsFolder)
                                        : DownloadsFolder([] { return AppFolders::forThisSystem().downloadsFolder(); }))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

QString AdminSourceQuestionsExcelService::outputFolder() const
{
    // Only a system that names no Downloads folder at all leaves the working folder.
    const std::optional<QString> downloads = m_downloadsFolder();
    // A blank folder name counts as none.
    if (downloads && !downloads->trimmed().isEmpty())
        return *downloads;
    return QDir::currentPath();
}

// The operations copy what they need before anything else: the page that owns this service may close meanwhile.

QCoro::Task<QString> AdminSourceQuestionsExcelService::createTemplate(QString sourceName)
{
    // A template for the same source name always gets the same file name, so a new template
    // replaces the earlier one through writeFile.
    const QString path = QDir::toNativeSeparators(QDir(outputFolder()).filePath(templateFileName(sourceName)));
    writeFile(path, templateBytes());
    co_return path;
}

QCoro::Task<QString> AdminSourceQuestionsExcelService::exportQuestions(QList<AdminSourceQuestion> questions,
                                                                       QString sourceName)
{
    // The name carries the clock's time to the millisecond, so it differs from earlier exports
    // unless the clock returns the same millisecond.
    const QString path = QDir::toNativeSeparators(QDir(outputFolder()).filePath(exportFileName(sourceName, m_clock())));
    writeFile(path, exportBytes(questions));
    co_return path;
}

QCoro::Task<AdminSourceExcelParseResult> AdminSourceQuestionsExcelService::parse(QString path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw AppError(u"ملف Excel غير موجود"_s);
    const XlsxReadLimits limits;
    QFile file(path);
    // The size is checked before opening, so an oversized file is refused without being read. The
    // limit is shown in whole megabytes, rounded down.
    if (file.size() > limits.maxFileBytes)
        throw AppError(u"ملف Excel أكبر من الحد المسموح (%1 ميغابايت)"_s.arg(limits.maxFileBytes / (1024 * 1024)));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"تعذر فتح ملف Excel: "_s + file.errorString());
    // No more than the limit allows, even if the file grew since its size was taken.
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    // All the parsing runs in parseBytes, synchronously.
    co_return parseBytes(bytes);
}

QByteArray AdminSourceQuestionsExcelService::templateBytes()
{
    // Three example rows, one for each type. The multiple-choice answer is the text of its first
    // option; the true/false and fill-in-the-blank rows have no options.
    const QList<QStringList> examples{
        {QString(), u"جغرافيا"_s, u"سهل"_s, QString(), u"اختيار من متعدد"_s,
         u"مدينة آسيوية كبرى، تقع في اليابان وتعد عاصمتها ومركزها السياسي والاقتصادي؛ ما هذه المدينة؟"_s, u"طوكيو"_s,
         u"طوكيو"_s, u"بكين"_s, u"سيول"_s, u"بانكوك"_s},
        {QString(), u"علوم"_s, u"سهل"_s, QString(), u"صح / خطأ"_s,
         u"تدور الأرض حول الشمس مرة كل عام تقريبًا؛ هل العبارة صحيحة أم خاطئة؟"_s, u"صح"_s},
        {QString(), u"لغة وأدب"_s, u"متوسط"_s, QString(), u"أكمل الفراغ"_s,
         u"اسم منصوب من متممات الجملة الفعلية يدل على زمان أو مكان وقوع الفعل؛ ما هذا المصطلح؟"_s, u"المفعول فيه"_s},
    };
    return workbookBytes(true, examples, templateRows);
}

QByteArray AdminSourceQuestionsExcelService::exportBytes(const QList<AdminSourceQuestion> &questions)
{
    QList<QStringList> rows;
    rows.reserve(questions.size());
    for (const AdminSourceQuestion &question : questions) {
        // The answer is exported as stored; for multiple choice that is the correct option's text,
        // which resolveCorrectColumn matches back to its column on import. Options past the fourth
        // are not written, and fewer than four leave blank cells.
        QStringList cells{question.id,     question.category,        difficultyLabel(question.difficulty),
                          question.unit,   typeLabel(question.type), question.text,
                          question.correct};
        for (int k = 0; k < 4; ++k)
            cells.append(k < question.options.size() ? question.options.at(k).text : QString());
        rows.append(std::move(cells));
    }
    // The extra row is the header.
    return workbookBytes(false, rows, int(questions.size()) + 1);
}

AdminSourceExcelParseResult AdminSourceQuestionsExcelService::parseBytes(const QByteArray &bytes)
{
    QList<XlsxWorkbookSheet> sheets;
    try {
        sheets = XlsxReader::readWorkbook(bytes);
    } catch (const XlsxError &error) {
        // A damaged archive or document is named as such; the reader's own refusals (limits, forbidden markup,
        // the missing workbook parts) pass as they are.
        if (error.kind() == XlsxError::Kind::unreadable)
            throw AppError(u"تعذر قراءة بنية ملف Excel XLSX: "_s + error.message());
        throw;
    }
    if (sheets.isEmpty())
        throw AppError(u"ملف Excel لا يحتوي على أوراق عمل"_s);

    QList<QuestionSheet> questionSheets;
    for (const XlsxWorkbookSheet &sheet : std::as_const(sheets)) {
        // Every sheet with a recognized header is kept, and a sheet without one is passed over
        // without an error.
        if (const std::optional<QuestionHeader> header = findQuestionHeader(sheet))
            questionSheets.append(QuestionSheet{&sheet, *header});
    }
    AdminSourceExcelParseResult result;
    if (questionSheets.isEmpty()) {
        result.errors.append(
            u"لم يتم العثور على ورقة أسئلة متوافقة. يجب أن تتضمن الورقة أعمدة المجال ونوع السؤال ونص السؤال والإجابة الصحيحة."_s);
        return result;
    }
    // With this comparison, the stable sort moves preferred sheets first and keeps workbook order
    // within each group.
    std::stable_sort(questionSheets.begin(), questionSheets.end(),
                     [](const QuestionSheet &left, const QuestionSheet &right) {
                         return isPreferredSheetName(left.sheet->name) && !isPreferredSheetName(right.sheet->name);
                     });
    // With more than one question sheet, each error line also names its sheet.
    const bool namedLines = questionSheets.size() > 1;

    QList<CheckedRow> checked;
    ImportRowsText text;

    for (const QuestionSheet &questionSheet : std::as_const(questionSheets)) {
        // columnOfKey[k] is the column of readKeys[k], or -1 where the header lacks that column;
        // readKeys and RowValues both have 11 entries.
        std::array<int, std::tuple_size_v<RowValues>> columnOfKey;
        for (qsizetype key = 0; key < readKeys.size(); ++key)
            columnOfKey[size_t(key)] = questionSheet.header.columns.value(readKeys.at(key), -1);
        for (const XlsxWorkbookRow &row : questionSheet.sheet->rows) {
            // The header row and any rows above it are skipped.
            if (row.number <= questionSheet.header.rowNumber)
                continue;
            RowValues values;
            bool anyValue = false;
            // The first of the row's cells (in the order of the keys) holding a formula without a stored value.
            std::optional<size_t> unvaluedFormula;
            for (size_t key = 0; key < values.size(); ++key) {
                if (columnOfKey[key] < 0)
                    continue;
                if (!unvaluedFormula && row.unvaluedFormulas.contains(columnOfKey[key]))
                    unvaluedFormula = key;
                const auto cell = row.cells.constFind(columnOfKey[key]);
                if (cell == row.cells.constEnd())
                    continue;
                // Cells are trimmed here, so every later check sees trimmed text.
                values[key] = cell->trimmed();
                anyValue = anyValue || !values[key].isEmpty();
            }
            // A row with no text in any read column and no unvalued formula is skipped silently,
            // so the blank rows of a template raise no errors.
            if (!anyValue && !unvaluedFormula)
                continue;
            try {
                // An unvalued formula fails the whole row even when its other cells are filled,
                // and the message names the first such cell in key order.
                if (unvaluedFormula)
                    throw RowFailure{unvaluedFormulaText(*unvaluedFormula)};
                checked.append(checkedRow(row.number, values));
                // Every passing row goes both to checked and to the text, so either path yields
                // the same rows in the same order.
                text.append(checked.last());
            } catch (const RowFailure &failure) {
                // Error lines use the sheet's own row number.
                const QString line = u"الصف "_s + QString::number(row.number) + u": "_s + failure.message;
                result.errors.append(namedLines ? u"ورقة \""_s + questionSheet.sheet->name + u"\" - "_s + line : line);
            }
        }
    }
    if (std::optional<QJsonArray> rows = text.rows()) {
        result.rows = std::move(*rows);
    } else {
        for (const CheckedRow &row : std::as_const(checked))
            result.rows.append(importRow(row));
    }
    // When every matching sheet held only blank rows, there are neither rows nor errors, and this
    // one error says so.
    if (result.rows.isEmpty() && result.errors.isEmpty())
        result.errors.append(u"لا توجد أسئلة داخل أوراق الأسئلة المتوافقة"_s);
    return result;
}

QString AdminSourceQuestionsExcelService::safeFilePart(const QString &sourceName)
{
    static const QString forbidden = u"\\/:*?\"<>|"_s;
    QString part;
    // Example: "  a:b. " trims to "a:b.", the colon becomes "_" and the trailing dot is dropped,
    // giving "a_b". C0 control characters and those from 0x7F to 0x9F also become "_".
    const QString trimmed = sourceName.trimmed();
    part.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
        part.append(control || forbidden.contains(c) ? u'_' : c);
    }
    // The name is cut to maxFilePartLength. A high surrogate left at the cut would be half a pair,
    // so it is dropped too.
    if (part.size() > maxFilePartLength) {
        part.truncate(maxFilePartLength);
        if (part.back().isHighSurrogate())
            part.chop(1);
    }
    // Windows drops trailing dots and spaces from a name, which would then differ from the one we report.
    while (!part.isEmpty() && (part.back() == u'.' || part.back().isSpace()))
        part.chop(1);
    // A name left empty, such as a blank one or one of only dots and spaces, uses the fallback.
    if (part.isEmpty())
        return fallbackFilePart;
    // A reserved stem gets a leading underscore, so "con" becomes "_con".
    if (isReservedDeviceName(part))
        part.prepend(u'_');
    return part;
}

QString AdminSourceQuestionsExcelService::templateFileName(const QString &sourceName)
{
    // The name has no timestamp, so it depends only on the source name.
    return u"نموذج_استيراد_"_s + safeFilePart(sourceName) + u".xlsx"_s;
}

QString AdminSourceQuestionsExcelService::exportFileName(const QString &sourceName, const QDateTime &localTime)
{
    // The time uses hyphens where a time would usually have colons, which safeFilePart treats as
    // forbidden, and it includes milliseconds.
    return safeFilePart(sourceName) + u"_"_s + localTime.toString(u"yyyy-MM-dd'T'HH-mm-ss-zzz"_s) + u".xlsx"_s;
}

QString AdminSourceQuestionsExcelService::normalizeHeader(const QString &header)
{
    // The header is trimmed and lowercased. Arabic combining marks (U+064B to U+065F and U+0670)
    // and the tatweel U+0640 are dropped, and alef with hamza or madda becomes plain alef, so
    // "الإجابة" matches "الاجابة". Runs of "_", "-", en or em dashes and "/" become one space,
    // then whitespace runs collapse, so "Question_Type" gives "question type".
    const QString lowered = header.trimmed().toLower();
    QString text;
    text.reserve(lowered.size());
    for (const QChar c : lowered) {
        const char16_t u = c.unicode();
        if ((u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640)
            continue;
        if (u == 0x0623 || u == 0x0625 || u == 0x0622)
            text.append(QChar(0x0627));
        else
            text.append(c);
    }
    static const QRegularExpression separators(u"[_\\-–—/]+"_s);
    static const QRegularExpression spaces(u"\\s+"_s);
    text.replace(separators, u" "_s);
    text.replace(spaces, u" "_s);
    return text.trimmed();
}

std::optional<QString> AdminSourceQuestionsExcelService::headerKey(const QString &header)
{
    // A header that is not in the alias table gives nothing.
    const auto key = aliases().constFind(normalizeHeader(header));
    if (key == aliases().constEnd())
        return std::nullopt;
    return *key;
}
