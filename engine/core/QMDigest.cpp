/*
 * Computes an MD4 digest incrementally. DigestInit sets the four state words and zeroes the bit
 * count. DigestUpdate hands bytes to AddBytes, which gathers them in the 64-byte buffer and runs
 * Transform on each full block. DigestFinal pads, appends the bit length and writes the state out
 * little-endian, so calls on one context go in that order and a new digest needs DigestInit again.
 */
#include "engine/core/QMDigest.h"

#include <cstring>

namespace {

inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return (x & y) | (x & z) | (y & z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Loads the block as sixteen little-endian words and runs three rounds of sixteen steps on copies
// of the state, then adds the copies back. In each step the roles shift so that the newly rotated
// value becomes b.
void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 |
           static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

  static const int kRound1[4] = {3, 7, 11, 19};
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t t = a + F(b, c, d) + x[i];
    a = d;
    d = c;
    c = b;
    b = Rotl(t, kRound1[i % 4]);
  }
  static const int kRound2[4] = {3, 5, 9, 13};
  for (int i = 0; i < 16; ++i) {
    // Reads the words column by column: i = 0, 1, 2, 3, 4 reads x[0], x[4], x[8], x[12], x[1].
    const int k = (i % 4) * 4 + i / 4;
    const std::uint32_t t = a + G(b, c, d) + x[k] + 0x5A827999u;
    a = d;
    d = c;
    c = b;
    b = Rotl(t, kRound2[i % 4]);
  }
  static const int kRound3[4] = {3, 9, 11, 15};
  static const int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t t = a + H(b, c, d) + x[kOrder3[i]] + 0x6ED9EBA1u;
    a = d;
    d = c;
    c = b;
    b = Rotl(t, kRound3[i % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  // The block copy may hold secret input; do not leave it on the stack.
  volatile std::uint32_t* wipe = x;
  for (int i = 0; i < 16; ++i) wipe[i] = 0;
}

void AddBytes(SQMDigestContext* ctx, const std::uint8_t* input, std::uint32_t length) {
  // index is the number of bytes already waiting in the buffer. The 64-bit bit count takes length
  // << 3 in the low word, a carry when that word wraps, and the top three bits of length in the
  // high word.
  std::uint32_t index = (ctx->count[0] >> 3) & 0x3F;
  const std::uint32_t bits = length << 3;
  ctx->count[0] += bits;
  if (ctx->count[0] < bits) ++ctx->count[1];
  ctx->count[1] += length >> 29;

  const std::uint32_t partLen = 64 - index;
  std::uint32_t i = 0;
  // Example: with 60 bytes buffered and length 10, partLen is 4. Those 4 bytes finish a block, no
  // further whole block fits, and the last 6 go to buffer[0].
  if (length >= partLen) {
    std::memcpy(&ctx->buffer[index], input, partLen);
    Transform(ctx->state, ctx->buffer);
    for (i = partLen; i + 63 < length; i += 64) Transform(ctx->state, &input[i]);
    index = 0;
  }
  std::memcpy(&ctx->buffer[index], &input[i], length - i);
}

void PutLE(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

void DigestInit(SQMDigestContext* ctx) {
  ctx->state[0] = 0x67452301u;
  ctx->state[1] = 0xEFCDAB89u;
  ctx->state[2] = 0x98BADCFEu;
  ctx->state[3] = 0x10325476u;
  ctx->count[0] = ctx->count[1] = 0;
}

QMRESULT DigestUpdate(SQMDigestContext* ctx, const void* data, std::uint32_t length) {
  if (!data) return QM_E_NULLARG;
  if (length == 0) return QM_E_INVALIDARG;
  AddBytes(ctx, static_cast<const std::uint8_t*>(data), length);
  return QM_OK;
}

void DigestFinal(SQMDigestContext* ctx, std::uint8_t digest[16]) {
  // The length is captured before padding because the AddBytes calls below raise the count.
  std::uint8_t bits[8];
  PutLE(bits, ctx->count[0]);
  PutLE(bits + 4, ctx->count[1]);
  static const std::uint8_t kPadding[64] = {0x80};
  const std::uint32_t index = (ctx->count[0] >> 3) & 0x3F;
  // Pads so the buffer holds 56 bytes before the 8 length bytes. Index 10 takes 46 bytes; index 60
  // takes 60, which spills into a second block.
  const std::uint32_t padLen = index < 56 ? 56 - index : 120 - index;
  AddBytes(ctx, kPadding, padLen);
  AddBytes(ctx, bits, 8);
  for (int i = 0; i < 4; ++i) PutLE(digest + i * 4, ctx->state[i]);
  volatile std::uint8_t* wipe = reinterpret_cast<std::uint8_t*>(ctx);
  for (std::size_t i = 0; i < sizeof *ctx; ++i) wipe[i] = 0;
}
