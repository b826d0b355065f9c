#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What a workbook may hold before the reader refuses it: it is decoded whole, in memory, on the UI thread, so a
// crafted file must not be able to exhaust memory or freeze the program.
struct XlsxReadLimits {
    qint64 maxFileBytes = 20 * 1024 * 1024;
    int maxEntries = 1000;
    qint64 maxPartBytes = 64 * 1024 * 1024;    // one unpacked part (a sheet, the shared strings)
    qint64 maxTotalBytes = 160 * 1024 * 1024;  // every unpacked part read
    int maxRows = 10000;                       // rows with a value beyond this refuse the file
    qint64 maxCells = 2'000'000;               // cells with a value
};

struct XlsxCell {
    int column = 0;      // 0 for A
    QString text;
};

struct XlsxRow {
    int number = 0;      // 1-based, as the sheet numbers it
    QList<XlsxCell> cells;  // only cells with a value, by column
    // Columns of cells holding a formula without a stored value (the file was never recalculated and saved): they
    // read as empty, and a reader says so rather than dropping what was typed there.
    QList<int> unvaluedFormulas;
    // Columns of cells holding a formula whose stored value is empty text: read as empty too, yet the teacher typed
    // something there, so a reader that leaves them out can say which. Alone they make no row.
    QList<int> emptyFormulas;
};

// The cell values of one sheet as text: shared and inline strings as written, formulas by their cached value
// (never evaluated), numbers in their shortest form (7, not 7.0), booleans as TRUE/FALSE.
class XlsxSheet
{
public:
    XlsxSheet(QString name, QList<XlsxRow> rows, int rowCount);

    const QString &name() const { return m_name; }
    // The highest row number the sheet holds, empty rows included.
    int rowCount() const { return m_rowCount; }
    // Rows present with at least one value (or a formula without one), by row number.
    const QList<XlsxRow> &rows() const { return m_rows; }
    // Empty for a missing row or cell.
    QString cellText(int rowNumber, int column) const;

private:
    QString m_name;
    QList<XlsxRow> m_rows;
    int m_rowCount = 0;
};

// One sheet of a whole workbook as readWorkbook gives it: its rows in document order, each with its cell texts by
// column, rows without cells included (so a caller can count the sheet's first rows as the file holds them).
struct XlsxWorkbookRow {
    int number = 0;               // 1-based
    QMap<int, QString> cells;     // 0-based column → text
    QList<int> unvaluedFormulas;  // 0-based columns of formulas without a stored value (not in cells)
};

struct XlsxWorkbookSheet {
    QString name;                 // trimmed, never empty
    QList<XlsxWorkbookRow> rows;
};

namespace XlsxReader {

// Every sheet of the workbook's sheet list, found through the workbook's relationships (else the conventional
// xl/worksheets/sheet<sheetId>.xml); sheets without a name or a readable part are left out. Leniently, as a sheet
// filled in by hand needs: a row without (or with an unreadable) number follows the previous one, cells without a
// reference follow the previous cell, references are read in either letter case, cells past column XFD and rows
// past 1,048,576 are ignored, shared strings out of range read empty, and numbers keep their stored text. The
// limits still hold, and a document type declaration is still refused. Throws XlsxError: missingParts when the
// zip holds no xl/workbook.xml or no xl/_rels/workbook.xml.rels.
QList<XlsxWorkbookSheet> readWorkbook(const QByteArray &bytes, const XlsxReadLimits &limits = {});

// The first sheet of an xlsx workbook; nothing when the workbook has no sheets. Throws XlsxError when the bytes
// are not a readable workbook or pass a limit.
std::optional<XlsxSheet> readFirstSheet(const QByteArray &bytes, const XlsxReadLimits &limits = {});

// The same for a file, whose size is checked before it is read. Throws XlsxError, also when it cannot be read.
std::optional<XlsxSheet> readFirstSheetOfFile(const QString &path, const XlsxReadLimits &limits = {});

} // namespace XlsxReader
