#pragma once
// The member's sentence for a save that did not happen: the cause, then what was not saved,
// "磁盘空间不足，彩票未保存。", so nothing reads as saved that was not.
#include "platform/write_failure.h"

#include <QString>

class QFileDevice;

namespace velmora {

// `notDone`: what did not happen, e.g. "彩票未保存".
QString notSavedSentence(WriteFailure failure, const QString& notDone);

// Why a file written through Qt (QSaveFile, QFile) failed.
WriteFailure writeFailureOfFile(const QFileDevice& file);

} // namespace velmora
