/*
 * Shows one legal document in a read-only card: its title, a version line, a brand line, a
 * divider, the document text in a scrolling plain-text view, and the maker's address. The document
 * is held by value in m_document, and versionLine formats its version and effective date.
 */
#include "features/session/presentation/legal_document_screen.h"

#include "features/session/presentation/auth_widgets.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LegalDocumentScreen::LegalDocumentScreen(LegalDocument document, QWidget *parent)
    : AuthPageFrame(document.titleAr, maxCardWidth, false, parent)
    , m_document(std::move(document))
{
    setObjectName(u"legalDocumentScreen"_s);

    auto *title = createPlainLabel(sizedFont(AppTypeOffScale::cardText, QFont::Black), textColor, card());
    title->setObjectName(u"documentTitle"_s);
    title->setText(m_document.titleAr);
    auto *version = createPlainLabel(sizedFont(AppType::body, QFont::DemiBold), secondaryTextColor, card());
    version->setObjectName(u"versionLine"_s);
    version->setText(versionLine(m_document));
    auto *brand = createPlainLabel(sizedFont(AppType::note), secondaryTextColor, card());
    brand->setText(u"زيلفورا — أحد مشاريع كورفان | Korvane"_s);
    auto *divider = new QFrame(card());
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(u"color: %1;"_s.arg(cardBorderColor.name()));

    auto *content = new QPlainTextEdit(card());
    content->setObjectName(u"documentContent"_s);
    content->setReadOnly(true);
    content->setFrameShape(QFrame::NoFrame);
    // Right-aligned whatever the script of a line's first word.
    QTextOption option = content->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    content->document()->setDefaultTextOption(option);
    // Trimming drops blank lines at the start and end so the text begins right under the divider.
    content->setPlainText(m_document.contentAr.trimmed());
    // An always-visible scroll bar keeps the text width fixed, so lines do not rewrap when the
    // content grows past the view.
    content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content->setFont(sizedFont(AppType::label));
    // An unfilled viewport together with the transparent background lets the card's own background
    // show through.
    content->viewport()->setAutoFillBackground(false);
    content->setStyleSheet(u"QPlainTextEdit { background: transparent; color: %1; }"_s.arg(textColor.name()));

    auto *address = createPlainLabel(sizedFont(AppTypeOffScale::fineprint), secondaryTextColor, card());
    address->setObjectName(u"makerAddress"_s);
    // Forced left to right and absolutely left-aligned, so the web address reads correctly inside
    // a right-to-left page.
    address->setLayoutDirection(Qt::LeftToRight);
    address->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    address->setText(makerWebAddress());

    cardLayout()->addWidget(title);
    cardLayout()->addWidget(version);
    cardLayout()->addWidget(brand);
    cardLayout()->addWidget(divider);
    // The stretch factor gives the text view all the spare height of the card.
    cardLayout()->addWidget(content, 1);
    cardLayout()->addWidget(address);
}

QString LegalDocumentScreen::versionLine(const LegalDocument &document)
{
    // The date is written as zero-padded day, month and four-digit year, after the version string
    // as stored.
    return u"النسخة "_s + document.version + u" • سارية من "_s + document.effectiveOn.toString(u"dd/MM/yyyy"_s);
}
