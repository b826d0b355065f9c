/*
 * A forward-only pull scanner over a byte view. Each call to next moves m_position and returns one
 * token, and keeps the current name, attributes or text as views into the data, so the data must
 * outlive the scanner and those values hold only until the next call. m_open is a stack of the
 * qualified names of open elements: it matches end tags and enforces the depth limit. A
 * self-closing start tag sets m_pendingEnd, so the following call returns its end token.
 * Processing instructions and comments are skipped. Entity and character references are resolved
 * only when attribute or text is asked for.
 */
#include "platform/xlsx/xlsx_xml_scanner.h"

#include "platform/xlsx/xlsx_error.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Nesting limit: the 65th element open at once is refused.
constexpr qsizetype maxDepth = 64;

[[noreturn]] void refuseBroken()
{
    throw XlsxError(XlsxError::Kind::unreadable, u"تعذر قراءة ملف Excel: الملف تالف أو ليس ملف xlsx"_s);
}

[[noreturn]] void refuseMarkup()
{
    throw XlsxError(XlsxError::Kind::forbiddenMarkup, u"ملف Excel يحتوي على تعريفات XML غير مسموح بها"_s);
}

// Only the four XML whitespace characters count.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name ends at whitespace, '/', '>' or '='. For example, in <c r="A1"/> the element name is c.
bool isNameEnd(char c)
{
    return isSpace(c) || c == '/' || c == '>' || c == '=';
}

// Drops the prefix up to the last colon: x:row gives row, and a name without a colon stays as it
// is.
QByteArrayView localName(QByteArrayView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// The length is checked first, so memcmp never reads past the end of the data.
bool startsWith(QByteArrayView data, qsizetype at, QByteArrayView prefix)
{
    return data.size() - at >= prefix.size() && std::memcmp(data.data() + at, prefix.data(), size_t(prefix.size())) == 0;
}

void appendCodePoint(QString &out, uint code)
{
    // Refuses 0, anything above 0x10FFFF and the surrogate range, none of which is a character.
    // For example, &#xD800; is refused.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        refuseBroken();
    const char32_t point = code;
    out.append(QString::fromUcs4(&point, 1));
}

// Text with the predefined and character references resolved; any other reference is refused.
QString decoded(QByteArrayView raw)
{
    // Fast path: without an ampersand the bytes are converted as UTF-8 in one step.
    const qsizetype firstAmpersand = raw.indexOf('&');
    if (firstAmpersand < 0)
        return QString::fromUtf8(raw);

    QString out;
    out.reserve(raw.size());
    qsizetype position = 0;
    while (position < raw.size()) {
        const qsizetype ampersand = raw.indexOf('&', position);
        if (ampersand < 0) {
            out.append(QString::fromUtf8(raw.sliced(position)));
            break;
        }
        out.append(QString::fromUtf8(raw.sliced(position, ampersand - position)));
        const qsizetype semicolon = raw.indexOf(';', ampersand);
        // Also refused when the name between & and ; is longer than 11 bytes. That is room for
        // every accepted form: &#1114111; spans 9 bytes.
        if (semicolon < 0 || semicolon - ampersand > 12)
            refuseBroken();
        const QByteArrayView reference = raw.sliced(ampersand + 1, semicolon - ampersand - 1);
        if (reference == "lt") {
            out.append(u'<');
        } else if (reference == "gt") {
            out.append(u'>');
        } else if (reference == "amp") {
            out.append(u'&');
        } else if (reference == "quot") {
            out.append(u'"');
        } else if (reference == "apos") {
            out.append(u'\'');
        } else if (reference.startsWith('#')) {
            bool ok = false;
            // #x41 and #X41 are read as hexadecimal 0x41, and #65 as decimal 65. An empty or
            // non-numeric number sets ok to false.
            const uint code = reference.size() > 1 && (reference.at(1) == 'x' || reference.at(1) == 'X')
                ? reference.sliced(2).toByteArray().toUInt(&ok, 16)
                : reference.sliced(1).toByteArray().toUInt(&ok, 10);
            if (!ok)
                refuseBroken();
            appendCodePoint(out, code);
        } else {
            refuseBroken();   // no entity is declared here, so no other name can be resolved
        }
        position = semicolon + 1;
    }
    return out;
}

} // namespace

XlsxXmlScanner::XlsxXmlScanner(QByteArrayView data)
    : m_data(data)
{
}

XlsxXmlScanner::Token XlsxXmlScanner::next()
{
    // The self-closed element is popped and its end token returned without moving through the
    // data.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.removeLast();
        return Token::endElement;
    }
    while (m_position < m_data.size()) {
        if (m_data.at(m_position) != '<') {
            const qsizetype tag = m_data.indexOf('<', m_position);
            const qsizetype end = tag < 0 ? m_data.size() : tag;
            // Text runs up to the next '<', or to the end of the data.
            m_text = m_data.sliced(m_position, end - m_position);
            m_rawText = false;
            m_position = end;
            // Whitespace before or after the root element is skipped. Any other character there is
            // refused.
            if (m_open.isEmpty()) {
                for (const char c : m_text) {
                    if (!isSpace(c))
                        refuseBroken();   // text outside the root element
                }
                continue;
            }
            return Token::text;
        }
        // Processing instructions, the XML declaration included, are skipped whole.
        if (startsWith(m_data, m_position, "<?")) {
            skipPast("?>");
            continue;
        }
        if (startsWith(m_data, m_position, "<!--")) {
            skipPast("-->");
            continue;
        }
        // 9 is the length of <![CDATA[. The section is marked raw, so text returns it without
        // resolving any '&'.
        if (startsWith(m_data, m_position, "<![CDATA[")) {
            if (m_open.isEmpty())
                refuseBroken();
            const qsizetype start = m_position + 9;
            const qsizetype end = m_data.indexOf("]]>", start);
            if (end < 0)
                refuseBroken();
            m_text = m_data.sliced(start, end - start);
            m_rawText = true;
            m_position = end + 3;
            return Token::text;
        }
        if (startsWith(m_data, m_position, "<!"))
            refuseMarkup();   // a document type declaration, which could define entities
        if (startsWith(m_data, m_position, "</"))
            return endTag();
        return startTag();
    }
    // Data that ends with elements still open, or without any root element, is refused.
    if (!m_open.isEmpty() || !m_sawRoot)
        refuseBroken();
    return Token::endOfDocument;
}

