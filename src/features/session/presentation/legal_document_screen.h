#pragma once

#include "core/legal/legal_document.h"
#include "features/session/presentation/auth_page_frame.h"

class QPlainTextEdit;

// One legal document to read before consenting: its title, version and effective date, then its text.
class LegalDocumentScreen : public AuthPageFrame
{
    Q_OBJECT

public:
    static constexpr int maxCardWidth = 820;

    explicit LegalDocumentScreen(LegalDocument document, QWidget *parent = nullptr);

    const LegalDocument &document() const { return m_document; }
    // "النسخة 2.1 • سارية من 01/03/2025"
    static QString versionLine(const LegalDocument &document);

private:
    LegalDocument m_document;
};
