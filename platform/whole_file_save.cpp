/*
 * Writes the bytes through QSaveFile, which writes a temporary file and renames it over the target
 * only on commit. Each failure path turns the file's error into a WriteFailure.
 */
#include "platform/whole_file_save.h"

#include "platform/save_failure_text.h"

#include <QSaveFile>

namespace velmora {

WriteFailure saveWholeFile(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return writeFailureOfFile(file);
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        const WriteFailure failure = writeFailureOfFile(file);
        file.cancelWriting();
        (void)file.commit(); // removes the temporary file; the earlier file is untouched
        // A failed write whose file error maps to none still reports other, so a failure never
        // reads as success.
        return failure == WriteFailure::none ? WriteFailure::other : failure;
    }
    if (!file.commit() || file.error() != QFileDevice::NoError) {
        const WriteFailure failure = writeFailureOfFile(file);
        return failure == WriteFailure::none ? WriteFailure::other : failure;
    }
    return WriteFailure::none;
}

} // namespace velmora
