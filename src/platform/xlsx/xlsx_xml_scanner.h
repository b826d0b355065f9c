#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// A forward-only scanner for the two bulk parts of a workbook (the worksheet and the shared strings), several
// times quicker than QXmlStreamReader on them. It accepts the plain XML those parts are written in and refuses the
// rest with XlsxError: any document type declaration (so no entity is ever defined or expanded), references to
// entities other than the five predefined ones and character references, and broken structure (unbalanced or
// unterminated tags, nesting past a fixed depth).
class XlsxXmlScanner
{
public:
    enum class Token { startElement, endElement, text, endOfDocument };

    explicit XlsxXmlScanner(QByteArrayView data);

    Token next();

    // The current element's name without its namespace prefix (start and end tokens).
    QByteArrayView name() const { return m_name; }
    // An attribute of the current start element by its name without prefix; empty when it has none.
    QString attribute(QByteArrayView localName) const;
    // The same as written, for names and numbers that hold no references: nothing when it holds one.
    std::optional<QByteArrayView> plainAttribute(QByteArrayView localName) const;
    // The current text token, references resolved (CDATA sections come as text as written).
    QString text() const;

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };

    Token startTag();
    Token endTag();
    void skipPast(QByteArrayView terminator);

    QByteArrayView m_data;
    qsizetype m_position = 0;
    QByteArrayView m_name;
    QByteArrayView m_text;
    bool m_rawText = false;
    QList<Attribute> m_attributes;
    QList<QByteArrayView> m_open;       // qualified names of the open elements
    bool m_pendingEnd = false;          // a self-closing element still owes its end token
    bool m_sawRoot = false;
};
