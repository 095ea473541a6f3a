#pragma once

// SHA-256 (FIPS 180-4), for the fingerprint of a test file: two versions of a test are told
// apart by it, so it must be the standard digest that any tool (sha256sum) gives. The digest
// is computed by the system's nettle library (sha256_nettle.cpp) or, on a target without it,
// by the portable code in sha256_portable.cpp; results/CMakeLists.txt chooses.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zor {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void add(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    std::array<std::uint8_t, 32> finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace zor
