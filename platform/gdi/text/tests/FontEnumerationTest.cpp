/*
 * Runs the font enumeration calls on a screen-compatible memory context and checks what they hand
 * to their callbacks. Each callback copies its record into a container that the test passes
 * through the LPARAM, a Seen for the ANSI calls and a plain vector for the Ex call, and the test
 * reads it once the enumeration has returned. The enumeration returns the last callback's answer,
 * so CollectA uses 7 to go on, a value that cannot be mistaken for a fixed result. The expected
 * names hold only where fonts such as DejaVu Sans, FreeSerif and IPAGothic are installed.
 */
#include "platform/gdi/text/fonts/FontEnumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/gdi/api/Gdi.h"

namespace {

// A memory context compatible with the screen.
HDC ScreenContext() {
  // Created on the first call and shared by the tests from then on, so a test must neither delete
  // it nor leave it changed.
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

struct Seen {
  std::vector<ENUMLOGFONTA> fonts;
  std::vector<DWORD> types;
  // A negative value lets the enumeration run to its end. The count is compared after the record
  // is added, so 0 and 1 both stop at the first callback.
  int stopAfter = -1;
};

int CollectA(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  // The LOGFONTA is the first member of the larger ENUMLOGFONTA, and the cast reaches the style
  // name behind it. The record is copied, so nothing depends on the pointer after the callback
  // returns.
  seen->fonts.push_back(*reinterpret_cast<const ENUMLOGFONTA*>(lf));
  seen->types.push_back(type);
  EXPECT_GT(reinterpret_cast<const NEWTEXTMETRICA*>(tm)->ntmSizeEM, 0u);
  return seen->stopAfter >= 0 && static_cast<int>(seen->fonts.size()) >= seen->stopAfter ? 0 : 7;
}

std::vector<std::string> Faces(const Seen& seen) {
  std::vector<std::string> faces;
  for (const auto& f : seen.fonts) faces.emplace_back(f.elfLogFont.lfFaceName);
  return faces;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(FontEnumeration, FamiliesOnceEachWithMetricAliasesAndNoVerticalFaces) {
  Seen seen;
  EXPECT_EQ(EnumFontFamiliesA(ScreenContext(), nullptr, CollectA, reinterpret_cast<LPARAM>(&seen)), 7);
  const auto faces = Faces(seen);
  EXPECT_TRUE(Has(faces, "DejaVu Sans"));
  EXPECT_TRUE(Has(faces, "FreeSerif"));
  EXPECT_TRUE(Has(faces, "Liberation Sans"));
  EXPECT_TRUE(Has(faces, "Arial"));            // metric alias of an installed family
  EXPECT_TRUE(Has(faces, "Times New Roman"));
  EXPECT_FALSE(Has(faces, "Tahoma"));          // a look-alike substitute is not offered
  auto sorted = faces;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings equal names together, so finding no equal neighbours means that no family was
  // listed twice.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (std::size_t i = 0; i < seen.fonts.size(); ++i) {
    EXPECT_NE(seen.fonts[i].elfLogFont.lfFaceName[0], '@');
    EXPECT_EQ(seen.types[i] & TRUETYPE_FONTTYPE, TRUETYPE_FONTTYPE);
  }
}

TEST(FontEnumeration, AFamilyReportsItsOwnScript) {
  Seen seen;
  EnumFontFamiliesA(ScreenContext(), nullptr, CollectA, reinterpret_cast<LPARAM>(&seen));
  for (const auto& f : seen.fonts) {
    const std::string face = f.elfLogFont.lfFaceName;
    // A Japanese face is reported as one, though it covers Latin too.
    if (face == "IPAGothic") {
      EXPECT_EQ(f.elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
    }
    if (face == "DejaVu Sans") {
      EXPECT_EQ(f.elfLogFont.lfCharSet, ANSI_CHARSET);
    }
  }
  // The loop checks a face only if it turns up; this makes sure the Japanese one did.
  EXPECT_TRUE(Has(Faces(seen), "IPAGothic"));
}

TEST(FontEnumeration, CallbackAnswerZeroStops) {
  Seen seen;
  seen.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesA(ScreenContext(), nullptr, CollectA, reinterpret_cast<LPARAM>(&seen)), 0);
  EXPECT_EQ(seen.fonts.size(), 2u);
}

TEST(FontEnumeration, NullContextEnumeratesNothing) {
  Seen seen;
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, CollectA, reinterpret_cast<LPARAM>(&seen)), 0);
  // CollectA also answers 0 to stop, so the empty list is what shows that it was not called.
  EXPECT_TRUE(seen.fonts.empty());
}

