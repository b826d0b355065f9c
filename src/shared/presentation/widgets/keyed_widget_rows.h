#pragma once

#include <QBoxLayout>
#include <QHash>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// One widget per row of a list, in the list's order, kept by the row's key: a row that reads as before keeps its
// widget (and with it the focus, a click under way, a pointer taken earlier); a changed or new row gets a new one; the
// widget of a row that went is deleted once the events under way are handled, as a click on it may be one of them.
// The rows are laid out as they are shown: a kept widget stands where the new list puts it before the next event.
template <typename Row>
class KeyedWidgetRows
{
public:
    using KeyOf = std::function<QString(const Row &)>;
    using Make = std::function<QWidget *(const Row &)>;

    KeyedWidgetRows(KeyOf keyOf, Make make)
        : m_keyOf(std::move(keyOf))
        , m_make(std::move(make))
    {
    }

    // Puts the rows' widgets at the end of `layout`, which holds nothing else.
    void show(QBoxLayout *layout, const QList<Row> &rows)
    {
        QHash<QString, Kept> kept;
        QList<QWidget *> widgets;
        for (const Row &row : rows) {
            const QString key = m_keyOf(row);
            auto previous = m_kept.find(key);
            QWidget *widget = nullptr;
            if (previous != m_kept.end() && previous->row == row) {
                widget = previous->widget;
                m_kept.erase(previous);
            } else {
                widget = m_make(row);
            }
            kept.insert(key, Kept{row, widget});
            widgets.append(widget);
        }
        for (const Kept &gone : std::as_const(m_kept)) {
            layout->removeWidget(gone.widget);
            gone.widget->hide();
            gone.widget->setParent(nullptr);
            gone.widget->deleteLater();
        }
        m_kept = std::move(kept);
        m_widgets = widgets;
        // In the list's order: widgets already in the layout move to their place.
        for (qsizetype i = 0; i < widgets.size(); ++i) {
            if (layout->indexOf(widgets[i]) != i) {
                layout->removeWidget(widgets[i]);
                layout->insertWidget(int(i), widgets[i]);
            }
        }
        layOutNow(layout);
    }

    const QList<QWidget *> &widgets() const { return m_widgets; }

private:
    // A layout runs after the events already queued, and a click may be one of them: until then a kept widget has
    // the place and size the list before gave it (squeezed among many rows, a switch may have no height at all, and
    // the click on it is lost). Every layout from the window down to the rows' is done again here, outer first, as
    // each gives the next its size.
    static void layOutNow(QBoxLayout *layout)
    {
        QList<QLayout *> levels;
        for (QWidget *widget = layout->parentWidget(); widget; widget = widget->parentWidget()) {
            if (QLayout *level = widget->layout()) {
                level->invalidate();
                levels.prepend(level);
            }
            if (widget->isWindow())
                break;
        }
        for (QLayout *level : std::as_const(levels))
            level->activate();
    }

    struct Kept {
        Row row;
        QWidget *widget;
    };

    KeyOf m_keyOf;
    Make m_make;
    QHash<QString, Kept> m_kept;
    QList<QWidget *> m_widgets;
};
