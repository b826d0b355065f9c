/*
 * Collects a one-sheet workbook in memory: column widths, cell styles, cells and drop-down
 * validations. Only toBytes hands them to libxlsxwriter, which can write only to a file, so each
 * call builds a fresh workbook in a private temporary folder and reads the finished file back as
 * bytes. A style index returned by addStyle is the position of that style in m_styles, and toBytes
 * creates library formats in the same order, so each index picks the matching format. Every
 * library error becomes an XlsxError of kind writeFailed, through refuse or check.
 */
#include "platform/xlsx/xlsx_writer.h"

#include "platform/xlsx/xlsx_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void refuse(const QString &detail)
{
    // The Arabic prefix stays the same for every failure, and detail says which step failed.
    throw XlsxError(XlsxError::Kind::writeFailed, u"تعذر إنشاء ملف Excel: "_s + detail);
}

void check(lxw_error error)
{
    // Any code other than LXW_NO_ERROR aborts the whole write, with the library's own text for
    // that code as the detail.
    if (error != LXW_NO_ERROR)
        refuse(QString::fromUtf8(lxw_strerror(error)));
}

// The workbook's own file name as the library reads it. On Windows it takes UTF-8 and opens the file through the
// wide-character API, so a temporary folder under an Arabic user name works; elsewhere it is the system's file name
// encoding.
QByteArray workbookFileName(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Deleter for the unique_ptr in toBytes: if a step throws between creating the workbook and the
// final close, the workbook is still closed and its memory freed.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

// Maps the writer's alignment to the library's constant. toBytes never passes none, because it
// skips setting an alignment for that style.
uint8_t alignment(XlsxHorizontalAlignment horizontal)
{
    switch (horizontal) {
    case XlsxHorizontalAlignment::left:
        return LXW_ALIGN_LEFT;
    case XlsxHorizontalAlignment::center:
        return LXW_ALIGN_CENTER;
    case XlsxHorizontalAlignment::right:
        return LXW_ALIGN_RIGHT;
    case XlsxHorizontalAlignment::none:
        break;
    }
    return LXW_ALIGN_NONE;
}

} // namespace

XlsxWorkbookWriter::XlsxWorkbookWriter(QString sheetName)
    : m_sheetName(std::move(sheetName))
{
}

void XlsxWorkbookWriter::setColumnWidthPixels(int column, int pixels)
{
    m_columnWidths.append({column, pixels});
}

int XlsxWorkbookWriter::addStyle(const XlsxCellStyle &style)
{
    // Styles compare with the defaulted ==, so adding an equal style returns the earlier index.
    // For example, adding a bold style twice gives 0 both times. The list only grows, so indices
    // handed out stay valid.
    const qsizetype existing = m_styles.indexOf(style);
    if (existing >= 0)
        return int(existing);
    m_styles.append(style);
    return int(m_styles.size() - 1);
}

void XlsxWorkbookWriter::writeText(int row, int column, QString text, int style)
{
    // Only recorded here. Row, column and text length are not checked until toBytes passes the
    // cell to the library, which may refuse it there.
    m_cells.append(Cell{Cell::Kind::text, row, column, std::move(text), 0, style});
}

void XlsxWorkbookWriter::writeNumber(int row, int column, double value, int style)
{
    m_cells.append(Cell{Cell::Kind::number, row, column, QString(), value, style});
}

void XlsxWorkbookWriter::writeBlank(int row, int column, int style)
{
    m_cells.append(Cell{Cell::Kind::blank, row, column, QString(), 0, style});
}

void XlsxWorkbookWriter::addListValidation(XlsxListValidation validation)
{
    m_validations.append(std::move(validation));
}