void XlsxXmlScanner::skipPast(QByteArrayView terminator)
{
    const qsizetype end = m_data.indexOf(terminator, m_position);
    if (end < 0)
        refuseBroken();
    m_position = end + terminator.size();
}

XlsxXmlScanner::Token XlsxXmlScanner::startTag()
{
    // The stack is empty but a root element was already seen, so this would be a second root
    // element.
    if (m_open.isEmpty() && m_sawRoot)
        refuseBroken();   // a second root element
    qsizetype position = m_position + 1;
    const qsizetype nameStart = position;
    while (position < m_data.size() && !isNameEnd(m_data.at(position)))
        ++position;
    // Refuses an empty name, as in "< a", and a tag cut off by the end of the data.
    if (position == nameStart || position >= m_data.size())
        refuseBroken();
    const QByteArrayView qualified = m_data.sliced(nameStart, position - nameStart);

    m_attributes.clear();
    while (true) {
        while (position < m_data.size() && isSpace(m_data.at(position)))
            ++position;
        if (position >= m_data.size())
            refuseBroken();
        const char c = m_data.at(position);
        if (c == '>' || c == '/')
            break;
        const qsizetype attributeStart = position;
        while (position < m_data.size() && !isNameEnd(m_data.at(position)))
            ++position;
        const QByteArrayView attributeName = m_data.sliced(attributeStart, position - attributeStart);
        while (position < m_data.size() && isSpace(m_data.at(position)))
            ++position;
        // Every attribute needs a non-empty name followed by '=', spaces allowed around it.
        if (attributeName.isEmpty() || position >= m_data.size() || m_data.at(position) != '=')
            refuseBroken();
        ++position;
        while (position < m_data.size() && isSpace(m_data.at(position)))
            ++position;
        if (position >= m_data.size() || (m_data.at(position) != '"' && m_data.at(position) != '\''))
            refuseBroken();
        const char quote = m_data.at(position);
        const qsizetype valueStart = position + 1;
        // A value ends at the next occurrence of its own quote. A matching quote inside the value
        // can only appear as a reference.
        const qsizetype valueEnd = m_data.indexOf(quote, valueStart);
        if (valueEnd < 0)
            refuseBroken();
        const QByteArrayView value = m_data.sliced(valueStart, valueEnd - valueStart);
        // A raw '<' inside an attribute value is not allowed in XML.
        if (value.contains('<'))
            refuseBroken();
        // The name is stored without its prefix, so r:id is found by asking for id. With duplicate
        // names, lookups return the first.
        m_attributes.append(Attribute{localName(attributeName), value});
        position = valueEnd + 1;
    }

    bool selfClosing = false;
    // A '/' must be followed directly by '>'.
    if (m_data.at(position) == '/') {
        ++position;
        if (position >= m_data.size() || m_data.at(position) != '>')
            refuseBroken();
        selfClosing = true;
    }
    m_position = position + 1;
    // The depth is checked before the element is pushed.
    if (m_open.size() >= maxDepth)
        refuseBroken();
    m_open.append(qualified);
    m_sawRoot = true;
    m_name = localName(qualified);
    m_pendingEnd = selfClosing;
    return Token::startElement;
}

XlsxXmlScanner::Token XlsxXmlScanner::endTag()
{
    const qsizetype nameStart = m_position + 2;
    const qsizetype close = m_data.indexOf('>', nameStart);
    if (close < 0)
        refuseBroken();
    // Only trailing whitespace is trimmed, and the prefix must match too. For example, </x:row >
    // closes <x:row>, but </row> does not.
    QByteArrayView qualified = m_data.sliced(nameStart, close - nameStart);
    while (!qualified.isEmpty() && isSpace(qualified.back()))
        qualified.chop(1);
    if (m_open.isEmpty() || m_open.last() != qualified)
        refuseBroken();
    m_open.removeLast();
    m_name = localName(qualified);
    m_position = close + 1;
    return Token::endElement;
}

QString XlsxXmlScanner::attribute(QByteArrayView localName) const
{
    for (const Attribute &candidate : m_attributes) {
        // The first attribute with that name wins. A missing attribute gives an empty string, just
        // like an empty value.
        if (candidate.name == localName)
            return decoded(candidate.value);
    }
    return {};
}

std::optional<QByteArrayView> XlsxXmlScanner::plainAttribute(QByteArrayView localName) const
{
    for (const Attribute &candidate : m_attributes) {
        if (candidate.name == localName) {
            // nullopt means the value holds a reference, and the caller must use attribute to read
            // it. A missing attribute gives an empty view, not nullopt.
            if (candidate.value.contains('&'))
                return std::nullopt;
            return candidate.value;
        }
    }
    return QByteArrayView();
}

QString XlsxXmlScanner::text() const
{
    return m_rawText ? QString::fromUtf8(m_text) : decoded(m_text);
}
