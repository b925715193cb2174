#pragma once
// E-mail addresses, passwords, tokens and user ids: the checks and the cryptography of the
// accounts. Passwords are hashed with Argon2id; tokens are 256 random bits that are stored
// only as their SHA-256.
#include "engine/base/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vl {

// Trims surrounding white space, lower-cases the domain and checks the shape.
Result<std::string> normaliseEmail(std::string_view email);
// The reason a new password is refused, or nothing.
std::optional<std::string> passwordError(std::string_view password);

struct PasswordCost {
    unsigned long long ops;
    std::size_t memoryBytes;
    static PasswordCost interactive(); // the production setting
    static PasswordCost minimal();     // for tests only: fast and weak
};

Result<std::string> hashPassword(std::string_view password, PasswordCost cost);
bool verifyPassword(const std::string& hash, std::string_view password);

std::string randomToken(); // 64 hex digits
std::string randomUid();   // 32 hex digits
std::string tokenHash(std::string_view token);
// Constant-time comparison of two equally long texts (false when the lengths differ).
bool sameSecret(std::string_view a, std::string_view b);

} // namespace vl
