// One round of AES encryption in portable code: what the random fill's
// stream is made of where the processor has no AES instructions, and the
// plain reference that those instructions are held against.
#pragma once

#include <array>
#include <cstdint>

namespace format {

using AesBlock = std::array<unsigned char, 16>;

// SubBytes, ShiftRows, MixColumns, then the key added: the four steps of a
// full round, as the x86 instruction AESENC computes them.
AesBlock aes_round(const AesBlock& state, const AesBlock& key);

// The substitution box, worked out from its definition (the inverse in
// GF(2^8), then the affine map) rather than typed in.
unsigned char aes_substitute(unsigned char byte);

} // namespace format
