/*
 * Makes one 16-byte chunk of the random fill from its set offset (bytes 0 to 7) and the run's tag
 * (bytes 8 to 15): K0 is added, then five rounds run with the fixed keys.
 */
#include "generate/random_stream.h"

namespace format {

AesBlock random_chunk(std::uint64_t tag, std::uint64_t set_offset)
{
    AesBlock state{};
    store_little_endian(set_offset, state.data());
    store_little_endian(tag, state.data() + 8);
    for (std::size_t n = 0; n < state.size(); ++n)
        state[n] ^= RANDOM_ROUND_KEYS[0][n];
    for (int r = 1; r <= RANDOM_STREAM_ROUNDS; ++r)
        state = aes_round(state, RANDOM_ROUND_KEYS[static_cast<std::size_t>(r)]);
    return state;
}

} // namespace format
