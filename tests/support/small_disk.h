#pragma once
// A small disk of its own for a test: a size-limited tmpfs mounted on a new temporary folder,
// which the test can fill to the last byte and free again, so "disk full" is the kernel's own
// ENOSPC in a real process. Mounting needs root (CI runs as root); where it cannot mount,
// unavailableReason() says why and the test skips visibly.
//
//   SmallDisk disk(16 << 20);
//   if (!disk.unavailableReason().empty()) GTEST_SKIP() << disk.unavailableReason();
//   ... put files under disk.path() ...
//   ASSERT_TRUE(disk.fill());   // every further write that needs space fails with ENOSPC
//   disk.release();             // the space is back
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-disk-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            m_reason = std::string("cannot create a folder to mount on: ") + std::strerror(errno);
            return;
        }
        m_path = pattern;
        m_options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, m_options.c_str()) !=
            0) {
            m_reason =
                "cannot mount a small tmpfs (needs root): " + std::string(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) {
            // Lazy: a process the test killed may still be letting go of its files.
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& unavailableReason() const { return m_reason; }
    const std::filesystem::path& path() const { return m_path; }

    // Takes every free block with a filler file; true once a write was refused with ENOSPC.
    bool fill() {
        const int file =
            ::open(fillerPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (file < 0) {
            return false;
        }
        bool full = false;
        const std::vector<char> block(64 * 1024, 'x');
        for (std::size_t size = block.size(); size > 0 && !full; size /= 2) {
            while (true) {
                const ssize_t written = ::write(file, block.data(), size);
                if (written < 0) {
                    full = errno == ENOSPC && size == 1;
                    break;
                }
            }
        }
        ::close(file);
        return full;
    }

    // Remounts the disk read-only (a data folder nobody may write to, for root as well) or
    // writable again; refused (false) while a file on it is open for writing.
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV |
                                    (readOnly ? static_cast<unsigned long>(MS_RDONLY) : 0UL);
        return ::mount(nullptr, m_path.c_str(), nullptr, flags, m_options.c_str()) == 0;
    }

    // Gives the space the filler took back.
    void release() {
        std::error_code ignored;
        std::filesystem::remove(fillerPath(), ignored);
    }

private:
    std::filesystem::path fillerPath() const { return m_path / "filler"; }

    std::filesystem::path m_path;
    std::string m_reason;
    std::string m_options;
    bool m_mounted = false;
};

} // namespace velmora::testing
