// The bitmap font on a recording renderer: glyph file reading, the load
// results and what a failed load gives back, batching and flushing, colour,
// measuring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/QMBitmapFont.h"
#include "fuzz/common/QMFuzzMemoryDrive.h"
#include "tests/gui/RecordingRender.h"

namespace {

// Glyphs: A 8 x 10, B 6 x 12, '8' 5 x 7, space 3 x 10.
const char* const kGlyphs =
    "A = 0 0 8 10\r\n"
    "B = 8 0 6 12\r\n"
    "8 = 14 0 5 7\r\n"
    "  = 20 0 3 10\r\n";

// The fixture combines an in-memory drive that holds the font files with a renderer that records
// the calls it receives, so tests can compare call lists and counts.
class BitmapFontTest : public ::testing::Test {
 protected:
  // Stores a glyph description under fonts/, named Test.fnt unless another name is given.
  void PutFont(const std::string& text, const char* name = "Test.fnt") {
    drive.Put("fonts/", name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  QMRESULT Load(CQMBitmapFont& f, const char* name = "Test") {
    return f.Load(&render, &drive, "fonts/", name);
  }
  // Loads kGlyphs and forgets the calls the load made.
  void LoadDefault() {
    PutFont(kGlyphs);
    ASSERT_EQ(Load(font), QM_OK);
    render.Take();
  }

  CQMFuzzMemoryDrive drive;
  CRecordingRender render;
  CQMBitmapFont font;
};

TEST_F(BitmapFontTest, GlyphLineGivesPositionSizeAndFlippedCoordinates) {
  LoadDefault();
  const SQMGlyph a = font.GetGlyph('A');
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 8);
  EXPECT_EQ(a.height, 10);
  // Texture coordinates are pixel positions over a 256-pixel texture, with a half-pixel inset at
  // the start: u0 = 0.5/256 and u1 = 8/256. v is flipped, so y = 0 gives v0 = 1 - 0.5/256 and
  // height 10 gives v1 = 1 - 10/256.
  EXPECT_FLOAT_EQ(a.u0, 0.5f / 256);
  EXPECT_FLOAT_EQ(a.v0, 1.0f - 0.5f / 256);
  EXPECT_FLOAT_EQ(a.u1, 8.0f / 256);
  EXPECT_FLOAT_EQ(a.v1, 1.0f - 10.0f / 256);
  // The space's line starts with the space itself.
  EXPECT_EQ(font.GetGlyph(' ').width, 3);
  EXPECT_EQ(font.GetGlyph(' ').x, 20);
  // A character the file does not describe gives a zero-width glyph.
  EXPECT_EQ(font.GetGlyph('C').width, 0);
}

TEST_F(BitmapFontTest, GlyphFileReadingStopsAtTheFirstShortLine) {
  struct Case {
    const char* text;
    std::vector<char> described;
    std::vector<char> missing;
  };
  // In the first case the '8' line has no height, so reading stops there, and the space on the
  // following line stays undescribed as well.
  const Case cases[] = {
      {"A = 0 0 8 10\nB = 8 0 6 12\n8 = 14 0 5\n  = 20 0 3 10\n", {'A', 'B'}, {'8', ' '}},
      {"A = 0 0 8 10\n\n\nB = 8 0 6 12", {'A', 'B'}, {}},  // empty lines skipped, no final line end
      {"A 0 0 8 10\nB = 8 0 6 12\n", {}, {'A', 'B'}},      // no equals sign
      {"", {}, {'A'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CQMBitmapFont f;
    PutFont(c.text);
    // Load still reports success when the glyph file is empty or unreadable as descriptions; those
    // glyphs are just left undescribed.
    ASSERT_EQ(Load(f), QM_OK);
    for (char ch : c.described) EXPECT_GT(f.GetGlyph(static_cast<std::uint8_t>(ch)).width, 0) << ch;
    for (char ch : c.missing) EXPECT_EQ(f.GetGlyph(static_cast<std::uint8_t>(ch)).width, 0) << ch;
  }
}

TEST_F(BitmapFontTest, LaterDescriptionWinsAndNumbersKeepSixteenBits) {
  // The second line for A replaces the first. 65537 and 70000 keep only their low 16 bits, which
  // gives x = 1 and width = 70000 - 65536 = 4464.
  PutFont("A = 0 0 8 10\nA = 65537 2 70000 4\n");
  ASSERT_EQ(Load(font), QM_OK);
  const SQMGlyph a = font.GetGlyph('A');
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(a.y, 2);
  EXPECT_EQ(a.width, 70000 - 65536);
  EXPECT_EQ(a.height, 4);
}

TEST_F(BitmapFontTest, LoadMakesTextureMaterialAndBatch) {
  PutFont(kGlyphs);
  ASSERT_EQ(Load(font), QM_OK);
  EXPECT_TRUE(font.IsLoaded());
  // A loaded font holds one more renderer reference than the single one left after a failed load
  // or after destruction.
  EXPECT_EQ(render.refs, 2u);
  ASSERT_EQ(render.loadedIds.size(), 1u);
  EXPECT_STREQ(render.loadedIds[0].GetDirectory().GetText(), "fonts/");
  EXPECT_STREQ(render.loadedIds[0].GetName().GetText(), "Test.tga");
  EXPECT_EQ(font.GetTexture(), 3);
  EXPECT_EQ(font.GetMaterial(), 1);
  ASSERT_EQ(render.addedMaterials.size(), 3u);
  for (const SQMRCColorRGBf& c : render.addedMaterials) {
    EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f);
  }
  // The vertex buffer holds 300 vertices, which is 50 glyphs at six vertices each; the batching
  // tests below depend on this size.
  EXPECT_EQ(render.Take(),
            (std::vector<std::string>{"LoadTexture 0", "AddMaterial 0", "CreateVertexBufferSS 9 300"}));
  EXPECT_EQ(Load(font), QM_E_ALREADY);
}

TEST_F(BitmapFontTest, FailedLoadGivesEverythingBack) {
  struct Case {
    const char* what;
    QMRESULT want;
    bool hasFile;
    std::int32_t texture;
    bool buffers;
    bool nullRenderer;
  };
  // Each case fails at a different step: there is no renderer, no glyph file, the texture load
  // returns -1, or the renderer refuses the vertex buffer.
  const Case cases[] = {
      {"null renderer", QM_E_NULLARG, true, 3, true, true},
      {"no glyph file", QM_E_FAIL, false, 3, true, false},
      {"picture not loaded", QM_E_FAIL, true, -1, true, false},
      {"batch not made", QM_E_FAIL, true, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQMFuzzMemoryDrive d;
    CRecordingRender r;
    // Only the first 13 bytes of kGlyphs are stored, which is the line for A without its final
    // newline.
    if (c.hasFile) d.Put("fonts/", "Test.fnt", reinterpret_cast<const std::uint8_t*>(kGlyphs), 13);
    r.textures.loadResult = c.texture;
    r.refuseBuffers = !c.buffers;
    CQMBitmapFont f;
    EXPECT_EQ(f.Load(c.nullRenderer ? nullptr : &r, &d, "fonts/", "Test"), c.want);
    // Whichever step failed, the font ends up unloaded, with texture and material back at -1,
    // every reference it took released, no live buffer, and no file left open on the drive.
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(r.refs, 1u);
    EXPECT_EQ(r.textures.references, 0);
    EXPECT_EQ(r.materials.references, 0);
    EXPECT_EQ(r.liveBuffers, 0);
    EXPECT_EQ(f.GetTexture(), -1);
    EXPECT_EQ(f.GetMaterial(), -1);
    EXPECT_EQ(d.GetOpenCount(), 0u);
  }
}

TEST_F(BitmapFontTest, DestructionGivesEverythingBack) {
  {
    CQMBitmapFont f;
    PutFont(kGlyphs);
    ASSERT_EQ(Load(f), QM_OK);
    render.Take();
  }
  // Destruction releases in the reverse order of loading: the buffer, then the material, then the
  // texture.
  EXPECT_EQ(render.Take(),
            (std::vector<std::string>{"ReleaseVertexBuffer", "ReleaseMaterial 1", "ReleaseTexture 3"}));
  EXPECT_EQ(render.refs, 1u);
  EXPECT_EQ(render.liveBuffers, 0);
}

TEST_F(BitmapFontTest, FiftyOneGlyphsFlushOnceAndLeaveOnePending) {
  LoadDefault();
  // With 51 A's, the 300-vertex batch fills after 50 glyphs and is drawn as 100 triangles; the
  // 51st glyph's six vertices stay pending.
  font.DrawText(0, 0, "%s", std::string(51, 'A').c_str());
  EXPECT_EQ(render.Count("DrawPrimitive"), 1);
  ASSERT_EQ(render.draws.size(), 1u);
  EXPECT_EQ(render.draws[0].primitives, 100);
  EXPECT_EQ(font.GetPendingVertices(), 6u);
  // The 50th glyph ends at 50 * 8.
  EXPECT_FLOAT_EQ(render.draws[0].vertices.at(299).x, 400.0f);
}

TEST_F(BitmapFontTest, FlushBindsTheFontAndDrawsATriangleList) {
  LoadDefault();
  font.DrawText(0, 0, "AB");
  EXPECT_EQ(render.Count("DrawPrimitive"), 0);  // pending until a flush
  font.Flush(false);
  // A full flush binds the font texture to stage 0, clears stage 1, applies the font material and
  // sets the blend states, then draws. The last number of DrawPrimitive is the triangle count: two
  // glyphs make four.
  EXPECT_EQ(render.Take(), (std::vector<std::string>{"BindTexture 0 3", "BindTexture 1 -1", "ApplyMaterial 1",
                                                     "SetRenderState 8 5", "SetRenderState 9 6",
                                                     "SetRenderState 6 1", "SetTextureStageState 1 0 1",
                                                     "SetCurrentVertexBuffer", "DrawPrimitive 4 0 4"}));
  EXPECT_EQ(font.GetPendingVertices(), 0u);

  // keepState leaves material and blending to the caller; nothing pending draws nothing.
  font.DrawText(0, 0, "A");
  font.Flush(true);
  font.Flush(true);
  EXPECT_EQ(render.Take(),
            (std::vector<std::string>{"BindTexture 0 3", "BindTexture 1 -1", "SetTextureStageState 1 0 1",
                                      "SetCurrentVertexBuffer", "DrawPrimitive 4 0 2"}));
}

TEST_F(BitmapFontTest, QuadsAdvanceThePenByTheGlyphWidth) {
  LoadDefault();
  font.DrawText(10, 20, "AB");
  font.Flush(false);
  ASSERT_EQ(render.draws.size(), 1u);
  const std::vector<SQMRCVertex9>& v = render.draws[0].vertices;
  ASSERT_EQ(v.size(), 12u);
  const SQMGlyph a = font.GetGlyph('A');
  const SQMGlyph b = font.GetGlyph('B');
  // A is drawn at pen 10 and spans x 10 to 18 and y 20 to 30. The pen then moves on by 8, so B
  // spans 18 to 24 and is 12 high. Each glyph uses six vertices for two triangles: top-left,
  // top-right, bottom-left, then bottom-right, bottom-left, top-right.
  const SQMRCVertex9 want[] = {
      {10, 20, 0, a.u0, a.v0}, {18, 20, 0, a.u1, a.v0}, {10, 30, 0, a.u0, a.v1}, {18, 30, 0, a.u1, a.v1},
      {10, 30, 0, a.u0, a.v1}, {18, 20, 0, a.u1, a.v0}, {18, 20, 0, b.u0, b.v0}, {24, 20, 0, b.u1, b.v0},
      {18, 32, 0, b.u0, b.v1}, {24, 32, 0, b.u1, b.v1}, {18, 32, 0, b.u0, b.v1}, {24, 20, 0, b.u1, b.v0},
  };
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, want[i].x);
    EXPECT_FLOAT_EQ(v[i].y, want[i].y);
    EXPECT_EQ(v[i].z, 0.0f);
    EXPECT_FLOAT_EQ(v[i].u, want[i].u);
    EXPECT_FLOAT_EQ(v[i].v, want[i].v);
  }
}

TEST_F(BitmapFontTest, ColourChangeDrawsPendingTextFirst) {
  LoadDefault();
  font.DrawText(0, 0, "A");
  // Changing the colour first draws the text already batched, so that text keeps the old colour,
  // and only then sets the material's ambient.
  font.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  const std::vector<std::string> calls = render.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.end()[-2], "DrawPrimitive 4 0 2");
  EXPECT_EQ(calls.back(), "SetMaterialAmbient 1 1 0 0 1");

