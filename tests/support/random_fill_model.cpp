/*
 * Computes, without running the program, the bytes of the random fill for a file, so that tests
 * can compare what was written. Each 512-byte block is made of 32 chunks of 16 bytes, and each
 * chunk is encrypted from its absolute offset and the file's tag through round-key whitening and
 * five rounds built from AES operations, with round keys taken from a 64-bit mixing function. A
 * 40-byte mark, made from the tag, offset, set size and file number, then overwrites bytes 24 to
 * 63 of the block. model_random_bytes cuts any range out of these blocks.
 */
#include "tests/support/random_fill_model.h"

#include <algorithm>
#include <array>

namespace {

using Byte = unsigned char;
// The AES state as the description draws it: state[row][column], the
// column c holding bytes 4c to 4c + 3 from the top.
using State = std::array<std::array<Byte, 4>, 4>;

Byte doubled(Byte a)
{
    // The top bit falling off means the product is reduced by the field polynomial, which comes
    // down to xoring in 0x1b.
    const bool carry = (a & 0x80) != 0;
    Byte result = static_cast<Byte>(a << 1);
    if (carry)
        result ^= 0x1b;
    return result;
}

Byte times(Byte a, Byte factor)
{
    // Only the factors MixColumns uses.
    switch (factor) {
    case 1:
        return a;
    case 2:
        return doubled(a);
    default:
        // Factor 3 is 2a xor a; any factor other than 1 or 2 is treated as 3.
        return static_cast<Byte>(doubled(a) ^ a);
    }
}

// Multiplication in GF(2^8) by shifts of the first factor, added up.
Byte field_times(Byte a, Byte b)
{
    Byte sum = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Each set bit of b adds in a times 2^bit, because a is doubled once per bit.
        if ((b >> bit & 1) != 0)
            sum ^= a;
        a = doubled(a);
    }
    return sum;
}

Byte rotl8(Byte y, int places)
{
    return static_cast<Byte>((y << places) | (y >> (8 - places)));
}

Byte sbox_by_search(Byte x)
{
    Byte y = 0;
    // Looks for the multiplicative inverse of x; for x = 0 the loop does not run, y stays 0, and
    // the result is 0x63.
    for (int candidate = 1; candidate < 256 && x != 0; ++candidate)
        if (field_times(x, static_cast<Byte>(candidate)) == 1)
            y = static_cast<Byte>(candidate);
    return static_cast<Byte>(y ^ rotl8(y, 1) ^ rotl8(y, 2) ^ rotl8(y, 3) ^ rotl8(y, 4) ^ 0x63);
}

// The search, once for every byte: a megabyte of the model would take
// minutes otherwise.
Byte sbox(Byte x)
{
    // Built on the first call and kept for the rest of the program.
    static const std::array<Byte, 256> table = [] {
        std::array<Byte, 256> t{};
        for (int n = 0; n < 256; ++n)
            t[n] = sbox_by_search(static_cast<Byte>(n));
        return t;
    }();
    return table[x];
}

State to_state(const std::array<Byte, 16>& bytes)
{
    State s{};
    // Byte 4c + r goes to row r of column c: byte 5 lands in row 1, column 1.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            s[r][c] = bytes[4 * c + r];
    return s;
}

