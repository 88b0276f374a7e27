/*
 * Encrypts and decrypts the saved-credentials file with AES-256-GCM through OpenSSL's EVP calls.
 * Both directions derive the key from the password and the file's salt with deriveKey, then
 * startCipher loads the key and nonce and authenticates the whole header before any body bytes
 * pass. Encryption draws a fresh random salt and nonce for each save. Decryption checks the magic
 * and version first and sets the expected tag before finishing, so a wrong password or a changed
 * byte fails at the final step. The derived key lives in a ScopedKey and is wiped on every return
 * path.
 */
#include "platform/saved_file_crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace velmora {
namespace {

constexpr std::string_view magic = "VLMC";
constexpr unsigned char formatVersion = 1;
constexpr std::size_t saltSize = 16;
constexpr std::size_t nonceSize = 12;
constexpr std::size_t tagSize = 16;
constexpr std::size_t keySize = 32;
// 4 + 1 + 16 + 12 = 33 bytes; the nonce is the last 12 of them.
constexpr std::size_t headerSize = magic.size() + 1 + saltSize + nonceSize;
// The key setting is a short word, so the derivation is made deliberately slow.
constexpr int pbkdf2Iterations = 100000;

using Key = std::array<unsigned char, keySize>;

// Lets unique_ptr free the cipher context on every exit, the early returns included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Wipes the derived key however the function that holds it ends.
struct ScopedKey {
    Key bytes{};
    ~ScopedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

const unsigned char* asBytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Fills the 32-byte key in place; false when OpenSSL's PBKDF2 fails.
bool deriveKey(std::string_view password, std::string_view salt, Key& key) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), asBytes(salt),
                             static_cast<int>(salt.size()), pbkdf2Iterations, EVP_sha256(),
                             static_cast<int>(key.size()), key.data()) == 1;
}

// Sets up AES-256-GCM with the key and nonce and feeds the header as additional data.
CipherContext startCipher(bool encrypt, const Key& key, std::string_view header) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        return nullptr;
    }
    // The nonce starts at offset 21 (33 - 12) of the header.
    const std::string_view nonce = header.substr(headerSize - nonceSize, nonceSize);
    auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    int ignored = 0;
    // Initialises twice: the first call picks the cipher so that the nonce length can be set to
    // 12, and the second supplies the key and nonce. The update with a null output then feeds the
    // header as additional authenticated data.
    const bool ready = init(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                       EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN,
                                           static_cast<int>(nonceSize), nullptr) == 1 &&
                       init(context.get(), nullptr, nullptr, key.data(), asBytes(nonce)) == 1 &&
                       (encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate)(
                           context.get(), nullptr, &ignored, asBytes(header),
                           static_cast<int>(header.size())) == 1;
    // Any failed step frees the context and returns null.
    return ready ? std::move(context) : nullptr;
}

} // namespace

std::string encryptSavedFile(std::string_view plain, std::string_view password) {
    std::string file(magic);
    file += static_cast<char>(formatVersion);
    // Salt and nonce come from one random call, so both are new for every save.
    std::string saltAndNonce(saltSize + nonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(saltAndNonce.data()),
                   static_cast<int>(saltAndNonce.size())) != 1) {
        return {};
    }
    file += saltAndNonce;
    ScopedKey key;
    // The salt is read back from the header just built, at offset 5.
    if (!deriveKey(password, std::string_view(file).substr(magic.size() + 1, saltSize),
                   key.bytes)) {
        return {};
    }
    CipherContext context = startCipher(true, key.bytes, file);
    if (!context) {
        return {};
    }
    // GCM adds no padding, so the ciphertext is as long as the plain text; tagSize extra bytes
    // make room for the tag right after it.
    std::string body(plain.size() + tagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(body.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptUpdate(context.get(), out, &written, asBytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                            out + written + finalWritten) != 1) {
        return {};
    }
    // Trims to the bytes actually written plus the tag: for example, 100 plain bytes give 116 here
    // and a 149-byte file.
    body.resize(static_cast<std::size_t>(written + finalWritten) + tagSize);
    return file + body;
}

std::string decryptSavedFile(std::string_view file, std::string_view password) {
    // Anything shorter than 49 bytes (33 of header plus 16 of tag) cannot be a file, not even one
    // with empty contents.
    if (file.size() < headerSize + tagSize || file.substr(0, magic.size()) != magic ||
        static_cast<unsigned char>(file[magic.size()]) != formatVersion) {
        return {};
    }
    const std::string_view header = file.substr(0, headerSize);
    // Whatever lies between header and tag; empty when the plain text was empty.
    const std::string_view cipherText = file.substr(headerSize, file.size() - headerSize - tagSize);
    // Copied because EVP_CIPHER_CTX_ctrl takes a non-const pointer to the tag.
    std::string tag(file.substr(file.size() - tagSize));
    ScopedKey key;
    if (!deriveKey(password, header.substr(magic.size() + 1, saltSize), key.bytes)) {
        return {};
    }
    CipherContext context = startCipher(false, key.bytes, header);
    if (!context) {
        return {};
    }
    // Sized with room to spare; the resize at the end keeps only the decrypted bytes.
    std::string plain(cipherText.size() + tagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int finalWritten = 0;
    // The tag must be set before EVP_DecryptFinal_ex, which is where a mismatch fails.
    if (EVP_DecryptUpdate(context.get(), out, &written, asBytes(cipherText),
                          static_cast<int>(cipherText.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // Bytes that failed authentication are wiped before they are thrown away.
        OPENSSL_cleanse(plain.data(), plain.size());
        return {};
    }
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    return plain;
}

} // namespace velmora
