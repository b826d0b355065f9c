#include "features/updates/presentation/update_auto_check_coordinator.h"

QCoro::Task<> UpdateAutoCheckCoordinator::run(QWidget *)
{
    co_return;
}
