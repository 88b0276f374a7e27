#include "platform/file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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

// Written beside the file and renamed over it once every byte is on the disk, so a full disk
// or a failing write leaves the earlier file whole. errno tells why it failed.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::string temporary = path.string() + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    // mkstemp makes the file 0600 whatever the umask; kept explicit, the file is the owner's.
    const bool written = ::fchmod(descriptor, ownerReadWrite) == 0 && writeAll(descriptor, bytes) &&
                         ::fsync(descriptor) == 0;
    const int writeError = errno;
    const bool closed = ::close(descriptor) == 0;
    if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    const int failure = written && closed ? errno : (written ? EIO : writeError);
    ::unlink(temporary.c_str());
    errno = failure;
    return false;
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
    const int writeError = errno;
    setFileAttributesReadOnly(path);
    errno = writeError;
    return written;
}

} // namespace velmora
