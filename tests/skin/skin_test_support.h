#pragma once
// Shared by the skin tests: an application without any skin before each test, and ways to
// look at the engine file and at the engine loaded from it.
#include "skin/skin_engine_api.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <optional>

namespace velmora::testing {

// The sheet of skin 4 starts with this.
inline const QString skyBlueMarker = QStringLiteral("/* velmora-skin: Sky Blue */");

class UnskinnedApplication : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
};

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Which file is at a path and when it was last written: a rewrite changes one or both.
struct FileIdentity {
    ino_t inode = 0;
    long long modifiedNs = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

inline std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_ino,
                        status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

// What the engine loaded from the file at path has seen; nullopt when no library from that
// file is loaded in this process.
struct AttachRecord {
    int calls = 0;
    int lastLength = -1;
    int lastResult = 1;
};

inline std::optional<AttachRecord> loadedEngineRecord(const QString& path) {
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return std::nullopt;
    const auto query =
        reinterpret_cast<VelmoraSkinLastAttach>(::dlsym(handle, "velmoraSkinLastAttach"));
    if (query == nullptr)
        return std::nullopt;
    AttachRecord record;
    record.calls = query(&record.lastLength, &record.lastResult);
    return record;
}

} // namespace velmora::testing
