/*
 * Hashes a file with SHA-256 in fixed-size chunks on the calling thread and yields to the event
 * loop after each chunk. A 3 MiB file read with the default 1 MiB chunk takes three reads and
 * three yields, and a fourth read returning 0 ends the loop.
 */
#include "features/updates/data/file_sha256.h"

#include "platform/crypto/sha256.h"
#include "platform/errors/app_error.h"
#include "platform/text/isolated_text.h"

#include <QCoroTimer>
#include <QFile>

#include <chrono>

using namespace Qt::StringLiterals;

namespace FileSha256 {

QCoro::Task<QByteArray> ofFile(QString path, qint64 chunkBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(withPathLine(u"تعذر قراءة الملف:"_s, path, file.errorString()));
    Sha256 hash;
    // One buffer serves every read; only the first read bytes of it are hashed each time.
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    while (true) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            throw AppError(withPathLine(u"تعذر قراءة الملف:"_s, path, file.errorString()));
        if (read == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), read));
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return hash.result();
}

} // namespace FileSha256
