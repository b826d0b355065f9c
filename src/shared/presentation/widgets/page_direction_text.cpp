#include "shared/presentation/widgets/page_direction_text.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;

void apply(QLabel *label)
{
    // Absolute: without it Qt mirrors the side again for a text that reads left to right.
    const Qt::Alignment side = label->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment((label->alignment() & ~(sides | Qt::AlignAbsolute)) | Qt::AlignAbsolute | side);
}

// A label made before it joins its right-to-left page follows the page once it does; an alignment set on it later
// by hand (centred, say) is left alone.
class PageDirectionFollower : public QObject
{
public:
    explicit PageDirectionFollower(QLabel *label)
        : QObject(label)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange) {
            auto *label = static_cast<QLabel *>(watched);
            const Qt::Alignment side = label->alignment() & (sides | Qt::AlignAbsolute);
            if (side == (Qt::AlignAbsolute | Qt::AlignLeft) || side == (Qt::AlignAbsolute | Qt::AlignRight))
                apply(label);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void alignToPageDirection(QLabel *label)
{
    apply(label);
    // Marked on the label: the follower has no meta-object of its own, so findChild would take any child for it (a
    // rich-text label's text control, say) and the label would never follow its page.
    static const char *const followsPage = "zelvoraFollowsPageDirection";
    if (label->property(followsPage).toBool())
        return;
    label->setProperty(followsPage, true);
    label->installEventFilter(new PageDirectionFollower(label));
}
