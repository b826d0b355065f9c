#include "platform/xlsx/xlsx_reader.h"

#include "platform/text/arabic_count.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml_scanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

using Kind = XlsxError::Kind;

constexpr int maxSheetRow = 1048576;
constexpr int maxSheetColumn = 16384;

[[noreturn]] void refuseUnreadable()
{
    throw XlsxError(Kind::unreadable, u"تعذر قراءة ملف Excel: الملف تالف أو ليس ملف xlsx"_s);
}

[[noreturn]] void refuseContent()
{
    throw XlsxError(Kind::tooMuchContent, u"ملف Excel يحتوي على بيانات أكبر من الحد المسموح بعد فك ضغطه"_s);
}

[[noreturn]] void refuseSize(const XlsxReadLimits &limits)
{
    throw XlsxError(Kind::tooLarge,
                    u"ملف Excel أكبر من الحد المسموح (%1 ميغابايت)"_s.arg(limits.maxFileBytes / (1024 * 1024)));
}

// The archive is read straight from memory through minizip's file callbacks.
struct MemoryStream {
    const QByteArray *data = nullptr;
    qint64 position = 0;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const void *, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return new MemoryStream{static_cast<const QByteArray *>(opaque), 0};
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void *buffer, uLong size)
{
    auto *memory = static_cast<MemoryStream *>(stream);
    const qint64 available = std::max<qint64>(0, memory->data->size() - memory->position);
    const qint64 count = std::min<qint64>(available, qint64(size));
    if (count > 0)
        std::memcpy(buffer, memory->data->constData() + memory->position, size_t(count));
    memory->position += count;
    return uLong(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->position);
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *memory = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = memory->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = memory->data->size();
        break;
    default:
        return -1;
    }
    if (offset > ZPOS64_T(memory->data->size()))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > memory->data->size())
        return -1;
    memory->position = target;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream *>(stream);
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

// The file's size and its number of entries are checked before any part is read.
class Archive
{
public:
    Archive(const QByteArray &bytes, const XlsxReadLimits &limits)
        : m_bytes(bytes)
    {
        if (bytes.size() > limits.maxFileBytes)
            refuseSize(limits);
        zlib_filefunc64_def functions{};
        functions.zopen64_file = openMemory;
        functions.zread_file = readMemory;
        functions.zwrite_file = writeMemory;
        functions.ztell64_file = tellMemory;
        functions.zseek64_file = seekMemory;
        functions.zclose_file = closeMemory;
        functions.zerror_file = errorMemory;
        functions.opaque = const_cast<QByteArray *>(&m_bytes);
        m_zip = unzOpen2_64("workbook.xlsx", &functions);
        if (!m_zip)
            refuseUnreadable();
        // The destructor does not run for a constructor that throws.
        unz_global_info64 info{};
        const bool listed = unzGetGlobalInfo64(m_zip, &info) == UNZ_OK;
        if (!listed || info.number_entry > quint64(limits.maxEntries)) {
            unzClose(m_zip);
            if (!listed)
                refuseUnreadable();
            refuseContent();
        }
    }
    ~Archive() { unzClose(m_zip); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    unzFile handle() const { return m_zip; }

private:
    const QByteArray &m_bytes;
    unzFile m_zip = nullptr;
};

// Parts are read whole into memory, each within its own limit and all together within another. minizip stops at
// the size an entry declares and checks the checksum, so a part cannot unpack past what was checked here.
class PartReader
{
public:
    PartReader(const Archive &archive, const XlsxReadLimits &limits)
        : m_zip(archive.handle())
        , m_limits(limits)
    {
    }

    // Nothing when the workbook has no part of that name.
    std::optional<QByteArray> read(const QString &name)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            refuseUnreadable();
        if (info.flag & 1u) // encrypted
            refuseUnreadable();
        if (info.uncompressed_size > ZPOS64_T(m_limits.maxPartBytes)
            || m_total + qint64(info.uncompressed_size) > m_limits.maxTotalBytes)
            refuseContent();

        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            refuseUnreadable();
        QByteArray data;
        data.reserve(qsizetype(info.uncompressed_size));
        char chunk[64 * 1024];
        while (true) {
            const int count = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            if (count < 0) {
                unzCloseCurrentFile(m_zip);
                refuseUnreadable();
            }
            if (count == 0)
                break;
            if (data.size() + count > m_limits.maxPartBytes || m_total + count > m_limits.maxTotalBytes) {
                unzCloseCurrentFile(m_zip);
                refuseContent();
            }
            data.append(chunk, count);
            m_total += count;
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) // a checksum that does not match, among others
            refuseUnreadable();
        return data;
    }

private:
    unzFile m_zip;
    const XlsxReadLimits &m_limits;
    qint64 m_total = 0;
};

