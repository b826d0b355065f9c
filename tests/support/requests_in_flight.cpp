/*
 * Works on the QNetworkReply children of a BackendClient: requestsRunning() counts the unfinished
 * ones, and abortRequestsInFlight() aborts them in rounds until none are left.
 */
#include "support/requests_in_flight.h"

#include "platform/backend/backend_client.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkReply>
#include <QPointer>

void abortRequestsInFlight(BackendClient &client)
{
    // A flow may answer a failed request with another one; a few rounds see those out too.
    for (int round = 0; round < 10; ++round) {
        // The reply is checked again before it is aborted, since an earlier abort's handlers may
        // delete it first.
        QList<QPointer<QNetworkReply>> running;
        for (QNetworkReply *reply : client.findChildren<QNetworkReply *>()) {
            if (!reply->isFinished())
                running.append(reply);
        }
        if (running.isEmpty())
            return;
        for (const QPointer<QNetworkReply> &reply : std::as_const(running)) {
            if (reply && !reply->isFinished())
                reply->abort();
        }
        // Delivers posted events so that requests started on the failure path exist before the
        // next round looks for them.
        QCoreApplication::sendPostedEvents();
    }
}

int requestsRunning(BackendClient &client)
{
    int running = 0;
    for (const QNetworkReply *reply : client.findChildren<QNetworkReply *>())
        running += reply->isFinished() ? 0 : 1;
    return running;
}
