#pragma once

#include <QLabel>
#include <QPair>
#include <QTextDocument>

#include <array>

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
    // Takes up what the label shows now, forgetting what was measured of an earlier text.
    void refresh() const;
    // The text laid out at the width (none: its natural width); the document is rebuilt only when what it shows
    // changed, and laid out again only for another width.
    QTextDocument &document(qreal width) const;
    // The text's height at an inner width, remembered for the last widths asked: a layout asks the same few again.
    int textHeight(int innerWidth) const;
    int frame() const;
    int inkRoom() const;
    int extraWidth() const;

    mutable QTextDocument m_document;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable Qt::Alignment m_laidAlignment;
    mutable Qt::LayoutDirection m_laidDirection = Qt::LayoutDirectionAuto;
    // Measured once per text: its natural width and its longest word's.
    mutable int m_idealWidth = -1;
    mutable int m_widestWord = -1;
    mutable std::array<QPair<int, int>, 3> m_heights{};
    mutable int m_nextHeight = 0;
};