// The small structural parts (the workbook and its relationships) go through QXmlStreamReader, refusing document
// type declarations (and with them every entity expansion) and references to entities it cannot resolve.
class SafeXml
{
public:
    explicit SafeXml(const QByteArray &data)
        : m_reader(data)
    {
    }

    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            throw XlsxError(Kind::forbiddenMarkup, u"ملف Excel يحتوي على تعريفات XML غير مسموح بها"_s);
        if (token == QXmlStreamReader::Invalid)
            refuseUnreadable();
        return token;
    }

    bool atEnd() const { return m_reader.atEnd(); }
    QXmlStreamReader &reader() { return m_reader; }

private:
    QXmlStreamReader m_reader;
};

QString attribute(const QXmlStreamReader &reader, QLatin1StringView name)
{
    return reader.attributes().value(name).toString();
}

// The r:id of a sheet: the id attribute in the relationships namespace, whatever its prefix.
QString relationshipId(const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.name() == u"id" && !candidate.namespaceUri().isEmpty())
            return candidate.value().toString();
    }
    return {};
}

struct SheetEntry {
    QString name;
    QString relationshipId;
};

std::optional<SheetEntry> firstSheetEntry(const QByteArray &workbook)
{
    SafeXml xml(workbook);
    while (!xml.atEnd()) {
        if (xml.next() == QXmlStreamReader::StartElement && xml.reader().name() == u"sheet")
            return SheetEntry{attribute(xml.reader(), "name"_L1), relationshipId(xml.reader())};
    }
    return std::nullopt;
}

QString partPath(const QString &target)
{
    const QString path = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target);
    if (path.isEmpty() || path.startsWith(u"../"_s) || path == u".."_s)
        refuseUnreadable();
    return path;
}

struct WorkbookParts {
    QString sheet;
    QString sharedStrings;
};

WorkbookParts workbookParts(const QByteArray &relationships, const QString &sheetRelationshipId)
{
    WorkbookParts parts;
    SafeXml xml(relationships);
    while (!xml.atEnd()) {
        if (xml.next() != QXmlStreamReader::StartElement || xml.reader().name() != u"Relationship")
            continue;
        if (attribute(xml.reader(), "TargetMode"_L1) == u"External")
            continue;
        const QString target = attribute(xml.reader(), "Target"_L1);
        if (attribute(xml.reader(), "Id"_L1) == sheetRelationshipId)
            parts.sheet = partPath(target);
        else if (attribute(xml.reader(), "Type"_L1).endsWith(u"/sharedStrings"))
            parts.sharedStrings = partPath(target);
    }
    if (parts.sheet.isEmpty())
        refuseUnreadable();
    return parts;
}

// The concatenated <t> texts of a plain or rich string (<si>, <is>), phonetic runs left out. The scanner is on
// the string's start element.
QString stringItemText(XlsxXmlScanner &xml)
{
    QString text;
    int depth = 1;
    int skipping = 0; // depth inside a phonetic run
    bool inText = false;
    while (depth > 0) {
        switch (xml.next()) {
        case XlsxXmlScanner::Token::startElement:
            ++depth;
            if (skipping > 0 || xml.name() == "rPh")
                ++skipping;
            else if (xml.name() == "t")
                inText = true;
            break;
        case XlsxXmlScanner::Token::endElement:
            --depth;
            if (skipping > 0)
                --skipping;
            inText = false;
            break;
        case XlsxXmlScanner::Token::text:
            if (inText && skipping == 0)
                text += xml.text();
            break;
        case XlsxXmlScanner::Token::endOfDocument:
            refuseUnreadable();
        }
    }
    return text;
}

QList<QString> sharedStrings(const QByteArray &data)
{
    QList<QString> strings;
    XlsxXmlScanner xml(data);
    while (true) {
        const XlsxXmlScanner::Token token = xml.next();
        if (token == XlsxXmlScanner::Token::endOfDocument)
            break;
        if (token == XlsxXmlScanner::Token::startElement && xml.name() == "si")
            strings.append(stringItemText(xml));
    }
    return strings;
}

