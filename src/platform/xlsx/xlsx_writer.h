#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class XlsxHorizontalAlignment { none, left, center, right };

struct XlsxCellStyle {
    bool bold = false;
    XlsxHorizontalAlignment horizontal = XlsxHorizontalAlignment::none;
    bool verticallyCentered = false;
    bool wrapText = false;
    friend bool operator==(const XlsxCellStyle &, const XlsxCellStyle &) = default;
};

// A drop-down list on a block of one column's cells, with the prompt shown when such a cell is selected.
struct XlsxListValidation {
    int firstRow = 0;      // rows and columns count from 0
    int lastRow = 0;
    int column = 0;
    QStringList values;
    QString prompt;
    bool rejectOtherValues = false;   // off: other values may still be typed
    QString errorTitle;
    QString errorMessage;
};

// A one-sheet workbook built in memory and turned into xlsx bytes at the end. Texts are always written as string
// cells, never as formulas, whatever they start with.
class XlsxWorkbookWriter
{
public:
    explicit XlsxWorkbookWriter(QString sheetName);

    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    void setColumnWidthPixels(int column, int pixels);
    // The style's index for the write calls.
    int addStyle(const XlsxCellStyle &style);
    void writeText(int row, int column, QString text, int style = -1);
    void writeNumber(int row, int column, double value, int style = -1);
    // A cell without a value that still carries a style.
    void writeBlank(int row, int column, int style);
    void addListValidation(XlsxListValidation validation);

    // Throws XlsxError when the library refuses the content (an over-long text, a bad sheet name).
    QByteArray toBytes() const;

private:
    struct Cell {
        enum class Kind { text, number, blank } kind;
        int row;
        int column;
        QString text;
        double number;
        int style;
    };

    QString m_sheetName;
    bool m_rightToLeft = false;
    QList<std::pair<int, int>> m_columnWidths;
    QList<XlsxCellStyle> m_styles;
    QList<Cell> m_cells;
    QList<XlsxListValidation> m_validations;
};
