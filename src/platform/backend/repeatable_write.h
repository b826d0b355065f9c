#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>

class BackendClient;

// Writes that carry a request id. The backend carries each id out once and answers a repeat with the first call's
// result, so such a write may be sent again whenever its answer was lost.
namespace RepeatableWrite {

// A new request id (uuid text).
QString newRequestId();

// The procedure call, sent again with the same parameters (so the same request id) when the connection broke or
// the answer ran out of time: the server may have carried the first out. Throws the last failure when the repeats
// fail too, and any refusal at once.
QCoro::Task<QJsonValue> rpc(BackendClient &backend, QString name, QJsonObject parameters);

// A broken connection or a time-out: the write may or may not have reached the server, so only a read tells.
bool isTransportFailure(const std::exception &error);

} // namespace RepeatableWrite

// The screen's sentence and what went wrong, in words a teacher reads: the backend's own text when it is Arabic
// (the procedures word their refusals for the user), otherwise a plain Arabic account of the kind of failure,
// never a database's English message.
QString backendFailureText(const QString &sentence, const std::exception &error);
