/*
 * Reads and writes member rows and checks passwords. authenticate looks the account up and runs
 * the slow password verification against the stored hash, or against a fixed decoy hash when the
 * account is unknown. Successes are remembered in a mutex-guarded map keyed by an HMAC of account
 * and password, under a key drawn at construction. A remembered success counts only while the
 * member's stored hash is still the one it matched.
 */
#include "service/members.h"

#include "service/password_hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace velmora::service {

std::optional<Member> findMember(Connection& connection, std::string_view account) {
    auto query = connection.prepare(
        "SELECT id, account, password_hash, payout_accounts FROM members WHERE account = ?1");
    query.bind(1, account);
    if (!query.step()) {
        return std::nullopt;
    }
    return Member{query.integer(0), query.text(1), query.text(2), query.text(3)};
}

std::int64_t addMember(Connection& connection, std::string_view account,
                       std::string_view password) {
    auto insert = connection.prepare(
        "INSERT INTO members (account, password_hash) VALUES (?1, ?2) RETURNING id");
    insert.bind(1, account).bind(2, hashPassword(password));
    if (!insert.step()) {
        throw DatabaseError("the new member " + std::string(account) + " has no id");
    }
    const std::int64_t id = insert.integer(0);
    insert.run();
    return id;
}

void setPassword(Connection& connection, std::int64_t memberId, std::string_view password) {
    auto update = connection.prepare("UPDATE members SET password_hash = ?1 WHERE id = ?2");
    update.bind(1, hashPassword(password)).bind(2, memberId).run();
}

namespace {
constexpr std::size_t maxRemembered = 10'000;
// Compared against when the account does not exist, so an unknown account costs the same time.
const std::string& decoyHash() {
    static const std::string hash = hashPassword("decoy");
    return hash;
}
} // namespace

// A fresh random 32-byte key per Authenticator, so remembered digests mean nothing outside this
// object and none survive a restart.
Authenticator::Authenticator() : key_(32, '\0') {
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key_.data()), static_cast<int>(key_.size())) !=
        1) {
        throw std::runtime_error("no random bytes for the authenticator key");
    }
}

std::string Authenticator::digestOf(std::string_view account, std::string_view password) const {
    std::string message;
    message.reserve(account.size() + password.size() + 1);
    // The NUL between the parts keeps pairs such as ("ab","c") and ("a","bc") from forming the
    // same message.
    message.append(account).push_back('\0');
    message.append(password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::optional<Member> Authenticator::authenticate(Connection& connection, std::string_view account,
                                                  std::string_view password) {
    auto member = findMember(connection, account);
    if (!member) {
        // The result is ignored; the call only spends the time a real check would.
        verifyPassword(password, decoyHash());
        return std::nullopt;
    }
    const std::string digest = digestOf(account, password);
    {
        // The lock is dropped before verifyPassword so that one slow verification does not hold up
        // other requests.
        const std::lock_guard lock(mutex_);
        const auto known = verified_.find(digest);
        if (known != verified_.end() && known->second == member->passwordHash) {
            return member;
        }
    }
    if (!verifyPassword(password, member->passwordHash)) {
        return std::nullopt;
    }
    const std::lock_guard lock(mutex_);
    // At 10000 entries the whole map is dropped rather than one entry evicted, bounding memory;
    // later logins simply verify again.
    if (verified_.size() >= maxRemembered) {
        verified_.clear();
    }
    verified_[digest] = member->passwordHash;
    return member;
}

} // namespace velmora::service
