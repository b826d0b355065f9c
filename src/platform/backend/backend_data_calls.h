/*
 * Declares the data calls of the backend client as QCoro tasks: table reads and writes, remote
 * procedures and edge functions. Every table call goes through the private sendTablePage, which
 * returns rows together with the optional total, and sendTable drops the total. The object holds
 * only references to the transport and session given at construction.
 */
#pragma once

#include "platform/backend/backend_transport.h"
#include "platform/backend/rest_query.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class BackendSession;

// BackendClient's calls on data, signed by the session: tables (/rest/v1), remote procedures (/rest/v1/rpc) and edge
// functions (/functions/v1). Internal to the backend client; its header says what each call promises.
class BackendDataCalls
{
public:
    BackendDataCalls(BackendTransport &transport, BackendSession &session);

    QCoro::Task<QJsonArray> select(RestQuery query);
    // Fetches every matching row page by page; it orders by created_at and id when the query has
    // no order of its own.
    QCoro::Task<QJsonArray> selectAll(RestQuery query);
    // Gives nullopt for no rows and throws BackendError for more than one.
    QCoro::Task<std::optional<QJsonObject>> maybeSingle(RestQuery query);
    QCoro::Task<QJsonObject> single(RestQuery query);
    QCoro::Task<QJsonArray> insert(RestQuery target, QJsonValue rows);
    QCoro::Task<QJsonArray> upsert(RestQuery target, QJsonValue rows, QStringList onConflict);
    QCoro::Task<QJsonArray> update(RestQuery target, QJsonObject values);
    QCoro::Task<QJsonArray> deleteRows(RestQuery target);

    QCoro::Task<QJsonValue> rpc(QString name, QJsonObject parameters, std::optional<std::chrono::milliseconds> limit);
    // Gives the successful answer's body unparsed; a failed status throws BackendError.
    QCoro::Task<QByteArray> rpcRaw(QString name, QJsonObject parameters,
                                   std::optional<std::chrono::milliseconds> limit);

    QCoro::Task<QJsonValue> invokeFunction(QString name, QJsonObject body,
                                           std::optional<std::chrono::milliseconds> limit);

private:
    struct TablePage {
        QJsonArray rows;
        // Set only when the Content-Range header ends in a number.
        std::optional<qsizetype> total; // when the answer gave the whole count
    };
    // Throws BackendError when the answer's status is not a success.
    QCoro::Task<TablePage> sendTablePage(QByteArray verb, RestQuery query, QByteArray body, QByteArray prefer);
    QCoro::Task<QJsonArray> sendTable(QByteArray verb, RestQuery query, QByteArray body, QByteArray prefer);

    // Both references must outlive this object.
    BackendTransport &m_transport;
    BackendSession &m_session;
};
