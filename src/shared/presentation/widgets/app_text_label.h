#pragma once

#include <QLabel>
#include <QTextDocument>

// The label for a text a user typed (and for every text the kit shows with createPlainLabel). A plain, word-wrapped
// text breaks a word too long for a line anywhere in it, so that one long word never widens its card past its
// column; and every line stands at the page's side while it reads in its own order ("+2", "-3", "<b>…", an English
// line), as a Unicode isolate does. Other labels (rich text, selectable text, one line) are drawn by QLabel.
class AppTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AppTextLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool drawsItself() const;
    // The text laid out at the width (none: its natural width), rebuilt only when what it shows changed.
    QTextDocument &document(qreal width) const;
    int frame() const;
    int inkRoom() const;

    mutable QTextDocument m_document;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable Qt::Alignment m_laidAlignment;
    mutable Qt::LayoutDirection m_laidDirection = Qt::LayoutDirectionAuto;
};
