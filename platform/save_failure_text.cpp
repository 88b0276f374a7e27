/*
 * Turns a write failure into the member's sentence, and maps Qt's file errors onto the program's
 * WriteFailure causes.
 */
#include "platform/save_failure_text.h"

#include <QFileDevice>

namespace velmora {

QString notSavedSentence(WriteFailure failure, const QString& notDone) {
    // Joins the cause, a full-width comma, the undone part and a full-width full stop.
    return QString::fromStdString(writeFailureReason(failure)) + QStringLiteral("，") + notDone +
           QStringLiteral("。");
}

WriteFailure writeFailureOfFile(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::NoError:
        return WriteFailure::none;
    case QFileDevice::ResourceError: // Qt's name for ENOSPC on a write
        return WriteFailure::diskFull;
    case QFileDevice::WriteError:
        return WriteFailure::ioError;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return WriteFailure::readOnly;
    // Every other Qt error, such as a failed rename or copy, is reported as other.
    default:
        return WriteFailure::other;
    }
}

} // namespace velmora
