#pragma once
// The XXTEA block cipher (corrected block TEA) over 32-bit words, in its published form.
// Byte formats built on it (length words, text encodings) belong to the callers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using XxteaKey = std::array<uint32_t, 4>;

// Enciphers / deciphers `n` words in place. Blocks of fewer than two words are left unchanged.
void xxteaEncrypt(uint32_t* words, size_t n, const XxteaKey& key);
void xxteaDecrypt(uint32_t* words, size_t n, const XxteaKey& key);

// The key from the first 16 bytes of `keyBytes`, zero-padded, packed little-endian.
XxteaKey xxteaKeyFromBytes(std::string_view keyBytes);

// Little-endian packing: byte i goes to bits 8 * (i % 4) of word i / 4; the last word is
// padded with zero bytes.
std::vector<uint32_t> packWordsLE(std::string_view bytes);
std::string unpackWordsLE(const uint32_t* words, size_t n);

}  // namespace engine
