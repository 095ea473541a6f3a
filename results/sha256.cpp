/*
 * Hashes the bytes in one go and spells the 32-byte digest in hex, high half of each byte first,
 * so 0xa7 becomes "a7".
 */
#include "results/sha256.h"

namespace zor {

std::string sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.add(bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : hash.finish()) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace zor
