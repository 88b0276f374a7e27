#pragma once
// Why a save did not happen, in words a member understands: the member is told what was not
// saved and why ("磁盘空间不足，彩票未保存。"), never only that it failed.
#include <string>

namespace velmora {

enum class WriteFailure {
    none,
    diskFull, // ENOSPC, SQLITE_FULL, a quota
    ioError,  // EIO, SQLITE_IOERR (a failed write or sync)
    readOnly, // EACCES, EPERM, EROFS, SQLITE_READONLY, SQLITE_CANTOPEN
    damaged,  // SQLITE_CORRUPT, SQLITE_NOTADB
    other,
};

WriteFailure writeFailureOfErrno(int error);
// Primary or extended SQLite result code.
WriteFailure writeFailureOfSqlite(int code);

// The cause as a short phrase in UTF-8: "磁盘空间不足", "磁盘读写出错", ...
std::string writeFailureReason(WriteFailure failure);

} // namespace velmora