// "B7" → column 1, row 7. Nothing for a reference outside the sheet's bounds or not a reference at all.
std::optional<int> rowNumber(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    int row = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        row = row * 10 + (digit - '0');
    }
    if (row < 1 || row > maxSheetRow)
        return std::nullopt;
    return row;
}

std::optional<std::pair<int, int>> cellReference(QByteArrayView reference)
{
    qsizetype i = 0;
    int column = 0;
    while (i < reference.size() && i < 3 && reference[i] >= 'A' && reference[i] <= 'Z') {
        column = column * 26 + (reference[i] - 'A' + 1);
        ++i;
    }
    if (i == 0 || column > maxSheetColumn)
        return std::nullopt;
    const std::optional<int> row = rowNumber(reference.sliced(i));
    if (!row)
        return std::nullopt;
    return std::pair{column - 1, *row};
}

QString numberText(const QString &value)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return value;
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    // Fifteen significant digits, as the spreadsheet itself shows them: 0.1 + 0.2 reads 0.3.
    return QString::number(number, 'g', 15);
}

// Skips the rest of an element whose start the scanner has just read.
void skipElement(XlsxXmlScanner &xml)
{
    int depth = 1;
    while (depth > 0) {
        switch (xml.next()) {
        case XlsxXmlScanner::Token::startElement:
            ++depth;
            break;
        case XlsxXmlScanner::Token::endElement:
            --depth;
            break;
        case XlsxXmlScanner::Token::text:
            break;
        case XlsxXmlScanner::Token::endOfDocument:
            refuseUnreadable();
        }
    }
}

// The text of an element that holds text only.
QString elementText(XlsxXmlScanner &xml)
{
    QString text;
    while (true) {
        switch (xml.next()) {
        case XlsxXmlScanner::Token::text:
            text += xml.text();
            break;
        case XlsxXmlScanner::Token::startElement:
            skipElement(xml);
            break;
        case XlsxXmlScanner::Token::endElement:
            return text;
        case XlsxXmlScanner::Token::endOfDocument:
            refuseUnreadable();
        }
    }
}

// What the two sheet readers below share: the walk over a sheet's rows, a row's cells and a cell's parts, a value
// read by its cell type, and the limits on rows and cells. They differ in what they forgive (see readWorkbook).

// Hands each child element of the element whose start the scanner has just read to visit, which reads it whole.
template <typename Visit>
void forEachChildElement(XlsxXmlScanner &xml, Visit &&visit)
{
    while (true) {
        switch (xml.next()) {
        case XlsxXmlScanner::Token::endElement:
            return;
        case XlsxXmlScanner::Token::endOfDocument:
            refuseUnreadable();
        case XlsxXmlScanner::Token::startElement:
            visit();
            break;
        case XlsxXmlScanner::Token::text:
            break;
        }
    }
}

// Each <row> of a sheet part, inside <sheetData> alone or wherever it stands.
enum class RowPlaces { sheetDataOnly, anywhere };

template <typename ReadRow>
void forEachSheetRow(XlsxXmlScanner &xml, RowPlaces places, ReadRow &&readRow)
{
    bool inSheetData = places == RowPlaces::anywhere;
    while (true) {
        const XlsxXmlScanner::Token token = xml.next();
        if (token == XlsxXmlScanner::Token::endOfDocument)
            return;
        if (token == XlsxXmlScanner::Token::startElement) {
            if (xml.name() == "sheetData")
                inSheetData = true;
            else if (inSheetData && xml.name() == "row")
                readRow();
        } else if (token == XlsxXmlScanner::Token::endElement && xml.name() == "sheetData") {
            inSheetData = places == RowPlaces::anywhere;
        }
    }
}

// Each <c> of the row whose start the scanner has just read; other children are passed over.
template <typename ReadCell>
void forEachRowCell(XlsxXmlScanner &xml, ReadCell &&readCell)
{
    forEachChildElement(xml, [&xml, &readCell] {
        if (xml.name() == "c")
            readCell();
        else
            skipElement(xml);
    });
}

// The parts of the cell whose start the scanner has just read. A cell holds one value and one inline string; of a
// file with more, the strict reader has always kept the last value and inline string, the loose one the first value
// and every inline string joined.
struct XlsxCellParts {
    std::optional<QString> firstValue;
    std::optional<QString> lastValue;
    std::optional<QString> lastInlineText;
    QString inlineTexts;
    bool formula = false;
};

