#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/questions/domain/question.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// What one printable card shows: the card's header and chips, and the rows of one slice of its entries.
struct PrintableCardData {
    struct Row {
        int number = 0; // the entry's position in the whole card, from 1
        QString question; // the missing-question text when its question is gone
        QString answer;
    };

    QString targetValue;
    QString title;
    QString scopeLine; // stage • grade • period
    QString subject;
    QString typeLabel;
    QString unitsLabel;
    QString countLabel;
    QList<Row> rows;
    int hidden = 0; // entries left for other cards; a note says so when above 0
};

// The slice of the sorted entries that the card shows: in print mode the slice at the index (the first when there is
// no such slice), else the first twelve.
PrintableCardData printableCardData(const QuestionCard &card, const QList<QuestionCardEntry> &sortedEntries,
                                    const QList<Question> &questions, bool printMode, int printPageIndex);

// The colours and the font family the card is drawn with.
struct PrintableCardStyle {
    QFont font; // the family; sizes are the card's own
    QColor primary;
    QColor primaryDark;
    QColor primarySubtle;
};

// Every piece of the card placed, in logical pixels from the card's top-left corner. Texts are plain, already wrapped
// and cut to their lines with the font they are drawn with.
struct PrintableCardLayout {
    struct Box {
        QString role;
        QRectF rect;
        qreal radius = 0;
        QColor fill;
        std::optional<QColor> border;
        std::optional<QColor> gradientEnd; // a fill from the top right (fill) to the bottom left (this)
    };
    struct Text {
        QString role;
        QRectF rect; // as wide as the drawn text when tight, else the column it is aligned in
        QStringList lines;
        QFont font;
        QColor color;
        Qt::Alignment alignment = Qt::AlignRight;
        Qt::LayoutDirection direction = Qt::RightToLeft;
        qreal lineHeight = 0;
        // The direction the whole text's words read in, which each of its wrapped lines takes.
        Qt::LayoutDirection reading = Qt::LayoutDirectionAuto;
    };
    struct Icon {
        QString role;
        AppIcon icon = AppIcon::none;
        QRectF rect;
        QColor color;
    };

    QSizeF size;
    QRectF card; // the card's outline, inside a margin left for its shadow
    QList<Box> boxes; // in painting order
    QList<Icon> icons;
    QList<Text> texts;

    const Box *box(const QString &role) const;
    const Text *text(const QString &role) const;
};

inline constexpr int printableCardMaxWidth = 460;

// The whole card at the width (460 at most), as tall as its content.
PrintableCardLayout layoutPrintableCard(const PrintableCardData &data, qreal width, const PrintableCardStyle &style);
// onWhite: the device is already filled white, as an image to be captured is, which the card's shadow is laid over.
// Boxes, icons and texts that end above skipAbove are left out: the caller has their pixels already.
void paintPrintableCard(QPainter &painter, const PrintableCardLayout &layout, bool onWhite = false,
                        qreal skipAbove = 0);

// The text cut into at most maxLines lines of the width; the last one ends in an ellipsis when text is left over.
// Runs of white space, line breaks included, count as one space.
QStringList wrapPlainText(const QString &text, const QFont &font, qreal width, int maxLines);
