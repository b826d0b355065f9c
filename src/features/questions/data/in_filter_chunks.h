#pragma once

#include "platform/backend/rest_query.h"

#include <QList>
#include <QString>

// Values for in.(…) filters in slices that keep each request's address short.
QList<QList<RestValue>> inFilterChunks(const QList<QString> &values);
