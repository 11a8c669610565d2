#pragma once
#include "data/AppError.h"
#include <QString>
#include <functional>

// Byte-for-byte file copy in 64 KiB chunks through one buffer, with 64-bit sizes.
// The destination is written under a temporary name in its own folder and takes
// its final name only once complete, so a failed copy leaves any file of that name
// as it was.
class FileCopier {
public:
    static constexpr qint64 ChunkSize = 65536;

    // Called after each chunk with the bytes copied so far and the source's size.
    using Progress = std::function<void(qint64 copied, qint64 total)>;
    // Called with the complete temporary copy before it replaces the destination;
    // throwing AppError abandons the copy.
    using Verify = std::function<void(const QString& temporaryPath)>;

    // Throws AppError. The source is opened first, so a source that cannot be read
    // fails before the destination's folder is touched. A destination that is the
    // source itself is refused as a file in use.
    static void copy(const QString& source, const QString& destination, const Progress& progress = {},
                     const Verify& verify = {});
};
