#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "modules/usp10/Usp10.h"
#include "modules/usp10/tests/FontContext.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/gdi/text/tests/TestFonts.h"

namespace {

// The module as the program binds it: loaded by its Windows name through
// the module search (the program's own folder first) and bound by name.
struct ScriptModule {
  HMODULE handle = LoadLibraryA("USP10.DLL");
  template <typename F>
  F* Bind(const char* name) {
    return handle ? reinterpret_cast<F*>(GetProcAddress(handle, name)) : nullptr;
  }
  decltype(&ScriptIsComplex) IsComplex = Bind<decltype(ScriptIsComplex)>("ScriptIsComplex");
  decltype(&ScriptItemize) Itemize = Bind<decltype(ScriptItemize)>("ScriptItemize");
  decltype(&ScriptShape) Shape = Bind<decltype(ScriptShape)>("ScriptShape");
  decltype(&ScriptBreak) Break = Bind<decltype(ScriptBreak)>("ScriptBreak");
  decltype(&ScriptPlace) Place = Bind<decltype(ScriptPlace)>("ScriptPlace");
  decltype(&ScriptGetLogicalWidths) LogicalWidths = Bind<decltype(ScriptGetLogicalWidths)>("ScriptGetLogicalWidths");
  decltype(&ScriptFreeCache) FreeCache = Bind<decltype(ScriptFreeCache)>("ScriptFreeCache");
  decltype(&ScriptLayout) Layout = Bind<decltype(ScriptLayout)>("ScriptLayout");
};

ScriptModule& Module() {
  static ScriptModule module;
  return module;
}

class ScriptModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Module().handle, nullptr) << GetLastError();
    for (void* f : {reinterpret_cast<void*>(Module().IsComplex), reinterpret_cast<void*>(Module().Itemize),
                    reinterpret_cast<void*>(Module().Shape), reinterpret_cast<void*>(Module().Break),
                    reinterpret_cast<void*>(Module().Place), reinterpret_cast<void*>(Module().LogicalWidths),
                    reinterpret_cast<void*>(Module().FreeCache), reinterpret_cast<void*>(Module().Layout)}) {
      ASSERT_NE(f, nullptr);
    }
  }
  ScriptModule& m = Module();
};

TEST(ScriptModuleSearch, TheWindowsNameFindsTheModuleBesideTheProgram) {
  const std::string path = ResolveModulePath("USP10.DLL", false);
  EXPECT_EQ(path, ExecutableFolder() + "/usp10.so");
}

int Len(const char16_t* s) { return static_cast<int>(std::char_traits<char16_t>::length(s)); }

TEST_F(ScriptModuleTest, ComplexityOfText) {
  EXPECT_EQ(m.IsComplex(u"Hello, world 2024", 17, SIC_COMPLEX), S_FALSE);
  EXPECT_EQ(m.IsComplex(u"caf\u00e9", 4, SIC_COMPLEX), S_FALSE);
  EXPECT_EQ(m.IsComplex(u"abc \u0645\u0631\u062d\u0628\u0627", 9, SIC_COMPLEX), S_OK);
  EXPECT_EQ(m.IsComplex(u"\u0928\u092e\u0938\u094d\u0924\u0947", 6, SIC_COMPLEX), S_OK);
  EXPECT_EQ(m.IsComplex(u"\u05e9\u05dc\u05d5\u05dd", 4, SIC_COMPLEX), S_OK);
  EXPECT_EQ(m.IsComplex(u"e\u0301", 2, SIC_COMPLEX), S_OK);  // a combining accent needs shaping
  EXPECT_EQ(m.IsComplex(u"123", 3, SIC_COMPLEX), S_FALSE);
  EXPECT_EQ(m.IsComplex(u"123", 3, SIC_COMPLEX | SIC_ASCIIDIGIT), S_OK);
  EXPECT_EQ(m.IsComplex(nullptr, 3, SIC_COMPLEX), E_INVALIDARG);
  EXPECT_EQ(m.IsComplex(u"a", 0, SIC_COMPLEX), E_INVALIDARG);
}

