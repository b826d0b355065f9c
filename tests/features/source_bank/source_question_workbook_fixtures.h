/*
 * Builds in-memory xlsx packages for tests of the source-question reader. row and inlineCell write
 * inline-string cells, and sheetPart wraps rows in a worksheet. workbook puts the workbook part
 * and its relationships part in front of the caller's parts and zips them all. singleSheet joins
 * these for the common case of one sheet, and standardHeaders holds the eleven header texts a test
 * can pass to row as its first row.
 */
#pragma once

#include "platform/xlsx/zip_parts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Workbooks shaped by hand for the source-question reader: parts written as a careless tool might write them.
namespace SourceWorkbookFixtures {

inline QByteArray xmlEscaped(const QString &text)
{
    // toHtmlEscaped escapes ampersands, angle brackets and double quotes, so the result can go
    // into element text and into the double-quoted name attribute that singleSheet writes.
    return text.toHtmlEscaped().toUtf8();
}

// An inline-string cell; without a reference when column is empty.
inline QByteArray inlineCell(const QByteArray &reference, const QString &text)
{
    // With an empty reference no r attribute is written at all, so the reader has to place the
    // cell by its order within the row.
    const QByteArray r = reference.isEmpty() ? QByteArray() : " r=\"" + reference + "\"";
    return "<c" + r + " t=\"inlineStr\"><is><t>" + xmlEscaped(text) + "</t></is></c>";
}

// A row of inline strings from column A on, cells without references.
inline QByteArray row(int number, const QStringList &texts)
{
    QByteArray cells;
    for (const QString &text : texts)
        cells += inlineCell({}, text);
    // Only the row carries its number. For example, row(2, {"x", "y"}) gives two unreferenced
    // cells that a reader must put in columns A and B.
    return "<row r=\"" + QByteArray::number(number) + "\">" + cells + "</row>";
}

inline QByteArray sheetPart(const QByteArray &rows)
{
    // The sheet holds only sheetData, with no dimension or other worksheet elements.
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// A workbook of the given sheet elements (inside <sheets>), relationship elements and further parts.
inline QByteArray workbook(const QByteArray &sheets, const QByteArray &relationships,
                           QList<std::pair<QString, QByteArray>> parts)
{
    // parts is taken by value, so prepending never changes the caller's list. This part goes in
    // first, and the next prepend puts it second.
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            + relationships + "</Relationships>"});
    // Prepended last, the workbook part comes first in the archive, ahead of its relationships and
    // every extra part.
    parts.prepend({QStringLiteral("xl/workbook.xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            + sheets + "</sheets></workbook>"});
    // No content-types part is added here, so the archive holds only the two workbook parts plus
    // whatever the caller passes.
    return zipOf(parts);
}

// One sheet named name, holding rows.
inline QByteArray singleSheet(const QByteArray &rows, const QString &name = QStringLiteral("أسئلة المصدر"))
{
    // The relationship has no Type attribute, and its Target is relative to the xl folder, which
    // points it at the xl/worksheets/sheet1.xml part supplied alongside.
    return workbook("<sheet name=\"" + xmlEscaped(name) + R"(" sheetId="1" r:id="rId1"/>)",
                    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)",
                    {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart(rows)}});
}

// Eleven header texts in a fixed order. A test passes them to row, usually as row 1.
inline const QStringList standardHeaders{
    QStringLiteral("معرف السؤال"),     QStringLiteral("المجال"),     QStringLiteral("الصعوبة"),
                                                                                    QStringLiteral("الوحدة"),          QStringLiteral("نوع السؤال"), QStringLiteral("نص السؤال"),
                                                                                                                                                                    QStringLiteral("الإجابة الصحيحة"), QStringLiteral("الخيار أ"),   QStringLiteral("الخيار ب"),
                                                                                                                                                                                                                                                    QStringLiteral("الخيار ج"),        QStringLiteral("الخيار د")};

} // namespace SourceWorkbookFixtures
