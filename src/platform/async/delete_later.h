#pragma once

#include <QObject>

#include <memory>

// Releases a QObject from the event loop. QCoro resumes an awaiting coroutine from inside the object's own signal
// (QNetworkReply::finished(), a keychain job's finished()), where deleting the sender directly is not allowed.
struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <typename T>
using DeleteLaterPointer = std::unique_ptr<T, DeleteLater>;
