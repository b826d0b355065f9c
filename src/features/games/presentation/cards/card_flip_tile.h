#pragma once

#include "features/games/domain/cards/card_game_outcome.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <optional>

// One card of the flip grid: its number in the batch in large type, a badge at its top corner and a chip under the
// number. Unjudged it is the theme's gradient and opens on a tap; judged it takes a pale wash of the result colour
// and no longer reacts. The change between the two looks is animated.
class CardFlipTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int animationMilliseconds = 240;

    CardFlipTile(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    const std::optional<CardGameOutcome> &outcome() const { return m_outcome; }
    void setOutcome(std::optional<CardGameOutcome> outcome);

    // "بطاقة", "صحيحة" or "خاطئة".
    QString badgeText() const;
    // "اضغط للفتح" or "مغلقة".
    QString chipText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
    std::optional<CardGameOutcome> m_outcome;
    std::optional<CardGameOutcome> m_shownOutcome; // the result colour the animation moves toward or from
    QVariantAnimation m_look; // 0 unjudged, 1 judged
};
