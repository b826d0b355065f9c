#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <stdexcept>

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

// Every answer to a write was lost and so was the read of whether it was carried out: it may have been. Sending it
// again with the same request id is safe.
class OutcomeUnknown : public std::runtime_error
{
public:
    OutcomeUnknown();
};
bool isOutcomeUnknown(const std::exception &error);

// rpc() of a procedure that records its request id (parameters' "p_request_id"), and when every answer was lost,
// the server's record of that id: what the first call answered when it was carried out, the transport failure when
// it was not, OutcomeUnknown when that read failed too. The record is read by `readBack`, called with the request
// id alone, which answers {"result": …} or true when the write was carried out, nothing or false when it was not.
QCoro::Task<QJsonValue> rpcOrReadBack(BackendClient &backend, QString name, QJsonObject parameters,
                                      QString readBack = QStringLiteral("find_my_client_write"));

// The text a creation answered: the answer itself, or its `key` when the answer is the record a repeat or a
// read-back gives ({"id": …}).
QString answeredText(const QJsonValue &answer, const QString &key);

} // namespace RepeatableWrite

// The screen's sentence and what went wrong, in words a teacher reads: the backend's own text when it is Arabic
// (the procedures word their refusals for the user), otherwise a plain Arabic account of the kind of failure,
// never a database's English message.
QString backendFailureText(const QString &sentence, const std::exception &error);

// Why the backend refused, read from the status of its answer alone.
QString backendStatusText(int status);

// The backend lacks the part a request asked for: its table or procedure is not found.
bool isMissingPart(const std::exception &error);

// A read's failure where a section asks the administrator to set up a part of the backend: that sentence only when
// the backend lacks the part (its table or procedure is not found); any other failure, a cut link first of all, is
// the lead with its cause as backendFailureText words it.
QString readFailureText(const QString &lead, const QString &missingPartText, const std::exception &error);
