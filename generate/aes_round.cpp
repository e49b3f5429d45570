#include "generate/aes_round.h"

namespace format {

namespace {

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr unsigned char times_two(unsigned char a)
{
    return static_cast<unsigned char>((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0));
}

constexpr unsigned char field_product(unsigned char a, unsigned char b)
{
    unsigned char product = 0;
    for (; b != 0; b >>= 1, a = times_two(a))
        if ((b & 1) != 0)
            product ^= a;
    return product;
}

// a^254 is a's inverse in a field of 256 elements (and 0 for 0), raised
// by squares so that the whole box stays within what a compiler evaluates
// at compile time.
constexpr unsigned char field_inverse(unsigned char a)
{
    unsigned char result = 1;
    unsigned char square = a;
    for (unsigned exponent = 254; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0)
            result = field_product(result, square);
        square = field_product(square, square);
    }
    return result;
}

constexpr unsigned char rotate_left(unsigned char byte, int places)
{
    return static_cast<unsigned char>(byte << places | byte >> (8 - places));
}

constexpr std::array<unsigned char, 256> make_substitution_box()
{
    std::array<unsigned char, 256> box{};
    for (int x = 0; x < 256; ++x) {
        const unsigned char y = field_inverse(static_cast<unsigned char>(x));
        box[static_cast<std::size_t>(x)] = static_cast<unsigned char>(
            y ^ rotate_left(y, 1) ^ rotate_left(y, 2) ^ rotate_left(y, 3) ^ rotate_left(y, 4) ^ 0x63);
    }
    return box;
}

constexpr std::array<unsigned char, 256> SUBSTITUTION_BOX = make_substitution_box();
static_assert(SUBSTITUTION_BOX[0x00] == 0x63 && SUBSTITUTION_BOX[0x01] == 0x7c && SUBSTITUTION_BOX[0x53] == 0xed &&
              SUBSTITUTION_BOX[0xff] == 0x16);

} // namespace

unsigned char aes_substitute(unsigned char byte)
{
    return SUBSTITUTION_BOX[byte];
}

AesBlock aes_round(const AesBlock& state, const AesBlock& key)
{
    // Byte 4c + r is row r of column c; ShiftRows moves row r left by r
    // columns.
    AesBlock shifted{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            shifted[static_cast<std::size_t>(4 * c + r)] = SUBSTITUTION_BOX[state[static_cast<std::size_t>(4 * ((c + r) % 4) + r)]];

    AesBlock mixed{};
    for (std::size_t c = 0; c < 4; ++c) {
        const unsigned char a0 = shifted[4 * c], a1 = shifted[4 * c + 1], a2 = shifted[4 * c + 2],
                            a3 = shifted[4 * c + 3];
        mixed[4 * c] = static_cast<unsigned char>(times_two(a0) ^ times_two(a1) ^ a1 ^ a2 ^ a3);
        mixed[4 * c + 1] = static_cast<unsigned char>(a0 ^ times_two(a1) ^ times_two(a2) ^ a2 ^ a3);
        mixed[4 * c + 2] = static_cast<unsigned char>(a0 ^ a1 ^ times_two(a2) ^ times_two(a3) ^ a3);
        mixed[4 * c + 3] = static_cast<unsigned char>(times_two(a0) ^ a0 ^ a1 ^ a2 ^ times_two(a3));
    }
    for (std::size_t n = 0; n < 16; ++n)
        mixed[n] ^= key[n];
    return mixed;
}

} // namespace format