XlsxCellParts readCellParts(XlsxXmlScanner &xml)
{
    XlsxCellParts parts;
    forEachChildElement(xml, [&xml, &parts] {
        if (xml.name() == "v") {
            parts.lastValue = elementText(xml);
            if (!parts.firstValue)
                parts.firstValue = parts.lastValue;
        } else if (xml.name() == "is") {
            parts.lastInlineText = stringItemText(xml);
            parts.inlineTexts += *parts.lastInlineText;
        } else {
            parts.formula = parts.formula || xml.name() == "f";
            skipElement(xml); // the formula itself is never looked at, only its cached value
        }
    });
    return parts;
}

// A whole number as a row attribute or a shared string's index holds it; nothing for anything else.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The shared string an "s" cell's value names; nothing when it names none.
std::optional<QString> sharedStringOf(const QList<QString> &shared, const QString &value)
{
    const std::optional<qint64> index = wholeNumber(value);
    if (!index || *index < 0 || *index >= shared.size())
        return std::nullopt;
    return shared.at(qsizetype(*index));
}

QString booleanText(const QString &value)
{
    return value.trimmed() == u"1" ? u"TRUE"_s : u"FALSE"_s;
}

// Rows with values count against the limits; formatted but empty rows far down a sheet are common.
class SheetContentLimits
{
public:
    explicit SheetContentLimits(const XlsxReadLimits &limits)
        : m_limits(limits)
    {
    }

    void countRowWithValues(qint64 number, qsizetype cells)
    {
        if (number > m_limits.maxRows)
            throw XlsxError(Kind::tooManyRows,
                            u"ملف Excel يحتوي على أكثر من "_s
                                + arabicCount(m_limits.maxRows, ArabicNouns::row(), ArabicCase::genitive));
        m_cellCount += cells;
        if (m_cellCount > m_limits.maxCells)
            refuseContent();
    }

    const XlsxReadLimits &limits() const { return m_limits; }

private:
    const XlsxReadLimits &m_limits;
    qint64 m_cellCount = 0;
};

class SheetParser
{
public:
    SheetParser(const QList<QString> &shared, const XlsxReadLimits &limits)
        : m_shared(shared)
        , m_limits(limits)
    {
    }

    XlsxSheet parse(const QString &name, const QByteArray &data)
    {
        XlsxXmlScanner xml(data);
        forEachSheetRow(xml, RowPlaces::sheetDataOnly, [this, &xml] { readRow(xml); });
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const XlsxRow &left, const XlsxRow &right) { return left.number < right.number; });
        return XlsxSheet(name, std::move(m_rows), m_rowCount);
    }

