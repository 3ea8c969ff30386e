// MD4 message digest (128 bits), incremental: init, feed bytes in any number
// of pieces, finish into 16 bytes. The game seals its highscore file with it.
#pragma once

#include "engine/core/QMResult.h"

#include <cstddef>
#include <cstdint>

struct SQMDigestContext {
  std::uint32_t state[4];
  std::uint32_t count[2];  // message length in bits, low word first
  std::uint8_t buffer[64];
};

void DigestInit(SQMDigestContext* context);
// QM_E_NULLARG for null data, QM_E_INVALIDARG for length 0; nothing is added then.
QMRESULT DigestUpdate(SQMDigestContext* context, const void* data, std::uint32_t length);
// Writes the digest, then wipes the whole context.
void DigestFinal(SQMDigestContext* context, std::uint8_t digest[16]);
