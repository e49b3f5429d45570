// The pseudo-random bytes under the marks of the random fill: chunk j of
// the block at set offset O is five AES rounds with fixed keys over
// LE64(O + 16 j) and LE64(tag), so any chunk is made on its own and no two
// chunks of a set are alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generate/aes_round.h"
#include "generate/word_mix.h"

namespace format {

inline constexpr std::size_t RANDOM_BLOCK_BYTES = 512;
inline constexpr std::size_t RANDOM_CHUNK_BYTES = 16;
inline constexpr int RANDOM_STREAM_ROUNDS = 5;
inline constexpr std::uint64_t RANDOM_KEY_SEED = 0x13198a2e03707344;

// K0, added before the first round, then one key for each round.
using RandomRoundKeys = std::array<AesBlock, RANDOM_STREAM_ROUNDS + 1>;

constexpr RandomRoundKeys make_random_round_keys()
{
    RandomRoundKeys keys{};
    for (std::size_t r = 0; r < keys.size(); ++r)
        for (std::size_t half = 0; half < 2; ++half) {
            const std::uint64_t word = mix_word(RANDOM_KEY_SEED + 2 * r + half);
            for (std::size_t n = 0; n < 8; ++n)
                keys[r][8 * half + n] = static_cast<unsigned char>(word >> (8 * n));
        }
    return keys;
}

inline constexpr RandomRoundKeys RANDOM_ROUND_KEYS = make_random_round_keys();

// The chunk whose first byte lies at `set_offset`, one portable round at a
// time.
AesBlock random_chunk(std::uint64_t tag, std::uint64_t set_offset);

} // namespace format
