/*
 * Lets several callers colour a widget's parts from the theme now and after every palette change.
 * followTheme runs apply at once, then finds or creates the owner's one ThemeFollower, located by
 * object name among its direct children, and appends apply. On each palette change of the owner,
 * the follower builds the tokens once and runs every applier in the order added. It is the owner's
 * child, so the appliers last as long as the owner.
 */
#include "shared/presentation/widgets/app_theme_follower.h"

#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QList>
#include <QWidget>

namespace {

const char *followerName = "zelvoraThemeFollower";

class ThemeFollower : public QObject
{
public:
    explicit ThemeFollower(QWidget *owner)
        : QObject(owner)
        , m_owner(owner)
    {
        setObjectName(QString::fromLatin1(followerName));
        owner->installEventFilter(this);
    }

    void add(std::function<void(const AppThemeTokens &)> apply) { m_appliers.append(std::move(apply)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the owner's own palette change counts; its children's changes also reach here only
        // if filtered elsewhere.
        if (watched == m_owner && event->type() == QEvent::PaletteChange) {
            const AppThemeTokens tokens = AppThemeTokens::fromPalette(m_owner->palette());
            for (const auto &apply : std::as_const(m_appliers))
                apply(tokens);
        }
        // The event is never consumed, so the widget still handles its palette change.
        return false;
    }

private:
    QWidget *m_owner;
    QList<std::function<void(const AppThemeTokens &)>> m_appliers;
};

} // namespace

void followTheme(QWidget *owner, std::function<void(const AppThemeTokens &)> apply)
{
    apply(AppThemeTokens::fromPalette(owner->palette()));
    // Not a Q_OBJECT, so found by its name rather than its type.
    auto *follower = static_cast<ThemeFollower *>(
        owner->findChild<QObject *>(QString::fromLatin1(followerName), Qt::FindDirectChildrenOnly));
    // The first call for an owner creates the follower; later calls append to it.
    if (!follower)
        follower = new ThemeFollower(owner);
    follower->add(std::move(apply));
}
