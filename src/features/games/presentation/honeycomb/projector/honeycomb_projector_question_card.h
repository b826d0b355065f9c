#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppBadge;
class HoneycombProjectorTextBlock;
struct HoneycombProjectorState;

// One answer option: its marker in a tinted circle, then its text on at most two lines.
class HoneycombProjectorOptionTile : public QWidget
{
    Q_OBJECT

public:
    HoneycombProjectorOptionTile(const QString &marker, const QString &text, QWidget *parent = nullptr);

    const QString &marker() const { return m_marker; }
    QString text() const;
    void setScale(qreal scale);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect(const QRect &tile) const;

    QString m_marker;
    HoneycombProjectorTextBlock *m_text;
    qreal m_scale = 1.0;
};

// The question as the class sees it: the chip, the category, the text and the uncovered options (in two columns
// where the card is wide enough). Its height stays between 112 and 190, or 330 with options (times its scale); the
// question text gives up lines first when the card is full.
class HoneycombProjectorQuestionCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumCardHeight = 112;
    static constexpr int maximumHeightWithoutOptions = 190;
    static constexpr int maximumHeightWithOptions = 330;

    explicit HoneycombProjectorQuestionCard(QWidget *parent = nullptr);

    void setState(const HoneycombProjectorState &state);
    // Multiplies every size (a large projector window).
    void setScale(qreal scale);

    // The cell's letter or label over the question, in a small white pill.
    AppBadge *chip() const { return m_chip; }
    HoneycombProjectorTextBlock *categoryText() const { return m_category; }
    HoneycombProjectorTextBlock *questionText() const { return m_question; }
    const QList<HoneycombProjectorOptionTile *> &optionTiles() const { return m_tiles; }
    // At the current width.
    int optionColumns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placement;
    Placement place(int width) const;
    void relayout();
    int px(qreal size) const;

    qreal m_scale = 1.0;
    HoneycombProjectorTextBlock *m_title;
    AppBadge *m_chip;
    HoneycombProjectorTextBlock *m_category;
    HoneycombProjectorTextBlock *m_question;
    QStringList m_options;
    QList<HoneycombProjectorOptionTile *> m_tiles;
};
