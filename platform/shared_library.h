#pragma once
// Loading a shared library into the process at run time, optionally only when its file has
// an expected SHA-256 digest. A loaded library stays loaded until the process ends: objects
// it created (styles, palettes, callbacks) may outlive any handle to it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// The SHA-256 digest of the file at path; nullopt when it cannot be read.
std::optional<Sha256Digest> sha256OfFile(const std::string& path);

// ".so" here; the name of the program's libraries is their base name and this suffix.
std::string_view sharedLibrarySuffix();

class SharedLibrary {
public:
    // The library at path; nullopt when it cannot be loaded.
    static std::optional<SharedLibrary> load(const std::string& path);

    // The library at path when its file's SHA-256 digest is expected; nullopt otherwise. The
    // check and the load open the path one after the other: meant for a folder that only its
    // owner writes (the program's own), not as a defence against that owner.
    static std::optional<SharedLibrary> loadIfDigestMatches(const std::string& path,
                                                            const Sha256Digest& expected);

    // The address of an exported symbol; null when the library has none of that name.
    void* symbol(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};

} // namespace velmora
