#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace FileSha256 {

// One read and hash stays well within a frame (a 16 ms budget) on the machines the program runs on.
inline constexpr qint64 defaultChunkBytes = 1024 * 1024;

// The SHA-256 digest (raw bytes) of a file, read in chunks on this thread with a turn of the event loop between
// them, so that verifying a large package never freezes the window. Throws AppError when the file cannot be read.
QCoro::Task<QByteArray> ofFile(QString path, qint64 chunkBytes = defaultChunkBytes);

} // namespace FileSha256