private:
    // References and cell types are plain ASCII; one that holds a character reference is not a reference at all.
    static QByteArrayView plain(const XlsxXmlScanner &xml, QByteArrayView name)
    {
        const std::optional<QByteArrayView> value = xml.plainAttribute(name);
        if (!value)
            refuseUnreadable();
        return *value;
    }

    void readRow(XlsxXmlScanner &xml)
    {
        int number = m_lastRow + 1;
        const QByteArrayView reference = plain(xml, "r");
        if (!reference.isEmpty()) {
            const std::optional<int> given = rowNumber(reference);
            if (!given)
                refuseUnreadable();
            number = *given;
        }
        if (number > maxSheetRow)
            refuseUnreadable();
        m_lastRow = number;

        XlsxRow row;
        row.number = number;
        int lastColumn = -1;
        forEachRowCell(xml, [this, &xml, &row, &lastColumn] {
            EmptyFormula emptyFormula = EmptyFormula::none;
            std::optional<XlsxCell> cell = readCell(xml, lastColumn, emptyFormula);
            if (cell)
                row.cells.append(std::move(*cell));
            else if (emptyFormula == EmptyFormula::unvalued && !row.unvaluedFormulas.contains(lastColumn))
                row.unvaluedFormulas.append(lastColumn);
            else if (emptyFormula == EmptyFormula::emptyText && !row.emptyFormulas.contains(lastColumn))
                row.emptyFormulas.append(lastColumn);
        });

        // A row of formulas that all gave empty text holds nothing (a template's formulas copied far down a sheet).
        if (row.cells.isEmpty() && row.unvaluedFormulas.isEmpty()) {
            if (number <= m_limits.limits().maxRows)
                m_rowCount = std::max(m_rowCount, number);
            return;
        }
        m_limits.countRowWithValues(number, row.cells.size());
        m_rowCount = std::max(m_rowCount, number);
        std::stable_sort(row.cells.begin(), row.cells.end(),
                         [](const XlsxCell &left, const XlsxCell &right) { return left.column < right.column; });
        m_rows.append(std::move(row));
    }

    enum class EmptyFormula { none, unvalued, emptyText };

    // Nothing for a cell without a value; emptyFormula then tells whether it held a formula, and of what.
    std::optional<XlsxCell> readCell(XlsxXmlScanner &xml, int &lastColumn, EmptyFormula &emptyFormula)
    {
        const QByteArrayView reference = plain(xml, "r");
        const QByteArrayView type = plain(xml, "t");
        int column = lastColumn + 1;
        if (!reference.isEmpty()) {
            const std::optional<std::pair<int, int>> position = cellReference(reference);
            if (!position)
                refuseUnreadable();
            column = position->first;
        }
        if (column >= maxSheetColumn)
            refuseUnreadable();
        lastColumn = column;

        const XlsxCellParts parts = readCellParts(xml);
        const std::optional<QString> &value = parts.lastValue;
        QString text;
        if (type == "inlineStr") {
            if (!parts.lastInlineText)
                return std::nullopt;
            text = *parts.lastInlineText;
        } else if (!value) {
            emptyFormula = parts.formula ? EmptyFormula::unvalued : EmptyFormula::none;
            return std::nullopt;
        } else if (type == "s") {
            const std::optional<QString> shared = sharedStringOf(m_shared, *value);
            if (!shared)
                refuseUnreadable();
            text = *shared;
        } else if (type == "b") {
            text = booleanText(*value);
        } else if (type == "str" || type == "e" || type == "d") {
            text = *value;
        } else {
            text = numberText(*value);
        }
        if (text.isEmpty()) {
            emptyFormula = parts.formula ? EmptyFormula::emptyText : EmptyFormula::none;
            return std::nullopt;
        }
        return XlsxCell{column, std::move(text)};
    }

    const QList<QString> &m_shared;
    SheetContentLimits m_limits;
    QList<XlsxRow> m_rows;
    int m_rowCount = 0;
    int m_lastRow = 0;
};

// The 0-based column of a reference such as "ab12": its leading letters in either case; 0 without letters.
// Nothing for a column past the sheet's last (the letters stop counting there, so no run of letters overflows).
std::optional<int> looseColumn(const QString &reference)
{
    qint64 value = 0;
    for (const QChar c : reference) {
        const char16_t upper = c.toUpper().unicode();
        if (upper < u'A' || upper > u'Z')
            break;
        value = value * 26 + (upper - u'A' + 1);
        if (value > maxSheetColumn)
            return std::nullopt;
    }
    return value == 0 ? 0 : int(value - 1);
}

// The same two readings straight from an attribute's bytes, for the common case that needs no decoding: nothing
// when the attribute holds a reference or (for a column) a character outside ASCII, which the readings above take.
std::optional<std::optional<qint64>> plainWholeNumber(const XlsxXmlScanner &xml, QByteArrayView name)
{
    const std::optional<QByteArrayView> value = xml.plainAttribute(name);
    if (!value || value->isEmpty() || value->size() > 18)
        return std::nullopt;
    qint64 number = 0;
    for (const char digit : *value) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return std::optional<qint64>(number);
}

struct PlainReference {
    bool empty = true;
    std::optional<int> column;
};

std::optional<PlainReference> plainReference(const XlsxXmlScanner &xml)
{
    const std::optional<QByteArrayView> value = xml.plainAttribute("r");
    if (!value)
        return std::nullopt;
    PlainReference reference;
    reference.empty = value->isEmpty();
    qint64 column = 0;
    bool counting = true;
    for (const char c : *value) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
        const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        if (!counting || upper < 'A' || upper > 'Z') {
            counting = false;
            continue;
        }
        column = column * 26 + (upper - 'A' + 1);
        if (column > maxSheetColumn) {
            counting = false;
            column = -1;
        }
    }
    if (column >= 0)
        reference.column = column == 0 ? 0 : int(column - 1);
    return reference;
}

// Rows of a sheet filled in by hand, read as leniently as the workbook reader promises (see readWorkbook).
class LooseSheetParser
{
public:
    LooseSheetParser(const QList<QString> &shared, const XlsxReadLimits &limits)
        : m_shared(shared)
        , m_limits(limits)
    {
    }

