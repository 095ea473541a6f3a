#include "results/sha256.h"

// The digest from the system's nettle library (Debian: nettle-dev, libnettle8).

#include <nettle/sha2.h>

namespace zor {

struct Sha256::State {
    sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    sha256_init(&state_->context);
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::add(std::string_view bytes) {
    if (bytes.empty()) return;  // its data may be null, which nettle's copy must not get
    sha256_update(&state_->context, bytes.size(),
                  reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::array<std::uint8_t, 32> Sha256::finish() {
    static_assert(SHA256_DIGEST_SIZE == 32);
    std::array<std::uint8_t, 32> digest;
    sha256_digest(&state_->context, digest.size(), digest.data());
    return digest;
}

}  // namespace zor
