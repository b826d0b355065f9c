// The theme's own classes are presentation too.
#include "theme/theme_tint.h"

class ThemeTint
{
public:
    QCoro::Task<> fade() { co_await m_clock.tick(); }
};
