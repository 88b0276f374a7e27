/*
 * Each file SQLite opens through the shim is a ShimFile header followed, in the same allocation,
 * by the default VFS's own file object. The I/O methods forward to that inner file, except fetch
 * and unfetch, which answer locally; write and sync first consult the owning object's countdowns.
 * Those countdowns and the failure tally are shared by every file opened through the shim. The
 * object must outlive each connection that opened files through it, since every ShimFile points
 * back to it.
 */
#pragma once
// A SQLite VFS for tests that fails writes or syncs at a chosen point, as SQLite's own test
// harness does: a thin shim over the default VFS, made the process's default while it lives,
// so the program's own code opens its files through it unchanged.
//
//   FailingSqliteVfs vfs;                  // before the store opens its file
//   vfs.failWrites(1, SQLITE_FULL);        // the next write and every later one fail
//   ... the store's change fails as it would on a full disk ...
//   vfs.heal();
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace velmora::testing {

class FailingSqliteVfs {
public:
    FailingSqliteVfs() {
        sqlite3_initialize();
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "velmora-failing";
        // SQLite allocates this many bytes per file, so the shim header and the default VFS's file
        // object both fit, the latter placed right after the header by open().
        m_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + m_real->szOsFile;
        // The static open() has no other way to reach this object than through the VFS it is
        // handed.
        m_vfs.pAppData = this;
        m_vfs.xOpen = &open;
        // The second argument makes the shim the default, so connections that name no VFS open
        // their files through it.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FailingSqliteVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        // Registering the saved VFS with the same flag makes it the default again for files opened
        // after this.
        sqlite3_vfs_register(m_real, 1);
    }
    FailingSqliteVfs(const FailingSqliteVfs&) = delete;
    FailingSqliteVfs& operator=(const FailingSqliteVfs&) = delete;

    // The `nth` write from now (1: the next) and every later one fail with `code`.
    void failWrites(int nth, int code = SQLITE_IOERR_WRITE) {
        m_writeCode = code;
        // With nth 3 the count starts at 2; writeFails() sees 2, then 1, and lets both writes
        // through, then sees 0 and fails the third and every later one.
        m_writesLeft = nth - 1;
        // The flag is stored last, so a write on another thread that sees it set also sees the new
        // code and count.
        m_failWrites = true;
    }
    // The same for syncs (fsync, fdatasync).
    void failSyncs(int nth, int code = SQLITE_IOERR_FSYNC) {
        m_syncCode = code;
        m_syncsLeft = nth - 1;
        m_failSyncs = true;
    }
    // Codes, countdowns and the failure tally stay as they are; the tally keeps counting across
    // heal().
    void heal() { m_failWrites = m_failSyncs = false; }
    // Every write and sync the shim has failed since construction.
    int failures() const { return m_failures; }

private:
    struct ShimFile {
        sqlite3_file base;
        FailingSqliteVfs* owner;
        sqlite3_file* real;
    };

    static ShimFile* shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }
    static sqlite3_file* real(sqlite3_file* file) { return shim(file)->real; }

    // The comparison uses the value before the decrement, and the counter keeps going below zero
    // while failures last; the comma expression counts a failure only when the write fails. When
    // the flag is off, the counter is not touched.
    bool writeFails() { return m_failWrites && m_writesLeft-- <= 0 && (++m_failures, true); }
    bool syncFails() { return m_failSyncs && m_syncsLeft-- <= 0 && (++m_failures, true); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FailingSqliteVfs*>(vfs->pAppData);
        ShimFile* wrapper = shim(file);
        wrapper->owner = self;
        // The default VFS's file object occupies the bytes that szOsFile reserved past the header.
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        const int result = self->m_real->xOpen(self->m_real, name, wrapper->real, flags, outFlags);
        // A null pMethods tells SQLite that the file never opened, so SQLite calls none of its
        // methods, close included; the shim mirrors what the default VFS left.
        wrapper->base.pMethods = wrapper->real->pMethods ? &methods : nullptr;
        return result;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (shim(f)->owner->writeFails()) {
            return shim(f)->owner->m_writeCode;
        }
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (shim(f)->owner->syncFails()) {
            return shim(f)->owner->m_syncCode;
        }
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xUnlock(real(f), level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }
    // No memory-mapped reads: every page goes through read() above.
    static int fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Version 3 lets SQLite call the shared-memory methods and fetch/unfetch; the entries must
    // stay in the field order of sqlite3_io_methods.
    static constexpr sqlite3_io_methods methods = {3,
                                                   &close,
                                                   &read,
                                                   &write,
                                                   &truncate,
                                                   &sync,
                                                   &fileSize,
                                                   &lock,
                                                   &unlock,
                                                   &checkReservedLock,
                                                   &fileControl,
                                                   &sectorSize,
                                                   &deviceCharacteristics,
                                                   &shmMap,
                                                   &shmLock,
                                                   &shmBarrier,
                                                   &shmUnmap,
                                                   &fetch,
                                                   &unfetch};

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::atomic<bool> m_failWrites{false}, m_failSyncs{false};
    std::atomic<int> m_writesLeft{0}, m_syncsLeft{0}, m_failures{0};
    int m_writeCode = SQLITE_IOERR_WRITE, m_syncCode = SQLITE_IOERR_FSYNC;
};

} // namespace velmora::testing
