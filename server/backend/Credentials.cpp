/*
 * Checks e-mail addresses and passwords, and wraps libsodium for password hashes, random tokens
 * and ids, and token digests. The functions share no state except libsodium's own set-up, which is
 * requested before each hash or random draw.
 */
#include "server/backend/Credentials.h"

#include "engine/cloud/DbPath.h"

#include <cctype>
#include <sodium.h>

namespace vl {

namespace {
std::string hex(const unsigned char* data, std::size_t n) {
    // sodium_bin2hex also writes a terminating zero, hence the extra byte that is dropped
    // afterwards: 16 bytes need 33 characters and return 32.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, n);
    out.pop_back();
    return out;
}

bool ensureSodium() {
    // sodium_init is idempotent and thread-safe; it returns 1 when already initialised.
    return sodium_init() >= 0;
}

// Bytes from 0x80 up belong to non-ASCII letters in UTF-8; normaliseEmail() has already checked
// that the encoding is valid.
bool isLabelChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c >= 0x80;
}

std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    // Skips continuation bytes, which have the form 10xxxxxx, so a two-byte letter counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

Result<std::string> normaliseEmail(std::string_view email) {
    const auto bad = Result<std::string>::failure("The email address is badly formatted.");
    while (!email.empty() && std::isspace(static_cast<unsigned char>(email.front())))
        email.remove_prefix(1);
    while (!email.empty() && std::isspace(static_cast<unsigned char>(email.back())))
        email.remove_suffix(1);
    if (email.empty()) return Result<std::string>::failure("The email address is missing.");
    // The limit is in bytes after trimming, not in characters.
    if (email.size() > 254 || !isValidUtf8(email)) return bad;
    auto at = email.find('@');
    if (at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return bad;
    std::string_view local = email.substr(0, at), domain = email.substr(at + 1);
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return bad;
    for (unsigned char c : local)
        if (c <= 0x20 || c == 0x7F || c == '(' || c == ')' || c == ',' || c == ':' || c == ';' || c == '<' ||
            c == '>' || c == '[' || c == ']' || c == '\\' || c == '"')
            return bad;
    // The domain: at least two labels of letters, digits and hyphens.
    std::size_t labels = 0, start = 0;
    // For "example.org" the first label is "example", then start becomes 8 and the second is
    // "org". An empty domain, a doubled dot or a dot at the end yields an empty label and is
    // refused.
    while (true) {
        auto dot = domain.find('.', start);
        auto label = domain.substr(start, dot == std::string_view::npos ? domain.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return bad;
        for (unsigned char c : label)
            if (!isLabelChar(c)) return bad;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (labels < 2) return bad;
    std::string out(local);
    out += '@';
    // Only the domain is folded, as the local part may be case-sensitive. Bytes from 0x80 up are
    // copied unchanged so that tolower cannot damage UTF-8.
    for (unsigned char c : domain)
        out += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    return out;
}

std::optional<std::string> passwordError(std::string_view password) {
    // The minimum counts characters and the maximum bytes: six two-byte letters make 12 bytes and
    // pass.
    if (codePoints(password) < 6) return std::string("The password must be at least 6 characters long.");
    if (password.size() > 1024) return std::string("The password must be at most 1024 bytes long.");
    return std::nullopt;
}

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimal() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Result<std::string> hashPassword(std::string_view password, PasswordCost cost) {
    if (!ensureSodium()) return Result<std::string>::failure("the crypto library cannot start");
    char out[crypto_pwhash_STRBYTES];
    // The resulting text holds the algorithm, a fresh salt and the costs. The same password
    // therefore gives a different text each time, and verifyPassword() needs no cost argument, so
    // older hashes still verify after the cost changes.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return Result<std::string>::failure("hashing the password ran out of memory");
    return std::string(out);
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    // An empty hash matches no password, not even an empty one.
    if (!ensureSodium() || hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomToken() {
    ensureSodium();
    unsigned char buf[32];
    randombytes_buf(buf, sizeof buf);
    return hex(buf, sizeof buf);
}

std::string randomUid() {
    ensureSodium();
    unsigned char buf[16];
    randombytes_buf(buf, sizeof buf);
    return hex(buf, sizeof buf);
}

// Unsalted, so the same token always gives the same digest and can be found by it. That suits long
// random tokens, not passwords, which go through hashPassword().
std::string tokenHash(std::string_view token) {
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    return hex(digest, sizeof digest);
}

bool sameSecret(std::string_view a, std::string_view b) {
    // sodium_memcmp takes a single length for both texts, so unequal sizes must be turned away
    // first.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace vl
