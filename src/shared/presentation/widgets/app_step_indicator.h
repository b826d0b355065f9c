#pragma once

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

struct AppThemeTokens;

// The wizard's row of numbered steps, right to left; narrower than 620 px it shows only the current step
// with "الخطوة n من m".
class AppStepIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int compactBelowWidth = 620;
    static constexpr int animationMilliseconds = 160;

    explicit AppStepIndicator(QStringList steps = {}, int currentStep = 0, QWidget *parent = nullptr);

    QStringList steps() const { return m_steps; }
    void setSteps(QStringList steps);
    // Counted from 0.
    int currentStep() const { return m_currentStep; }
    void setCurrentStep(int step);

    bool isCompact() const { return width() < compactBelowWidth; }
    // The compact form's line under the current label.
    QString stepLineText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class StepState { done, current, later };
    StepState stateOf(int index, int current) const;
    void paintFull(QPainter &painter, const AppThemeTokens &tokens);
    void paintCompact(QPainter &painter, const AppThemeTokens &tokens);
    void paintStepCircle(QPainter &painter, const AppThemeTokens &tokens, const QRectF &circle, int index, qreal t);
    int labelHeight(int shareWidth) const;

    QStringList m_steps;
    int m_currentStep = 0;
    int m_previousStep = 0;
    qreal m_progress = 1; // from the previous step's look (0) to the current one's (1)
    QVariantAnimation m_animation;
};
