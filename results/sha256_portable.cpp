/*
 * Computes SHA-256 by hand behind the same Sha256 interface. add() feeds bytes through State::add,
 * which holds partial 64-byte blocks and hands each full one to State::block. finish() pads the
 * message and reads the digest from the eight hash words, so calls go as add() any number of
 * times, then finish() once.
 */
#include "results/sha256.h"

// SHA-256 in portable C++, for a target without the nettle library (a cross-build for
// Windows); the same digests, pinned by the tests.

#include <algorithm>
#include <cstring>

namespace zor {
namespace {

// One constant per round of block(), used in order of the round index i.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Every call here passes n from 2 to 25, so neither shift reaches 32 bits.
constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

struct Sha256::State {
    // The standard's starting hash words; block() adds each block's result into them, and finish()
    // reads them out as the digest.
    std::array<std::uint32_t, 8> hash{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> buffer{};
    // Bytes waiting in buffer for a full block, 0 to 63 between calls.
    std::size_t buffered = 0;
    // Counts every byte given to add(), padding included, so finish() takes the bit length before
    // it pads.
    std::uint64_t length = 0;  // bytes

    void block(const std::uint8_t* data);
    void add(const std::uint8_t* data, std::size_t size);
};

// Reads the 64 bytes as 16 big-endian words, widens them to 64 schedule words, runs 64 rounds on
// copies of the hash words and adds the result back, so each block builds on all before it.
void Sha256::State::block(const std::uint8_t* data) {
    std::array<std::uint32_t, 64> w;
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = std::uint32_t{data[4 * i]} << 24 | std::uint32_t{data[4 * i + 1]} << 16 |
               std::uint32_t{data[4 * i + 2]} << 8 | std::uint32_t{data[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = hash;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
        const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + s0 + majority;
    }
    const std::array<std::uint32_t, 8> sum{a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i)
        hash[i] += sum[i];
}

// Tops up a partly filled buffer first and returns if it is still short; whole 64-byte blocks then
// go straight from the input, and the tail is kept. With 60 buffered and 10 given, 4 bytes
// complete the buffer, one block runs and 6 stay buffered.
void Sha256::State::add(const std::uint8_t* data, std::size_t size) {
    length += size;
    if (buffered > 0) {
        const std::size_t take = std::min(size, buffer.size() - buffered);
        std::memcpy(buffer.data() + buffered, data, take);
        buffered += take;
        data += take;
        size -= take;
        if (buffered < buffer.size()) return;
        block(buffer.data());
        buffered = 0;
    }
    for (; size >= 64; data += 64, size -= 64)
        block(data);
    if (size > 0) std::memcpy(buffer.data(), data, size);
    buffered = size;
}

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::add(std::string_view bytes) {
    state_->add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Appends 0x80, zeros until 56 bytes wait, then the 8-byte big-endian bit count, which fills the
// block exactly and leaves buffered at 0. Three bytes give one final block; with 56 already
// buffered, the 0x80 and zeros finish that block and a second one carries the length.
std::array<std::uint8_t, 32> Sha256::finish() {
    State& s = *state_;
    const std::uint64_t bits = s.length * 8;
    const std::uint8_t one = 0x80;
    s.add(&one, 1);
    const std::uint8_t zero = 0;
    while (s.buffered != 56)
        s.add(&zero, 1);
    std::array<std::uint8_t, 8> size;
    for (std::size_t i = 0; i < 8; ++i)
        size[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    s.add(size.data(), size.size());
    std::array<std::uint8_t, 32> digest;
    for (std::size_t i = 0; i < 32; ++i)
        digest[i] = static_cast<std::uint8_t>(s.hash[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

}  // namespace zor