TEST_F(ScriptModuleTest, ItemsSplitAtScriptAndDirection) {
  const char16_t* text = u"abc \u0645\u0631\u062d\u0628\u0627 def";
  SCRIPT_ITEM items[8];
  int count = 0;
  ASSERT_EQ(m.Itemize(text, Len(text), 8, nullptr, nullptr, items, &count), S_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(items[0].iCharPos, 0);
  EXPECT_EQ(items[0].a.fRTL, 0);
  EXPECT_EQ(items[1].iCharPos, 4);
  EXPECT_EQ(items[1].a.fRTL, 1);
  EXPECT_EQ(items[1].a.s.uBidiLevel, 1);
  EXPECT_NE(items[1].a.eScript, items[0].a.eScript);
  EXPECT_EQ(items[2].a.fRTL, 0);
  EXPECT_EQ(items[3].iCharPos, Len(text));  // the closing item

  EXPECT_EQ(m.Itemize(text, Len(text), 3, nullptr, nullptr, items, &count), E_OUTOFMEMORY);
  EXPECT_EQ(m.Itemize(text, Len(text), 1, nullptr, nullptr, items, &count), E_INVALIDARG);
  EXPECT_EQ(m.Itemize(text, 0, 8, nullptr, nullptr, items, &count), E_INVALIDARG);

  // A surrogate pair stays inside one item.
  const char16_t* emoji = u"a\U0001F600b";
  ASSERT_EQ(m.Itemize(emoji, Len(emoji), 8, nullptr, nullptr, items, &count), S_OK);
  for (int i = 0; i < count; ++i) EXPECT_NE(items[i].iCharPos, 2);
}

TEST_F(ScriptModuleTest, RunsAreOrderedForDisplayByTheirLevels) {
  struct Case {
    const char* what;
    std::vector<BYTE> levels;
    std::vector<int> visualToLogical;
  };
  const Case cases[] = {
      {"left to right", {0, 0, 0}, {0, 1, 2}},
      {"right to left", {1, 1, 1}, {2, 1, 0}},
      {"a right-to-left stretch in left-to-right text", {0, 1, 1, 0}, {0, 2, 1, 3}},
      {"left-to-right runs in right-to-left text keep their order", {1, 2, 2, 1}, {3, 1, 2, 0}},
      {"a number in a right-to-left word in left-to-right text", {0, 1, 2, 1, 0}, {0, 3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.levels.size());
    std::vector<int> visual(n, -1), logical(n, -1);
    ASSERT_EQ(m.Layout(n, c.levels.data(), visual.data(), logical.data()), S_OK) << c.what;
    EXPECT_EQ(visual, c.visualToLogical) << c.what;
    for (int v = 0; v < n; ++v) EXPECT_EQ(logical[visual[v]], v) << c.what;
    // Either answer may be left out.
    std::vector<int> alone(n, -1);
    ASSERT_EQ(m.Layout(n, c.levels.data(), alone.data(), nullptr), S_OK) << c.what;
    EXPECT_EQ(alone, c.visualToLogical) << c.what;
  }
  const BYTE levels[] = {0, 1};
  int order[2];
  EXPECT_EQ(m.Layout(2, nullptr, order, nullptr), E_INVALIDARG);
  EXPECT_EQ(m.Layout(-1, levels, order, nullptr), E_INVALIDARG);
  const BYTE beyond[] = {0, 200};
  EXPECT_EQ(m.Layout(2, beyond, order, nullptr), E_INVALIDARG);
}

// Shapes one item as the wide text layout does and checks what it relies on:
// the cluster map points into the glyphs, cluster starts are marked, and the
// logical widths add up to the run's advance. Answers the logical widths.
struct Shaped {
  std::vector<WORD> glyphs, clusters;
  std::vector<SCRIPT_VISATTR> visual;
  std::vector<int> advances, widths;
  std::vector<SCRIPT_LOGATTR> attributes;
};
Shaped ShapeRun(ScriptModule& m, HDC dc, const char16_t* text, HRESULT expected = S_OK) {
  const int n = Len(text);
  SCRIPT_ITEM items[4];
  int count = 0;
  EXPECT_EQ(m.Itemize(text, n, 4, nullptr, nullptr, items, &count), S_OK);
  EXPECT_EQ(count, 1);
  Shaped s;
  const int room = n * 3 / 2 + 16;
  s.glyphs.resize(room);
  s.clusters.resize(n);
  s.visual.resize(room);
  s.attributes.resize(n);
  SCRIPT_CACHE cache = nullptr;
  int glyphs = 0;
  const HRESULT hr = m.Shape(dc, &cache, text, n, room, &items[0].a, s.glyphs.data(), s.clusters.data(),
                             s.visual.data(), &glyphs);
  EXPECT_EQ(hr, expected);
  if (hr != S_OK) {
    m.FreeCache(&cache);
    return s;
  }
  s.glyphs.resize(glyphs);
  s.visual.resize(glyphs);
  s.advances.resize(glyphs);
  s.widths.resize(n);
  std::vector<GOFFSET> offsets(glyphs);
  ABC abc{};
  EXPECT_EQ(m.Place(dc, &cache, s.glyphs.data(), glyphs, s.visual.data(), &items[0].a, s.advances.data(),
                    offsets.data(), &abc),
            S_OK);
  EXPECT_EQ(m.LogicalWidths(&items[0].a, n, glyphs, s.advances.data(), s.clusters.data(), s.visual.data(),
                            s.widths.data()),
            S_OK);
  EXPECT_EQ(m.Break(text, n, &items[0].a, s.attributes.data()), S_OK);
  EXPECT_EQ(m.FreeCache(&cache), S_OK);
  EXPECT_EQ(cache, nullptr);

  const int run = std::accumulate(s.advances.begin(), s.advances.end(), 0);
  EXPECT_GT(run, 0);
  EXPECT_EQ(static_cast<int>(abc.abcA + abc.abcB + abc.abcC), run);
  EXPECT_EQ(std::accumulate(s.widths.begin(), s.widths.end(), 0), run);
  for (int i = 0; i < n; ++i) {
    EXPECT_LT(s.clusters[i], glyphs);
    EXPECT_TRUE(s.visual[s.clusters[i]].fClusterStart) << i;
  }
  return s;
}

TEST_F(ScriptModuleTest, ArabicJoinsRightToLeft) {
  const FontContext context(TestLogFont(u"DejaVu Sans", -40));
  const HDC dc = context.dc;
  const char16_t* text = u"\u0645\u0631\u062d\u0628\u0627";  // five letters that join
  const Shaped s = ShapeRun(m, dc, text);
  ASSERT_EQ(s.glyphs.size(), 5u);
  // Stored in visual order: the first character's glyph is the last one.
  EXPECT_EQ(s.clusters.front(), 4);
  EXPECT_EQ(s.clusters.back(), 0);
  // Joining forms differ from the isolated letters.
  EXPECT_NE(s.glyphs[4], context.Font()->GlyphIndex(0x0645));
  for (const auto& a : s.attributes) EXPECT_TRUE(a.fCharStop);
}

TEST_F(ScriptModuleTest, DevanagariClustersShareTheirWidth) {
  const FontContext context(TestLogFont(u"FreeSerif", -40));
  const HDC dc = context.dc;
  const char16_t* text = u"\u0928\u092e\u0938\u094d\u0924\u0947";  // na ma sa-virama-ta-e
  const Shaped s = ShapeRun(m, dc, text);
  // sa + virama + ta + vowel sign e is one syllable: one caret stop.
  const bool stops[] = {true, true, true, false, false, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.attributes[i].fCharStop, stops[i]) << i;
  EXPECT_EQ(s.clusters[3], s.clusters[2]);
  // Folding the logical widths into caret stops, as the layout does, gives
  // the run's advance again.
  int folded = 0;
  for (int i = 0; i < 6; ++i) folded += s.widths[i];
  EXPECT_EQ(folded, std::accumulate(s.advances.begin(), s.advances.end(), 0));
}

TEST_F(ScriptModuleTest, ScriptMissingFromTheFontIsReported) {
  const FontContext context(TestLogFont(u"DejaVu Sans", -40));
  // Complex or not: the drawing layer draws these from a linked face, so
  // the caller must keep the widths it measured there.
  for (const char16_t* text : {u"\u0928\u092e\u0938\u094d\u0924\u0947", u"\u65e5\u672c\u8a9e"}) {
    ShapeRun(m, context.dc, text, USP_E_SCRIPT_NOT_IN_FONT);
  }
  // Asked for no script, the run is shaped with the default glyph.
  SCRIPT_ANALYSIS undefined{};
  WORD glyphs[8], clusters[3];
  SCRIPT_VISATTR visual[8];
  int count = 0;
  SCRIPT_CACHE cache = nullptr;
  EXPECT_EQ(m.Shape(context.dc, &cache, u"\u65e5\u672c\u8a9e", 3, 8, &undefined, glyphs, clusters, visual, &count),
            S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(glyphs[0], 0);
  m.FreeCache(&cache);
}

// An emoji sequence is one caret stop, and the text that holds one asks to
// be shaped, so that its sequences become one glyph each: a skin tone on
// its emoji, a flag's pair of regional indicators (a third indicator
// begins the next flag), the tags of a region's flag, emoji joined by a
// zero-width joiner.
TEST_F(ScriptModuleTest, EmojiSequencesAreOneCaretStopEach) {
  struct Case {
    const char* what;
    const char16_t* text;
    std::vector<int> stops;  // the units that begin a caret stop
  };
  const Case cases[] = {
      {"a skin tone", u"👍🏽a", {0, 4}},
      {"two flags and the first of a third", u"🇫🇷🇩🇪🇮", {0, 4, 8}},
      {"the tags of Scotland's flag",
       u"🏴󠁧󠁢󠁳󠁣󠁴󠁿!", {0, 14}},
      {"a woman astronaut", u"👩‍🚀 ", {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = Len(c.text);
    EXPECT_EQ(m.IsComplex(c.text, n, SIC_COMPLEX), S_OK);
    SCRIPT_ITEM items[4];
    int count = 0;
    ASSERT_EQ(m.Itemize(c.text, n, 4, nullptr, nullptr, items, &count), S_OK);
    std::vector<SCRIPT_LOGATTR> attributes(n);
    ASSERT_EQ(m.Break(c.text, n, &items[0].a, attributes.data()), S_OK);
    std::vector<int> stops;
    for (int i = 0; i < n; ++i) {
      if (attributes[i].fCharStop) stops.push_back(i);
    }
    EXPECT_EQ(stops, c.stops);
  }
  // An emoji alone is one character: nothing to shape.
  EXPECT_EQ(m.IsComplex(u"👍", 2, SIC_COMPLEX), S_FALSE);
}

// Emoji alone are an item of their own kind: the face that lacks them
// reports them missing, so that the layout measures them where the drawing
// layer draws them, from a colour face; only an item asked to show missing
// glyphs gets the default glyph. So does a face that has them in black and
// white alone, where they are drawn as emoji: by their own default (the
// grinning face) or as U+FE0F asks (the heart); asked to be text by U+FE0E,
// they are the face's to shape.
TEST_F(ScriptModuleTest, EmojiTheFaceLacksAreReportedMissing) {
  const FontContext context(TestLogFont(u"DejaVu Sans", -40));
  const char16_t* text = u"👍🏽🇫🇷";
  SCRIPT_ITEM items[4];
  int count = 0;
  ASSERT_EQ(m.Itemize(text, Len(text), 4, nullptr, nullptr, items, &count), S_OK);
  ASSERT_EQ(count, 1);
  EXPECT_NE(items[0].a.eScript, SCRIPT_UNDEFINED);
  ShapeRun(m, context.dc, text, USP_E_SCRIPT_NOT_IN_FONT);
  for (const char16_t* inBlackAndWhite : {u"\U0001F600", u"\u2764\uFE0F", u"\U0001F600\u2764\uFE0E"}) {
    SCOPED_TRACE(Utf16ToUtf8(inBlackAndWhite));
    ShapeRun(m, context.dc, inBlackAndWhite, USP_E_SCRIPT_NOT_IN_FONT);
  }
  // Digits and punctuation alone, which the face has, are shaped, and so is
  // a heart asked to be text.
  ShapeRun(m, context.dc, u"12.5%");
  ShapeRun(m, context.dc, u"\u2764\uFE0E");
}

TEST_F(ScriptModuleTest, LatinAdvancesMatchTheDrawingLayer) {
  const FontContext context(TestLogFont(u"DejaVu Serif", -33));
  const HDC dc = context.dc;
  const char16_t* text = u"Label No. 7";
  const Shaped s = ShapeRun(m, dc, text);
  ASSERT_EQ(s.glyphs.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    int width = 0;
    ASSERT_TRUE(GetCharWidth32W(dc, text[i], text[i], &width));
    EXPECT_EQ(s.widths[i], width) << i;
    EXPECT_EQ(s.clusters[i], i);
  }
  // The run the module shaped is as long as the text the context draws.
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text, 11, &extent));
  EXPECT_EQ(std::accumulate(s.advances.begin(), s.advances.end(), 0), extent.cx);
  EXPECT_TRUE(s.attributes[6].fWordStop);      // "No."
  EXPECT_TRUE(s.attributes[6].fSoftBreak);
  EXPECT_TRUE(s.attributes[5].fWhiteSpace);
  EXPECT_FALSE(s.attributes[7].fSoftBreak);
}

TEST_F(ScriptModuleTest, CacheNeedsAContextTheFirstTime) {
  SCRIPT_ITEM items[2];
  int count = 0;
  ASSERT_EQ(m.Itemize(u"ab", 2, 2, nullptr, nullptr, items, &count), S_OK);
  SCRIPT_CACHE cache = nullptr;
  WORD glyphs[4], clusters[2];
  SCRIPT_VISATTR visual[4];
  int n = 0;
  EXPECT_EQ(m.Shape(nullptr, &cache, u"ab", 2, 4, &items[0].a, glyphs, clusters, visual, &n), E_PENDING);
  const FontContext context(TestLogFont(u"DejaVu Sans", -20));
  const HDC dc = context.dc;
  EXPECT_EQ(m.Shape(dc, &cache, u"ab", 2, 1, &items[0].a, glyphs, clusters, visual, &n), E_OUTOFMEMORY);
  ASSERT_EQ(m.Shape(dc, &cache, u"ab", 2, 4, &items[0].a, glyphs, clusters, visual, &n), S_OK);
  int advances[4];
  EXPECT_EQ(m.Place(nullptr, &cache, glyphs, n, visual, &items[0].a, advances, nullptr, nullptr), S_OK);
  EXPECT_EQ(m.FreeCache(&cache), S_OK);
  EXPECT_EQ(m.FreeCache(nullptr), E_INVALIDARG);
}

}  // namespace
