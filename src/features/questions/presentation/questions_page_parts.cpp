/*
 * Paints the questions page's tab buttons and lays out its filter fields. QuestionsTabButton draws
 * itself from theme tokens read off its palette: filled when checked, outlined when not, with its
 * text passed through fittedText to the button's width less 16 pixels. QuestionFiltersRow keeps
 * each field's stretch share beside its box layout, and on every resize sets the layout to a
 * left-to-right row or a top-to-bottom stack, depending on whether its width reaches the fields'
 * preferred widths plus spacing. labelledField builds the captioned boxes that are added as those
 * fields.
 */
#include "features/questions/presentation/questions_page_parts.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

QuestionsTabButton::QuestionsTabButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(chromeFont(this, AppType::label, QFont::Bold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize QuestionsTabButton::sizeHint() const
{
    // The text's advance plus 16 pixels on each side, at the fixed 44-pixel height that the Fixed
    // vertical policy keeps: a text 100 pixels wide asks for 132 by 44.
    return QSize(fontMetrics().horizontalAdvance(text()) + 32, 44);
}

QSize QuestionsTabButton::minimumSizeHint() const
{
    // A small minimum lets the Expanding buttons shrink below their text, which paintEvent then
    // fits into the narrower width.
    return QSize(60, 44);
}

void QuestionsTabButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased outline on pixel centres, so no edge of it
    // is clipped by the widget's bounds.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.primary);
    } else {
        painter.setPen(QPen(tokens.border, 1));
        painter.setBrush(tokens.primarySubtle);
    }
    painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);
    painter.setPen(isChecked() ? QColor(Qt::white) : tokens.textPrimary);
    painter.setFont(font());
    // The text is centred in the full rect, but it is fitted to the width less 8 pixels on each
    // side, so it never touches the rounded border.
    painter.drawText(rect(), Qt::AlignCenter, fittedText(font(), text(), width() - 16));
}

QuestionFiltersRow::QuestionFiltersRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

void QuestionFiltersRow::addField(QWidget *field, int share)
{
    // The share becomes the stretch. Bottom alignment keeps fields of unequal height level at
    // their lower edge while they stand in a row.
    m_layout->addWidget(field, share, Qt::AlignBottom);
    // The shares are kept apart from the layout because stacking zeroes the stretches, and they
    // are restored from here. Index i matches layout item i only while every item is added through
    // addField.
    m_shares.append(share);
}

int QuestionFiltersRow::rowMinimumWidth() const
{
    // Preferred widths plus the gaps between them. For example, fields of 200, 150 and 150 with a
    // spacing of 12 give 24 + 500 = 524. A layout item that holds no widget counts only in the
    // spacing.
    int width = m_layout->spacing() * std::max(0, m_layout->count() - 1);
    for (int i = 0; i < m_layout->count(); ++i) {
        if (const QWidget *field = m_layout->itemAt(i)->widget())
            width += std::max(field->sizeHint().width(), field->minimumSizeHint().width());
    }
    return width;
}

void QuestionFiltersRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool row = width() >= rowMinimumWidth();
    const QBoxLayout::Direction direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Nothing changes while the direction stays the same, so most resizes do not touch the layout.
    if (m_layout->direction() == direction)
        return;
    m_layout->setDirection(direction);
    for (int i = 0; i < m_shares.size(); ++i)
        m_layout->setStretch(i, row ? m_shares.at(i) : 0);
}

QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = createPlainLabel(chromeFont(parent, AppType::note, QFont::DemiBold), tokens.textSecondary, box);
    caption->setText(label);
    // Inset as the fields' own texts are: a first letter's ink reaching past its start ("نوع") is not cut at the edge.
    caption->setContentsMargins(4, 0, 4, 0);
    caption->setBuddy(field);
    // The field moves into the box, and the box's layout then places it under its caption.
    field->setParent(box);
    field->setMinimumHeight(40);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}
