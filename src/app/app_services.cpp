#include "app/app_services.h"

AppServices::AppServices(QObject *parent)
    : QObject(parent)
{
}

AppServices::~AppServices() = default;