  // With nothing pending, a colour change only sets the ambient.
  font.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
  EXPECT_EQ(render.Take(), (std::vector<std::string>{"SetMaterialAmbient 1 0 1 0 1"}));
}

TEST_F(BitmapFontTest, HighBytesDrawAndMeasureAsEight) {
  LoadDefault();
  // Byte 233 has no glyph of its own, so it is measured and drawn as '8'. The width is 8 + 5 = 13
  // and the height is the taller glyph's, 10.
  const char text[] = {'A', static_cast<char>(233), 0};
  const CQMSize size = font.MeasureText(text);
  EXPECT_EQ(size.width, 8 + 5);
  EXPECT_EQ(size.height, 10);
  font.DrawText(0, 0, "%s", text);
  font.Flush(false);
  ASSERT_EQ(render.draws.at(0).vertices.size(), 12u);
  EXPECT_FLOAT_EQ(render.draws[0].vertices[6].u, font.GetGlyph('8').u0);
  // Vertex 7 is the second glyph's top-right corner, at 8 + 5 = 13.
  EXPECT_FLOAT_EQ(render.draws[0].vertices[7].x, 13.0f);
}

TEST_F(BitmapFontTest, MeasureText) {
  LoadDefault();
  struct Case {
    const char* text;
    std::int32_t width, height;
  };
  // Widths add up over the glyphs: "A A" is 8 + 3 + 8 = 19. The height is the tallest glyph's, 12
  // for "AB". Neither '%', 'd' nor 'C' is described, so those texts measure 0 by 0.
  const Case cases[] = {{"", 0, 0}, {"AB", 14, 12}, {"A A", 19, 10}, {"%d", 0, 0}, {"C", 0, 0}};
  for (const Case& c : cases) {
    const CQMSize s = font.MeasureText(c.text);
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
  }
  CQMBitmapFont unloaded;
  EXPECT_EQ(unloaded.MeasureText("AB").width, 0);
}

// A text longer than the format buffer is cut to 255 glyphs, never written
// past it.
TEST_F(BitmapFontTest, OverlongTextIsCut) {
  // The 1000 A's are cut to 255, which is five full batches of 50 drawn and 5 glyphs, or 30
  // vertices, left pending.
  LoadDefault();
  const std::string name(1000, 'A');
  font.DrawText(0, 0, "%s", name.c_str());
  EXPECT_EQ(render.Count("DrawPrimitive"), 5);
  EXPECT_EQ(font.GetPendingVertices(), 5u * 6u);
}

TEST_F(BitmapFontTest, NothingHappensWithoutALoadOrALock) {
  CQMBitmapFont unloaded;
  // An unloaded font makes no renderer call for drawing, colouring or flushing.
  unloaded.DrawText(0, 0, "AB");
  unloaded.SetColor({1, 0, 0, 1});
  unloaded.Flush(false);
  EXPECT_TRUE(render.calls.empty());

  LoadDefault();
  // When the vertex buffer refuses to be locked, DrawText adds no vertices and a null text adds
  // none either, so the flush has nothing to draw.
  render.lastBuffer->refuseLock = true;
  font.DrawText(0, 0, "AB");
  font.DrawText(0, 0, nullptr);
  EXPECT_EQ(font.GetPendingVertices(), 0u);
  font.Flush(false);
  EXPECT_TRUE(render.calls.empty());
}

}  // namespace
