#pragma once

#include "features/question_cards/domain/question_card.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_tappable_card.h"

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;

// One of the two creation actions, tappable as a whole; the highlighted one is filled with the primary colour's
// gradient and lettered in white.
class QuestionCardsCreationAction : public AppTappableCard
{
    Q_OBJECT

public:
    QuestionCardsCreationAction(const QString &title, const QString &description, AppIcon icon, bool highlighted,
                                QWidget *parent = nullptr);

protected:
    void paintBox(QPainter &painter) const override;

private:
    bool m_highlighted;
};

// The two creation actions: side by side from 690 wide (the numbered one three fifths), else one above the other.
class QuestionCardsCreationPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideBySideFrom = 690;

    explicit QuestionCardsCreationPanel(QWidget *parent = nullptr);

    bool isSideBySide() const;

Q_SIGNALS:
    void numberedRequested();
    void letterRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
};

// The two tabs as equal segments; the current one is raised, and the raise slides over when it changes. Tapping the
// other tab asks for it; tapping the current one does nothing.
class QuestionCardsTabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int animationMilliseconds = 160;

    explicit QuestionCardsTabBar(QWidget *parent = nullptr);

    QuestionCardsTab current() const { return m_current; }
    void setCurrent(QuestionCardsTab tab);
    QSize sizeHint() const override;

Q_SIGNALS:
    void tabRequested(QuestionCardsTab tab);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF segmentRect(int index) const;

    QuestionCardsTab m_current = QuestionCardsTab::mine;
    QList<QAbstractButton *> m_segments;
    qreal m_position = 0; // 0 on the first segment, 1 on the second; moves while animating
    QVariantAnimation m_animation;
};
