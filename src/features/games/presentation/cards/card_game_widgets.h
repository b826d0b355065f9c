#pragma once

#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/domain/cards/card_game_outcome.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_section_card.h"

#include <QColor>
#include <QFont>
#include <QLayout>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;

// What the two card game screens and the card dialog share: the fixed judgement colours, the small pills, the
// summary bar over each game, the option rows and the judge buttons.
namespace CardGameColors {
inline const QColor right{0x2F, 0x9E, 0x68};
inline const QColor wrong{0xC6, 0x28, 0x28};
inline const QColor amber{0xF5, 0x9E, 0x0B};
} // namespace CardGameColors

// Qt sends the second press of a double-click as its own event to whatever widget is under the pointer by then,
// which a button takes as a press: after a judgement the next question's button stands there. The watched widget
// drops that event, so a double-click is one tap.
void ignoreDoubleClicks(QWidget *widget);

// A plain-text label in the widget's font family at the given size and weight.
QLabel *cardGameLabel(const QWidget *owner, const QString &text, int pixelSize, QFont::Weight weight,
                      const QColor &color, QWidget *parent = nullptr);

// A small white pill with a grey border: a primary-coloured icon before a short text.
AppBadge *createCardInfoPill(AppIcon icon, const QString &text, QWidget *parent = nullptr);

// A rounded chip: an optional icon before a short text, both in the ink, on a tint (the primary colour's, until
// setColors).
AppBadge *createCardChip(AppIcon icon, const QString &text, QWidget *parent = nullptr);

// The bar at the head of both card games: the game's pills, each a white pill with its icon, and the button that
// widens the game (hiding the side rail) or brings the rail back, in one flowing row that wraps when narrow.
class CardGameSummaryBar : public AppSectionCard
{
    Q_OBJECT

public:
    struct Pill {
        AppIcon icon;
        QString objectName;
    };

    // tint: the bar's fill; nothing: the surface white.
    CardGameSummaryBar(const QList<Pill> &pills, std::optional<QColor> tint, QWidget *parent = nullptr);

    // The pills in the order given.
    AppBadge *pill(int index) const { return m_pills.at(index); }
    // The button's text and icon for the layout in force.
    void showWide(bool wide);

Q_SIGNALS:
    void wideLayoutToggled();

private:
    QList<AppBadge *> m_pills;
    AppSecondaryButton *m_wideButton;
};

// Equal columns of rows: `columns` side by side, `gap` apart both ways, the rows of a line as high as its tallest;
// a last line that is not full stands at the line's end. Used for the flip cards and the answer options.
class CardColumnsLayout : public QLayout
{
public:
    // columnsFor: how many columns a width takes; rowHeight: a fixed row height, or 0 for the items' own.
    CardColumnsLayout(std::function<int(int width)> columnsFor, int gap, int rowHeight, QWidget *parent = nullptr);
    ~CardColumnsLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    std::function<int(int)> m_columnsFor;
    int m_gap;
    int m_rowHeight;
};

// The answer options of a question, each a tappable row with its place (from 1), the text and a touch icon; two
// columns for four or more options on a wide enough row. Emits chosen() with the tapped option's text.
class CardOptionsPanel : public QWidget
{
    Q_OBJECT

public:
    CardOptionsPanel(const CardGameLayout::OptionGrid &grid, QWidget *parent = nullptr);

    void setOptions(const QStringList &options);
    const QStringList &options() const { return m_options; }

Q_SIGNALS:
    void chosen(const QString &text);

private:
    CardGameLayout::OptionGrid m_grid;
    CardColumnsLayout *m_layout;
    QStringList m_options;
};

// "إجابة صحيحة" (filled green) and "إجابة خاطئة" (outlined red) at the row's end.
class CardJudgeButtons : public QWidget
{
    Q_OBJECT

public:
    explicit CardJudgeButtons(QWidget *parent = nullptr);

Q_SIGNALS:
    void judged(CardGameOutcome outcome);

private:
    AppPrimaryButton *m_correct;
    AppSecondaryButton *m_wrong;
};
