// A data class: the member-coroutine check reads this folder (check_member_coroutines.cmake), not this one.
#include "theme/data/theme_store.h"

QCoro::Task<QString> ThemeStore::currentTheme()
{
    const QString theme = co_await m_backend.currentTheme();
    co_return theme;
}
