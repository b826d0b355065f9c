#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A small bold pill: a counter ("مفتوحة: 3") or a report's status.
class ReviewCounterChip : public QWidget
{
public:
    ReviewCounterChip(QColor ink, QWidget *parent = nullptr);

    void setCount(const QString &label, qsizetype count);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setInk(QColor ink);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_ink;
    QString m_text;
};
