/*
 * Maps errno values and SQLite result codes onto the few WriteFailure causes, and each cause onto
 * the phrase shown to the member. Any value not listed becomes other.
 */
#include "platform/write_failure.h"

#include <sqlite3.h>

#include <cerrno>

namespace velmora {

WriteFailure writeFailureOfErrno(int error) {
    switch (error) {
    case 0:
        return WriteFailure::none;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteFailure::diskFull;
    case EIO:
        return WriteFailure::ioError;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::readOnly;
    default:
        return WriteFailure::other;
    }
}

WriteFailure writeFailureOfSqlite(int code) {
    // Masking keeps the primary code in the low byte, so an extended code such as
    // SQLITE_IOERR_WRITE reads as SQLITE_IOERR.
    switch (code & 0xff) {
    // DONE and ROW are step results that mean the statement ran; they are not failures.
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return WriteFailure::none;
    case SQLITE_FULL:
        return WriteFailure::diskFull;
    case SQLITE_IOERR:
        return WriteFailure::ioError;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return WriteFailure::readOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return WriteFailure::damaged;
    default:
        return WriteFailure::other;
    }
}

std::string writeFailureReason(WriteFailure failure) {
    switch (failure) {
    case WriteFailure::diskFull:
        return "磁盘空间不足";
    case WriteFailure::ioError:
        return "磁盘读写出错";
    case WriteFailure::readOnly:
        return "文件夹不可写入";
    case WriteFailure::damaged:
        return "数据文件已损坏";
    // none and other both fall through to the generic phrase below.
    case WriteFailure::none:
    case WriteFailure::other:
        break;
    }
    return "文件无法写入";
}

} // namespace velmora
