#pragma once

#include <QWidget>

// Plain text wrapped onto at most `maxLines` lines, the last one cut with an ellipsis when the text runs longer.
class ElidedTextLabel : public QWidget
{
    Q_OBJECT

public:
    ElidedTextLabel(QString text, int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setTextColor(const QColor &color);
    // The lines as drawn at the given width.
    QStringList linesFor(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int lineHeight() const;

    QString m_text;
    int m_maxLines;
    QColor m_color;
};
