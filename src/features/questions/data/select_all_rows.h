#pragma once

#include "platform/backend/rest_query.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>

class BackendClient;

// Every row of the query, read page after page until a page comes back empty: the service caps the rows of one
// answer (1000 when hosted), and a short page does not mean the end. The query orders its rows stably (by
// created_at, then id), so the pages neither skip nor repeat rows.
QCoro::Task<QJsonArray> selectAllRows(BackendClient &backend, RestQuery query);

// Values for in.(…) filters in slices that keep each request's address short.
QList<QList<RestValue>> inFilterChunks(const QList<QString> &values);
