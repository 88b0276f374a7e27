#include "platform/file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace velmora {
namespace {

constexpr mode_t ownerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t ownerReadOnly = S_IRUSR;
constexpr mode_t ownerOnlyFolder = S_IRWXU;

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return content;
}

void setFileAttributesNormal(const std::filesystem::path& path) {
    ::chmod(path.c_str(), ownerReadWrite);
}

void setFileAttributesReadOnly(const std::filesystem::path& path) {
    ::chmod(path.c_str(), ownerReadOnly);
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerReadWrite);
    if (descriptor < 0) {
        return false;
    }
    // An existing file keeps its old bits through open(); it must not stay readable by others.
    const bool written = ::fchmod(descriptor, ownerReadWrite) == 0 && writeAll(descriptor, bytes);
    const bool closed = ::close(descriptor) == 0;
    return written && closed;
}

bool makeOwnerOnlyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error)) {
        return !folder.empty();
    }
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), ownerOnlyFolder) == 0) {
            // The umask may only take bits away, but an unusual one could leave the folder
            // unusable to its owner; set the bits as meant.
            ::chmod(made.c_str(), ownerOnlyFolder);
        }
    }
    return std::filesystem::is_directory(folder, error);
}

bool saveReadOnlyFile(const std::filesystem::path& path, std::string_view bytes) {
    setFileAttributesNormal(path);
    const bool written = writeWholeFile(path, bytes);
    setFileAttributesReadOnly(path);
    return written;
}

} // namespace velmora
