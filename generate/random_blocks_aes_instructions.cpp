// The random fill's blocks with the x86 AES instructions, chosen while the
// program runs: the 32-bit Windows build runs on processors with and
// without them, and the project builds for no particular processor.
#include "generate/random_blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "generate/random_stream.h"

namespace format {

namespace {

// Eight chunks in flight keep both AES units busy through each round's
// latency; a block is four such groups.
constexpr int CHUNKS_IN_FLIGHT = 8;

[[gnu::target("sse2,aes")]] void blocks_with_aes(const FileMarks& marks, std::uint64_t set_offset, std::size_t count,
                                                 unsigned char* out)
{
    __m128i keys[RANDOM_STREAM_ROUNDS + 1];
    for (int r = 0; r <= RANDOM_STREAM_ROUNDS; ++r)
        keys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RANDOM_ROUND_KEYS[static_cast<std::size_t>(r)].data()));
    // The chunk's set offset is the low half of the counter, the tag the
    // high half: x86 keeps both little-endian, as the format does.
    const __m128i step = _mm_set_epi64x(0, RANDOM_CHUNK_BYTES);

    for (std::size_t b = 0; b < count; ++b, set_offset += RANDOM_BLOCK_BYTES, out += RANDOM_BLOCK_BYTES) {
        __m128i counter = _mm_set_epi64x(static_cast<long long>(marks.tag), static_cast<long long>(set_offset));
        for (std::size_t group = 0; group < RANDOM_BLOCK_BYTES; group += CHUNKS_IN_FLIGHT * RANDOM_CHUNK_BYTES) {
            __m128i state[CHUNKS_IN_FLIGHT];
            for (int i = 0; i < CHUNKS_IN_FLIGHT; ++i) {
                state[i] = _mm_xor_si128(counter, keys[0]);
                counter = _mm_add_epi64(counter, step);
            }
            for (int r = 1; r <= RANDOM_STREAM_ROUNDS; ++r)
                for (int i = 0; i < CHUNKS_IN_FLIGHT; ++i)
                    state[i] = _mm_aesenc_si128(state[i], keys[r]);
            for (int i = 0; i < CHUNKS_IN_FLIGHT; ++i)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + group + i * RANDOM_CHUNK_BYTES), state[i]);
        }
        store_mark(marks, set_offset, out + RANDOM_MARK_START);
    }
}

} // namespace

bool aes_instructions_available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("aes");
}

void random_blocks_with_aes_instructions(const FileMarks& marks, std::uint64_t set_offset, std::size_t count,
                                         unsigned char* out)
{
    blocks_with_aes(marks, set_offset, count, out);
}

} // namespace format

#else

namespace format {

bool aes_instructions_available()
{
    return false;
}

void random_blocks_with_aes_instructions(const FileMarks& marks, std::uint64_t set_offset, std::size_t count,
                                         unsigned char* out)
{
    random_blocks_plain(marks, set_offset, count, out);
}

} // namespace format

#endif