    QList<XlsxWorkbookRow> parse(const QByteArray &data)
    {
        XlsxXmlScanner xml(data);
        forEachSheetRow(xml, RowPlaces::anywhere, [this, &xml] { readRow(xml); });
        return std::move(m_rows);
    }

private:
    void readRow(XlsxXmlScanner &xml)
    {
        const std::optional<std::optional<qint64>> plain = plainWholeNumber(xml, "r");
        const std::optional<qint64> given = plain ? *plain : wholeNumber(xml.attribute("r"));
        const qint64 number = given ? *given : m_lastRow + 1;
        m_lastRow = std::clamp<qint64>(number, 0, maxSheetRow + 1);
        const bool inSheet = number >= 1 && number <= maxSheetRow;

        XlsxWorkbookRow row;
        row.number = int(m_lastRow);
        int column = 0;
        forEachRowCell(xml, [this, &xml, &row, &column] {
            if (const std::optional<PlainReference> plain = plainReference(xml)) {
                if (!plain->empty)
                    column = plain->column ? *plain->column : maxSheetColumn;
            } else if (const QString reference = xml.attribute("r"); !reference.isEmpty()) {
                const std::optional<int> given = looseColumn(reference);
                column = given ? *given : maxSheetColumn;
            }
            // A view into the part itself, which outlives the cell.
            const std::optional<QByteArrayView> plainType = xml.plainAttribute("t");
            const QByteArray decodedType = plainType ? QByteArray() : xml.attribute("t").toUtf8();
            const XlsxCellParts parts = readCellParts(xml);
            QString text = cellText(plainType ? *plainType : QByteArrayView(decodedType), parts);
            // A cell without a value (formatting alone) holds no text, and replaces an earlier one like any other.
            row.unvaluedFormulas.removeAll(column);
            if (column < maxSheetColumn && text.isEmpty()) {
                row.cells.remove(column);
                if (parts.formula)
                    row.unvaluedFormulas.append(column);
            } else if (column < maxSheetColumn) {
                row.cells.insert(column, std::move(text));
            }
            column = std::min(column + 1, maxSheetColumn);
        });
        if (!inSheet)
            return;

        // Empty rows are kept only while the list stays short.
        if (row.cells.isEmpty() && row.unvaluedFormulas.isEmpty()) {
            if (m_rows.size() < qsizetype(m_limits.limits().maxRows) + 1000)
                m_rows.append(std::move(row));
            return;
        }
        m_limits.countRowWithValues(row.number, row.cells.size());
        m_rows.append(std::move(row));
    }

    QString cellText(QByteArrayView type, const XlsxCellParts &parts) const
    {
        if (type == "inlineStr")
            return parts.inlineTexts;
        const QString value = parts.firstValue.value_or(QString());
        if (type == "s")
            return sharedStringOf(m_shared, value).value_or(QString());
        if (type == "b")
            return booleanText(value);
        return value;
    }

    const QList<QString> &m_shared;
    SheetContentLimits m_limits;
    QList<XlsxWorkbookRow> m_rows;
    qint64 m_lastRow = 0;
};

// A relationship target as a path inside the archive: from the root when it starts with "/", else from "xl/";
// "." and empty segments dropped, ".." removing the segment before it (and nothing at the root).
QString resolvedPartPath(QString target)
{
    target.replace(u'\\', u'/');
    const QString joined = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
    QStringList kept;
    for (const QString &segment : joined.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return kept.join(u'/');
}

QString localAttribute(const QXmlStreamReader &reader, QStringView localName)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.name() == localName)
            return candidate.value().toString();
    }
    return {};
}

bool hasLocalAttribute(const QXmlStreamReader &reader, QStringView localName)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    return std::any_of(attributes.begin(), attributes.end(),
                       [localName](const QXmlStreamAttribute &candidate) { return candidate.name() == localName; });
}

} // namespace

XlsxSheet::XlsxSheet(QString name, QList<XlsxRow> rows, int rowCount)
    : m_name(std::move(name))
    , m_rows(std::move(rows))
    , m_rowCount(rowCount)
{
}

QString XlsxSheet::cellText(int rowNumber, int column) const
{
    const auto row = std::lower_bound(m_rows.begin(), m_rows.end(), rowNumber,
                                      [](const XlsxRow &candidate, int number) { return candidate.number < number; });
    if (row == m_rows.end() || row->number != rowNumber)
        return {};
    for (const XlsxCell &cell : row->cells) {
        if (cell.column == column)
            return cell.text;
    }
    return {};
}

