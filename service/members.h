#pragma once
// Member accounts and the check of a member's password.
#include "service/database.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::service {

struct Member {
    std::int64_t id = 0;
    std::string account;
    std::string passwordHash;
    std::string payoutAccounts;
};

std::optional<Member> findMember(Connection& connection, std::string_view account);
// Throws DatabaseError when the account exists already.
std::int64_t addMember(Connection& connection, std::string_view account, std::string_view password);
void setPassword(Connection& connection, std::int64_t memberId, std::string_view password);

// Checks account and password. Each success is remembered under a keyed digest of the pair
// (never the password itself) together with the stored hash it matched, so the verification
// every few seconds and the lottery requests of a logged-in member do not rerun PBKDF2; a
// password change alters the stored hash and so retires the remembered success.
class Authenticator {
public:
    Authenticator();
    std::optional<Member> authenticate(Connection& connection, std::string_view account,
                                       std::string_view password);

private:
    std::string digestOf(std::string_view account, std::string_view password) const;

    std::string key_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> verified_; // digest -> matched stored hash
};

} // namespace velmora::service
