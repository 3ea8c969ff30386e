/*
 * Tests the render-state name tables and the MD4 digest. Indexed name arrays give nullptr past
 * their end, and name-value search changes its output only on an exact match. The digest is
 * checked against known MD4 vectors and against the same message fed in pieces of many sizes. The
 * tests also require that refused updates leave the context byte-for-byte unchanged and that
 * DigestFinal zeroes it.
 */
#include "engine/core/QMDigest.h"
#include "engine/core/QMRenderStates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(QMRenderStates, IndexedNameArrays) {
  // Index 0 of a name array is "INVALID"; 4 lies past the end of the cull-mode array and gives
  // nullptr rather than a read beyond it.
  EXPECT_STREQ(QMRC_NameOf(QMRC_CullModeNames, 0), "INVALID");
  EXPECT_STREQ(QMRC_NameOf(QMRC_CullModeNames, QMRC_CULL_DISABLED), "DISABLED");
  EXPECT_STREQ(QMRC_NameOf(QMRC_CullModeNames, QMRC_CULL_CCW), "CCW");
  EXPECT_EQ(QMRC_NameOf(QMRC_CullModeNames, 4), nullptr);
  EXPECT_EQ(QMRC_NameOf(QMRC_BlendFactorNames, 0xFFFFFFFFu), nullptr);
  EXPECT_STREQ(QMRC_NameOf(QMRC_BlendFactorNames, QMRC_BLEND_BOTHINVSRCALPHA), "BOTHINVSRCALPHA");
  EXPECT_STREQ(QMRC_NameOf(QMRC_CompareFunctionNames, QMRC_CMP_ALWAYS), "ALWAYS");
  EXPECT_STREQ(QMRC_NameOf(QMRC_BlendOperationNames, QMRC_BLENDOP_MAX), "MAX");
  EXPECT_STREQ(QMRC_NameOf(QMRC_FillModeNames, QMRC_FILL_SOLID), "SOLID");
  EXPECT_STREQ(QMRC_NameOf(QMRC_MaterialSourceNames, QMRC_MS_MATERIAL), "MATERIAL");
  EXPECT_STREQ(QMRC_RenderStateNames[QMRC_RS_DIFFUSEMATERIALSOURCE], "DIFFUSEMATERIALSOURCE");
  EXPECT_STREQ(QMRC_RenderStateNames[QMRC_RS_AMBIENT], "AMBIENT");
}

// Search matches whole values only: 18 is not split into flag bits that might have names, so it
// fails.
TEST(QMRenderStates, NameValueSearch) {
  struct Case {
    const SQMNameValueList* list;
    std::int32_t value;
    QMRESULT result;
    const char* name;
  } cases[] = {
      {&QMRC_TextureOperationNames, 0, QM_OK, "INVALID"},
      {&QMRC_TextureOperationNames, 6, QM_E_FAIL, nullptr},
      {&QMRC_TextureOperationNames, 14, QM_OK, "BLENDFACTORALPHA"},
      {&QMRC_TextureArgumentNames, 16, QM_OK, "COMPLEMENT"},
      {&QMRC_TextureArgumentNames, 18, QM_E_FAIL, nullptr},  // flags are not split
      {&QMRC_TextureTransformFlagNames, 256, QM_OK, "PROJECTED"},
      {&QMRC_TexCoordSourceNames, 0x20000, QM_OK, "VERTEX_POSITION_TO_CAMERA_SPACE"},
      {&QMRC_TextureStageStateTypeNames, 7, QM_OK, "TEXTURETRANSFORMSOURCE"},
  };
  for (const Case& c : cases) {
    // The output is prefilled so a failed search can be seen to leave it untouched.
    CQMString name("untouched");
    EXPECT_EQ(QMFindNameByValue(*c.list, c.value, name), c.result) << c.value;
    EXPECT_STREQ(name.GetText(), c.name ? c.name : "untouched") << c.value;
  }
  CQMString name;
  // A null entry array is refused as a null argument, while a list of zero entries just finds
  // nothing.
  EXPECT_EQ(QMFindNameByValue(nullptr, 3, 0, name), QM_E_NULLARG);
  EXPECT_EQ(QMFindNameByValue(QMRC_TextureOperationNames.entries, 0, 0, name), QM_E_FAIL);
}

// The 16 bytes become 32 lowercase hex digits; each snprintf of size 3 writes two digits and a
// terminator, the last one ending out at index 32.
std::string Hex(const std::uint8_t d[16]) {
  char out[33];
  for (int i = 0; i < 16; ++i) std::snprintf(out + i * 2, 3, "%02x", d[i]);
  return out;
}

std::string Md4(const std::string& text) {
  SQMDigestContext ctx;
  DigestInit(&ctx);
  // Empty input skips the update, since a zero-length update is refused, as tested below.
  if (!text.empty()) DigestUpdate(&ctx, text.data(), static_cast<std::uint32_t>(text.size()));
  std::uint8_t d[16];
  DigestFinal(&ctx, d);
  return Hex(d);
}

TEST(QMDigest, Rfc1320TestSuite) {
  struct Case {
    const char* in;
    const char* md4;
  } cases[] = {
      {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
      {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {"message digest", "d9130a8164549fe818874806e1c7014b"},
      {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "043f8582f241db351ce627e153e7f0e4"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "e33b4ddc9c38f2199c3e7b164fcc0536"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md4(c.in), c.md4) << '"' << c.in << '"';
}

TEST(QMDigest, PiecesGiveTheSameDigest) {
  std::string message;
  // 300 bytes, with the char conversion wrapping the values, so the message spans several 64-byte
  // blocks.
  for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7 + 3));
  const std::string whole = Md4(message);
  // Piece sizes 55 and 63 to 65 fall on the padding and block limits of the 64-byte block; 1, 3
  // and 128 cover tiny and multi-block pieces.
  for (std::uint32_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 128u}) {
    SQMDigestContext ctx;
    DigestInit(&ctx);
    for (std::size_t at = 0; at < message.size(); at += piece) {
      // The last piece is shortened to what remains, e.g. 300 - 4 * 64 = 44 bytes for pieces of
      // 64.
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(piece, message.size() - at));
      ASSERT_EQ(DigestUpdate(&ctx, message.data() + at, n), QM_OK);
    }
    std::uint8_t d[16];
    DigestFinal(&ctx, d);
    EXPECT_EQ(Hex(d), whole) << "pieces of " << piece;
  }
}

TEST(QMDigest, RefusalsLeaveTheContextAndFinalWipesIt) {
  SQMDigestContext ctx;
  DigestInit(&ctx);
  ASSERT_EQ(DigestUpdate(&ctx, "ab", 2), QM_OK);
  SQMDigestContext before;
  // A raw byte snapshot of the context, compared after the two refused calls.
  std::memcpy(&before, &ctx, sizeof ctx);
  EXPECT_EQ(DigestUpdate(&ctx, "c", 0), QM_E_INVALIDARG);
  EXPECT_EQ(DigestUpdate(&ctx, nullptr, 5), QM_E_NULLARG);
  EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
  std::uint8_t d[16];
  DigestFinal(&ctx, d);
  // After DigestFinal every byte of the context equals a zero-initialised one.
  const SQMDigestContext zero{};
  EXPECT_EQ(std::memcmp(&zero, &ctx, sizeof ctx), 0);
}

}  // namespace
