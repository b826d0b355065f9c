#include "platform/async/settings_store_turn.h"

#include <QCoroTimer>

#include <chrono>

QCoro::Task<> settingsStoreTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