TEST(FontEnumeration, AFamilyListsItsStyles) {
  Seen seen;
  EnumFontFamiliesA(ScreenContext(), "Arial", CollectA, reinterpret_cast<LPARAM>(&seen));
  std::vector<std::string> styles;
  for (const auto& f : seen.fonts) {
    // The styles come from the family standing in for Arial, yet carry the name that was asked
    // for.
    EXPECT_STREQ(f.elfLogFont.lfFaceName, "Arial");
    styles.emplace_back(reinterpret_cast<const char*>(f.elfStyle));
  }
  EXPECT_TRUE(Has(styles, "Regular"));
  EXPECT_TRUE(Has(styles, "Bold"));
  EXPECT_TRUE(Has(styles, "Bold Italic"));

  Seen vertical;
  // Vertical faces are left out of the full listing but are found when asked for with the at sign.
  EnumFontFamiliesA(ScreenContext(), "@DejaVu Sans", CollectA, reinterpret_cast<LPARAM>(&vertical));
  ASSERT_FALSE(vertical.fonts.empty());
  EXPECT_STREQ(vertical.fonts.front().elfLogFont.lfFaceName, "@DejaVu Sans");

  Seen missing;
  // With no callback to supply an answer the result is 1, which differs from both of CollectA's
  // answers.
  EXPECT_EQ(EnumFontFamiliesA(ScreenContext(), "No Such Face", CollectA, reinterpret_cast<LPARAM>(&missing)), 1);
  EXPECT_TRUE(missing.fonts.empty());
}

int CollectExW(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
  // The data must point to a vector of exactly this type, not to a Seen as with CollectA.
  reinterpret_cast<std::vector<ENUMLOGFONTEXW>*>(data)->push_back(*reinterpret_cast<const ENUMLOGFONTEXW*>(lf));
  return 1;
}

TEST(FontEnumeration, ExReportsEachCharacterSetOfAFamily) {
  LOGFONTW filter{};
  filter.lfCharSet = DEFAULT_CHARSET;
  std::vector<ENUMLOGFONTEXW> all;
  // DEFAULT_CHARSET with an empty face name asks for every family in every character set it
  // covers, so one family appears several times.
  EnumFontFamiliesExW(ScreenContext(), &filter, CollectExW, reinterpret_cast<LPARAM>(&all), 0);
  std::vector<WString> scriptsOfDejaVu;
  for (const auto& f : all) {
    if (WString(f.elfLogFont.lfFaceName) == u"DejaVu Sans") scriptsOfDejaVu.emplace_back(f.elfScript);
  }
  EXPECT_GE(scriptsOfDejaVu.size(), 3u);
  EXPECT_EQ(scriptsOfDejaVu.front(), u"Western");

  filter.lfCharSet = ARABIC_CHARSET;
  std::vector<ENUMLOGFONTEXW> arabic;
  EnumFontFamiliesExW(ScreenContext(), &filter, CollectExW, reinterpret_cast<LPARAM>(&arabic), 0);
  ASSERT_FALSE(arabic.empty());
  for (const auto& f : arabic) EXPECT_EQ(f.elfLogFont.lfCharSet, ARABIC_CHARSET);
  // Checking the character set alone would not show that the filter left anything out; the smaller
  // count does.
  EXPECT_LT(arabic.size(), all.size());
}

}  // namespace
