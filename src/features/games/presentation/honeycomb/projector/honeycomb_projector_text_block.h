#pragma once

#include "shared/presentation/widgets/app_scale.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

// Plain text read from across the room: always plain (a teacher's "<b>" shows as typed), right-aligned, wrapped
// to at most maxLines lines, or as many whole lines as its height holds, the last one cut with an ellipsis. It reads
// as the teacher's panel shows it (isolatedLines): every line in the direction of the whole text's words, so "DNA هو
// …" runs from the right, "-5" keeps its sign and an English question its punctuation.
class HoneycombProjectorTextBlock : public QWidget
{
    Q_OBJECT

public:
    struct Style {
        int pixelSize = AppType::body;
        QFont::Weight weight = QFont::Normal;
        qreal lineHeight = 1.2; // of the pixel size
        std::optional<QColor> color; // none: the theme's primary colour
    };

    HoneycombProjectorTextBlock(Style style, int maxLines, QWidget *parent = nullptr);
    ~HoneycombProjectorTextBlock() override;

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // A line whose direction is known beforehand ("المجال: " and a category of either script).
    void setText(const QString &text, Qt::LayoutDirection direction);
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    // Multiplies the style's sizes (a large projector window).
    void setScale(qreal scale);

    // What the current size shows.
    int shownLineCount() const;
    bool isElided() const;

    qreal lineHeightPixels() const;
    // The width of the text on one line.
    int naturalWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid;
    Laid lay(qreal width, int lineLimit) const;
    int linesFitting() const;
    QFont textFont() const;

    Style m_style;
    int m_maxLines;
    qreal m_scale = 1.0;
    QString m_text;
    QString m_shown; // m_text as laid out: isolated, its lines ended by line separators
    Qt::LayoutDirection m_direction = Qt::LayoutDirectionAuto; // of m_text's words
};