std::array<Byte, 16> from_state(const State& s)
{
    std::array<Byte, 16> bytes{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            bytes[4 * c + r] = s[r][c];
    return bytes;
}

std::array<Byte, 16> round_of(const std::array<Byte, 16>& input, const std::array<Byte, 16>& key)
{
    State s = to_state(input);
    for (auto& row : s)
        for (auto& b : row)
            b = sbox(b);

    State shifted{};
    // Row r is rotated left by r places: row 1's column 0 takes what was in its column 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            shifted[r][c] = s[r][(c + r) % 4];

    static const Byte matrix[4][4] = {{2, 3, 1, 1}, {1, 2, 3, 1}, {1, 1, 2, 3}, {3, 1, 1, 2}};
    State mixed{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            Byte sum = 0;
            for (int k = 0; k < 4; ++k)
                sum ^= times(shifted[k][c], matrix[r][k]);
            mixed[r][c] = sum;
        }

    std::array<Byte, 16> out = from_state(mixed);
    // The round key is added after MixColumns, byte by byte in the same column order the input
    // came in.
    for (int n = 0; n < 16; ++n)
        out[n] ^= key[n];
    return out;
}

std::uint64_t mix(std::uint64_t x)
{
    // Each step can be undone, since the shifted xors are reversible and both multipliers are odd,
    // so distinct inputs give distinct outputs.
    x = x ^ (x >> 30);
    x = x * 0xbf58476d1ce4e5b9u;
    x = x ^ (x >> 27);
    x = x * 0x94d049bb133111ebu;
    x = x ^ (x >> 31);
    return x;
}

void put_le64(std::uint64_t x, Byte* to)
{
    for (int n = 0; n < 8; ++n)
        to[n] = static_cast<Byte>((x >> (8 * n)) & 0xff);
}

std::array<Byte, 16> round_key(std::uint64_t r)
{
    const std::uint64_t key_seed = 0x13198a2e03707344;
    std::array<Byte, 16> key{};
    // Round r takes the 16 bytes from mix of key_seed + 2r and key_seed + 2r + 1, so no two rounds
    // share a key.
    put_le64(mix(key_seed + 2 * r), key.data());
    put_le64(mix(key_seed + 2 * r + 1), key.data() + 8);
    return key;
}

std::array<Byte, 16> chunk(std::uint64_t tag, std::uint64_t chunk_offset)
{
    std::array<Byte, 16> s{};
    // The plaintext is the chunk offset in bytes 0 to 7 and the tag in bytes 8 to 15, both
    // little-endian.
    put_le64(chunk_offset, s.data());
    put_le64(tag, s.data() + 8);
    const std::array<Byte, 16> k0 = round_key(0);
    for (int n = 0; n < 16; ++n)
        s[n] ^= k0[n];
    // Five full rounds follow the whitening with round key 0, and every round includes MixColumns.
    for (std::uint64_t r = 1; r <= 5; ++r)
        s = round_of(s, round_key(r));
    return s;
}

} // namespace

std::string model_random_block(const RandomFillModel& file, std::uint64_t block)
{
    // An absolute offset: with file_start 0, block 2 starts at 1024, and its chunk j = 3 is made
    // from offset 1072.
    const std::uint64_t o = file.file_start + 512 * block;
    std::string bytes(512, '\0');
    for (std::uint64_t j = 0; j < 32; ++j) {
        const std::array<Byte, 16> c = chunk(file.tag, o + 16 * j);
        for (int n = 0; n < 16; ++n)
            bytes[16 * j + n] = static_cast<char>(c[n]);
    }

    const std::uint64_t w0 = file.tag, w1 = o, w2 = file.set_size;
    const std::uint64_t w3 = file.file_number + (std::uint64_t{0x4b52414d} << 32);
    std::uint64_t h = mix(0x243f6a8885a308d3 ^ w0);
    h = mix(h ^ w2);
    h = mix(h ^ w3);
    h = mix(h ^ w1);
    const std::uint64_t check = h;
    // The first word is the hash itself; each following word hides one of w0 to w3 behind a value
    // derived from that hash and the word's position.
    const std::uint64_t words[5] = {check, w0 ^ mix(check + 1 * 0x9e3779b97f4a7c15),
                                    w1 ^ mix(check + 2 * 0x9e3779b97f4a7c15),
                                    w2 ^ mix(check + 3 * 0x9e3779b97f4a7c15),
                                    w3 ^ mix(check + 4 * 0x9e3779b97f4a7c15)};
    Byte mark[40];
    for (int n = 0; n < 5; ++n)
        put_le64(words[n], mark + 8 * n);
    // Bytes 24 to 63 are overwritten, which covers the second half of chunk 1 and all of chunks 2
    // and 3.
    for (int n = 0; n < 40; ++n)
        bytes[24 + n] = static_cast<char>(mark[n]);
    return bytes;
}

std::string model_random_bytes(const RandomFillModel& file, std::uint64_t file_offset, std::uint64_t length)
{
    std::string bytes;
    bytes.reserve(length);
    std::uint64_t block = file_offset / 512;
    std::uint64_t skip = file_offset % 512;
    // Offset 1000 and length 100 take the last 24 bytes of block 1 and the first 76 of block 2; a
    // length of 0 returns an empty string.
    while (bytes.size() < length) {
        const std::string whole = model_random_block(file, block);
        bytes.append(whole, skip, std::min<std::uint64_t>(512 - skip, length - bytes.size()));
        skip = 0;
        ++block;
    }
    return bytes;
}
