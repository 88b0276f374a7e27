// The encryption and the owner-only files that keep the member's saved login.
#include "platform/file_attributes.h"
#include "platform/saved_file_crypto.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace velmora {
namespace {

// This key encrypts and decrypts throughout. The check at 267 shows that a key differing only in
// its last character decrypts nothing.
constexpr std::string_view key = "Qelvarn";

TEST(SavedFileCrypto, DecryptsWhatItEncryptedAndHidesThePlainText) {
    const std::string plain = "user*secret%2A";
    const std::string file = encryptSavedFile(plain, key);
    ASSERT_FALSE(file.empty());
    // This only proves the word "secret" does not appear as plain text in the output.
    EXPECT_EQ(file.find("secret"), std::string::npos);
    EXPECT_EQ(decryptSavedFile(file, key), plain);
    // A fresh salt and nonce each time: the same content never gives the same file.
    EXPECT_NE(encryptSavedFile(plain, key), file);
    // Empty plain text round-trips to an empty string, which is also what every failed decryption
    // returns.
    EXPECT_EQ(decryptSavedFile(encryptSavedFile("", key), key), "");
}

TEST(SavedFileCrypto, AnyChangedByteOrAnotherKeyYieldsNothing) {
    const std::string file = encryptSavedFile("user*secret", key);
    EXPECT_EQ(decryptSavedFile(file, "Qelvarm"), "");
    // One byte in each part: magic, version, salt, nonce, ciphertext, tag.
    for (const std::size_t i : {std::size_t{0}, std::size_t{4}, std::size_t{5}, std::size_t{21},
                                std::size_t{33}, file.size() - 1}) {
        std::string changed = file;
        // The XOR with 0x01 flips the lowest bit, so the chosen byte always differs. The offsets
        // imply a 4-byte magic, a 1-byte version, a 16-byte salt from 5 and a 12-byte nonce from
        // 21.
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_EQ(decryptSavedFile(changed, key), "") << "byte " << i;
    }
    // A file one byte shorter or one byte longer is also rejected.
    EXPECT_EQ(decryptSavedFile(file.substr(0, file.size() - 1), key), "");
    EXPECT_EQ(decryptSavedFile(file + "x", key), "");
    EXPECT_EQ(decryptSavedFile("", key), "");
    EXPECT_EQ(decryptSavedFile("user*secret", key), "");
}

// Each test gets its own folder from mkdtemp. TearDown gives f.dll full owner rights back before
// removing the tree, and it swallows errors, for example when the file was never made.
class OwnerOnlyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder / "f.dll", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    mode_t modeOf(const std::filesystem::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // The 07777 mask drops the file-type bits, so a regular file compares as a plain mode such
        // as 0400.
        return status.st_mode & 07777;
    }
    std::filesystem::path folder;
};

TEST_F(OwnerOnlyFiles, SavedFilesEndReadOnlyForTheOwnerAndCanBeRewritten) {
    const auto path = folder / "f.dll";
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(readWholeFile(path));
    // The 11-character constructor keeps the embedded NUL, so the read at 308 shows that the round
    // trip works on bytes.
    ASSERT_TRUE(saveReadOnlyFile(path, std::string("first\0bytes", 11)));
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(modeOf(path), 0400u);
    EXPECT_EQ(readWholeFile(path), std::string("first\0bytes", 11));
    // Rewriting a file that is already 0400 succeeds and leaves it 0400.
    ASSERT_TRUE(saveReadOnlyFile(path, "2nd"));
    EXPECT_EQ(readWholeFile(path), "2nd");
    EXPECT_EQ(modeOf(path), 0400u);
}

TEST_F(OwnerOnlyFiles, AFileOthersCouldReadIsNarrowedToTheOwner) {
    const auto path = folder / "f.dll";
    ASSERT_TRUE(writeWholeFile(path, "old"));
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(writeWholeFile(path, "new"));
    // After the 0644 widening, writeWholeFile narrows the file to 0600, which keeps the owner's
    // write bit, unlike saveReadOnlyFile.
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(OwnerOnlyFiles, AWriteIntoAMissingFolderFailsQuietly) {
    // A missing parent folder makes the save return false instead of throwing.
    EXPECT_FALSE(saveReadOnlyFile(folder / "missing" / "f.dll", "x"));
}

} // namespace
} // namespace velmora
