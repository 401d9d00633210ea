/*
 * Draws ids and tokens from libsodium's random generator and hashes bytes with BLAKE2b, starting
 * the library on first use so that callers need no set-up call.
 */
#include "server/tokens.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace dl::server {

namespace {

void EnsureSodium() {
    // The static runs sodium_init once, even with several threads arriving together; it returns 1
    // when the library was already started, so just a negative result is a failure.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium could not start");
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // One byte more than the digits, because sodium_bin2hex also writes a terminating NUL, which
    // pop_back then drops.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

template <std::size_t N>
std::string RandomHex() {
    EnsureSodium();
    std::array<unsigned char, N> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return Hex(bytes.data(), bytes.size());
}

}  // namespace

std::string NewPlayerId() { return "p" + RandomHex<12>(); }
std::string NewRunId() { return "r" + RandomHex<12>(); }

std::string NewToken() {
    EnsureSodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // The length macro counts the NUL: 32 bytes need 43 characters plus one, and the resize below
    // cuts the text back to 43.
    std::string text(
        sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    text.resize(text.find('\0'));
    return text;
}

std::string Digest(std::string_view bytes) {
    EnsureSodium();
    std::array<unsigned char, 32> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size(), nullptr, 0);
    return Hex(out.data(), out.size());
}

std::string HashToken(std::string_view token) { return Digest(token); }

}  // namespace dl::server