QByteArray XlsxWorkbookWriter::toBytes() const
{
    // The library writes to a file only; it goes to a private temporary folder and is read back.
    const QTemporaryDir folder;
    // The folder and everything in it are removed when folder goes out of scope, which is after
    // the file has been read back.
    if (!folder.isValid())
        refuse(folder.errorString());
    const QByteArray path = workbookFileName(folder.filePath(u"workbook.xlsx"_s));
    // Its scratch files are opened through the narrow C library, which takes the system's encoding everywhere.
    QByteArray scratch = QFile::encodeName(QDir::toNativeSeparators(folder.path()));

    lxw_workbook_options options{};
    // With constant memory off, the library keeps the whole sheet in memory, so cells may be
    // written in any order rather than row by row.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = scratch.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(path.constData(), &options));
    if (!workbook)
        refuse(u"the workbook could not be created"_s);

    // The library returns null for a name it refuses, for example one that is too long or holds a
    // forbidden character.
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), m_sheetName.toUtf8().constData());
    if (!sheet)
        refuse(u"invalid sheet name"_s);
    if (m_rightToLeft)
        worksheet_right_to_left(sheet);
    for (const auto &[column, pixels] : m_columnWidths)
        check(worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(pixels), nullptr));

    // formats[i] is the format for style index i, because they are created in m_styles order.
    std::vector<lxw_format *> formats;
    for (const XlsxCellStyle &style : m_styles) {
        lxw_format *format = workbook_add_format(workbook.get());
        if (style.bold)
            format_set_bold(format);
        if (style.wrapText)
            format_set_text_wrap(format);
        if (style.horizontal != XlsxHorizontalAlignment::none)
            format_set_align(format, alignment(style.horizontal));
        if (style.verticallyCentered)
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        formats.push_back(format);
    }
    // The default -1, or any index outside the list, gives nullptr, which the library treats as no
    // format. For example, style 3 with two styles added gives nullptr.
    const auto formatOf = [&formats](int style) {
        return style >= 0 && size_t(style) < formats.size() ? formats[size_t(style)] : nullptr;
    };

    for (const Cell &cell : m_cells) {
        const auto row = lxw_row_t(cell.row);
        const auto column = lxw_col_t(cell.column);
        switch (cell.kind) {
        case Cell::Kind::text:
            // Written with the string call, so a text starting with = stays text. The UTF-8
            // temporary lives until this call returns.
            check(worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), formatOf(cell.style)));
            break;
        case Cell::Kind::number:
            check(worksheet_write_number(sheet, row, column, cell.number, formatOf(cell.style)));
            break;
        case Cell::Kind::blank:
            check(worksheet_write_blank(sheet, row, column, formatOf(cell.style)));
            break;
        }
    }

    for (const XlsxListValidation &validation : m_validations) {
        // values owns the UTF-8 bytes and list points into them. The list ends in nullptr, as the
        // library's list format requires, and both must live until the validation call returns.
        std::vector<QByteArray> values;
        for (const QString &value : validation.values)
            values.push_back(value.toUtf8());
        std::vector<char *> list;
        for (QByteArray &value : values)
            list.push_back(value.data());
        list.push_back(nullptr);
        QByteArray prompt = validation.prompt.toUtf8();
        QByteArray errorTitle = validation.errorTitle.toUtf8();
        QByteArray errorMessage = validation.errorMessage.toUtf8();

        // Zero-initialised, so every field not set below keeps the library's default.
        lxw_data_validation rule{};
        rule.validate = LXW_VALIDATION_TYPE_LIST;
        rule.value_list = list.data();
        rule.show_input = LXW_VALIDATION_ON;
        if (!prompt.isEmpty())
            rule.input_message = prompt.data();
        // The stop error type only has an effect when show_error is on.
        rule.show_error = validation.rejectOtherValues ? LXW_VALIDATION_ON : LXW_VALIDATION_OFF;
        rule.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
        if (!errorTitle.isEmpty())
            rule.error_title = errorTitle.data();
        if (!errorMessage.isEmpty())
            rule.error_message = errorMessage.data();
        check(worksheet_data_validation_range(sheet, lxw_row_t(validation.firstRow), lxw_col_t(validation.column),
                                              lxw_row_t(validation.lastRow), lxw_col_t(validation.column), &rule));
    }

    // The pointer is released first, so the deleter does not close the workbook a second time.
    // Closing is the step that writes the file, which is why its result is checked.
    const lxw_error closed = workbook_close(workbook.release());
    check(closed);

    // Opened again through the QString path, not the encoded name that was given to the library.
    QFile file(folder.filePath(u"workbook.xlsx"_s));
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString());
    return file.readAll();
}
