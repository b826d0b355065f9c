#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QObject>

#include <optional>

// A pill for one choice among a few (a unit, a board size, a theme, a duplicate policy). A tap emits clicked(); the
// screen decides what choosing means and shows it with setSelected() (an AppChipGroup can do both).
//
// Two looks: `outlined` is tinted and outlined in the accent when selected and shows a check mark before its label;
// `filled` is filled with the accent when selected, its label turning white, and may show a dot of its colour.
class AppChoiceChip : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look { outlined, filled };

    explicit AppChoiceChip(const QString &label, Look look = Look::outlined, QWidget *parent = nullptr);

    Look look() const { return m_look; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The accent of a filled chip; none: the theme's primary colour.
    void setColor(std::optional<QColor> color);
    std::optional<QColor> color() const { return m_color; }
    // A dot of the chip's colour before the label (filled look).
    void setShowsDot(bool shows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    void paintOutlined(QPainter &painter);
    void paintFilled(QPainter &painter);

    Look m_look;
    bool m_selected = false;
    std::optional<QColor> m_color;
    bool m_showsDot = false;
};

// Chips that choose together. A click selects the chip: in an exclusive group every other chip is deselected, in a
// multiple-choice group the chip pressed turns on or off. Either way the group then emits selectionChanged(), only
// for the user's clicks; setSelected() shows a choice made elsewhere without a signal.
class AppChipGroup : public QObject
{
    Q_OBJECT

public:
    explicit AppChipGroup(bool exclusive, QObject *parent = nullptr);

    bool isExclusive() const { return m_exclusive; }
    // The group does not own its chips; a chip destroyed leaves the group.
    void addChip(AppChoiceChip *chip);
    const QList<AppChoiceChip *> &chips() const { return m_chips; }

    // The first selected chip's index, -1 when none.
    int selectedIndex() const;
    QList<int> selectedIndexes() const;
    // In an exclusive group selecting one chip deselects the others.
    void setSelected(int index, bool selected = true);

Q_SIGNALS:
    void selectionChanged(int index);

private:
    void choose(AppChoiceChip *chip);

    bool m_exclusive;
    QList<AppChoiceChip *> m_chips;
};
