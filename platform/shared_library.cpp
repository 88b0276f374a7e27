/*
 * Computes SHA-256 digests with OpenSSL's EVP calls, over a byte string or over a file read in 64
 * KiB chunks, and loads shared libraries with dlopen. loadIfDigestMatches hashes the file first
 * and only then calls load on the same path. Small RAII wrappers own the digest contexts and file
 * descriptors, so every early return releases them.
 */
#include "platform/shared_library.h"

#include <openssl/evp.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace velmora {

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

class FileDescriptor {
public:
    // Takes ownership of fd; a negative value means there is nothing to close.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Null when the context cannot be allocated or initialised.
DigestContext newSha256Context() {
    DigestContext context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        context.reset();
    return context;
}

std::optional<Sha256Digest> finish(EVP_MD_CTX* context) {
    Sha256Digest digest{};
    unsigned int size = 0;
    // Anything other than exactly 32 bytes counts as failure.
    if (EVP_DigestFinal_ex(context, digest.data(), &size) != 1 || size != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<Sha256Digest> sha256OfDescriptor(int fd) {
    DigestContext context = newSha256Context();
    if (!context)
        return std::nullopt;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other read error gives no digest.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        // Zero means end of file, so an empty file gives the digest of no bytes.
        if (count == 0)
            break;
        if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(count)) != 1)
            return std::nullopt;
    }
    return finish(context.get());
}

} // namespace

Sha256Digest sha256(std::string_view bytes) {
    DigestContext context = newSha256Context();
    std::optional<Sha256Digest> digest;
    if (context && EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) == 1)
        digest = finish(context.get());
    // On failure the result is a value-initialised digest rather than an error.
    return digest.value_or(Sha256Digest{});
}

std::optional<Sha256Digest> sha256OfFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of any child process started while it is open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    return sha256OfDescriptor(file.get());
}

std::string_view sharedLibrarySuffix() {
    return ".so";
}

std::optional<SharedLibrary> SharedLibrary::load(const std::string& path) {
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here rather than at its
    // first call; RTLD_LOCAL keeps this library's symbols from resolving other libraries'
    // references.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return std::nullopt;
    return SharedLibrary(handle);
}

std::optional<SharedLibrary> SharedLibrary::loadIfDigestMatches(const std::string& path,
                                                                const Sha256Digest& expected) {
    const std::optional<Sha256Digest> digest = sha256OfFile(path);
    // A file that cannot be read, or that hashes differently, is not loaded.
    if (!digest || *digest != expected)
        return std::nullopt;
    return load(path);
}

void* SharedLibrary::symbol(const char* name) const {
    return ::dlsym(m_handle, name);
}

} // namespace velmora