namespace XlsxReader {

std::optional<XlsxSheet> readFirstSheet(const QByteArray &bytes, const XlsxReadLimits &limits)
{
    const Archive archive(bytes, limits);
    PartReader parts(archive, limits);
    const std::optional<QByteArray> workbook = parts.read(u"xl/workbook.xml"_s);
    if (!workbook)
        refuseUnreadable();
    const std::optional<SheetEntry> sheet = firstSheetEntry(*workbook);
    if (!sheet)
        return std::nullopt;

    const std::optional<QByteArray> relationships = parts.read(u"xl/_rels/workbook.xml.rels"_s);
    if (!relationships)
        refuseUnreadable();
    const WorkbookParts paths = workbookParts(*relationships, sheet->relationshipId);

    QList<QString> shared;
    if (!paths.sharedStrings.isEmpty()) {
        const std::optional<QByteArray> strings = parts.read(paths.sharedStrings);
        if (strings)
            shared = sharedStrings(*strings);
    }
    const std::optional<QByteArray> sheetData = parts.read(paths.sheet);
    if (!sheetData)
        refuseUnreadable();
    SheetParser parser(shared, limits);
    return parser.parse(sheet->name, *sheetData);
}

QList<XlsxWorkbookSheet> readWorkbook(const QByteArray &bytes, const XlsxReadLimits &limits)
{
    const Archive archive(bytes, limits);
    PartReader parts(archive, limits);
    const std::optional<QByteArray> workbook = parts.read(u"xl/workbook.xml"_s);
    const std::optional<QByteArray> relationships = parts.read(u"xl/_rels/workbook.xml.rels"_s);
    if (!workbook || !relationships)
        throw XlsxError(Kind::missingParts, u"بنية XLSX الأساسية غير موجودة"_s);

    QList<QString> shared;
    if (const std::optional<QByteArray> strings = parts.read(u"xl/sharedStrings.xml"_s))
        shared = sharedStrings(*strings);

    QHash<QString, QString> targets;
    {
        SafeXml xml(*relationships);
        while (!xml.atEnd()) {
            if (xml.next() != QXmlStreamReader::StartElement || xml.reader().name() != u"Relationship")
                continue;
            const QXmlStreamReader &reader = xml.reader();
            if (!hasLocalAttribute(reader, u"Id") || !hasLocalAttribute(reader, u"Target")
                || localAttribute(reader, u"TargetMode") == u"External")
                continue;
            targets.insert(localAttribute(reader, u"Id"), resolvedPartPath(localAttribute(reader, u"Target")));
        }
    }

    QList<XlsxWorkbookSheet> sheets;
    SafeXml xml(*workbook);
    int listed = 0;
    while (!xml.atEnd()) {
        if (xml.next() != QXmlStreamReader::StartElement || xml.reader().name() != u"sheet")
            continue;
        // Each listed sheet reads a part again, within the total limit; the count keeps a list of thousands of
        // names for one small part from running on.
        if (++listed > limits.maxEntries)
            refuseContent();
        const QXmlStreamReader &reader = xml.reader();
        const QString name = localAttribute(reader, u"name").trimmed();
        if (name.isEmpty())
            continue;
        QString path = targets.value(localAttribute(reader, u"id"));
        if (path.isEmpty()) {
            if (!hasLocalAttribute(reader, u"sheetId"))
                continue;
            path = u"xl/worksheets/sheet"_s + localAttribute(reader, u"sheetId") + u".xml"_s;
        }
        const std::optional<QByteArray> data = parts.read(path);
        if (!data)
            continue;
        LooseSheetParser parser(shared, limits);
        sheets.append(XlsxWorkbookSheet{name, parser.parse(*data)});
    }
    return sheets;
}

std::optional<XlsxSheet> readFirstSheetOfFile(const QString &path, const XlsxReadLimits &limits)
{
    QFile file(path);
    if (file.size() > limits.maxFileBytes)
        refuseSize(limits);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsxError(Kind::unreadable, u"تعذر فتح ملف Excel: "_s + file.errorString());
    // Read no more than the limit allows, even if the file grew since its size was taken.
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    return readFirstSheet(bytes, limits);
}

} // namespace XlsxReader
