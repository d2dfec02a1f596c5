/*
 * Answers the four enumeration calls through one shared walk. It builds the sorted list of offered
 * faces, realizes each matching font, works out its character sets and hands a wide record to a
 * callback wrapper, which shapes it for the narrow or wide, plain or extended caller. The caller's
 * answer travels back the same way: a 0 ends the walk and becomes the result. Nothing is cached
 * here, so each walk lists the installed families afresh.
 */
#include "platform/gdi/text/fonts/FontEnumeration.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/base/strings/CodePage.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/text/fonts/FontAliasTable.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

namespace {

struct CharsetBit {
  int bit;  // bit of ulCodePageRange1
  BYTE charset;
  const char16_t* script;
};
// The order matters: CharsetsOf keeps it, so records come out in it, and the first entry is the
// fallback for a font that claims no listed code page.
constexpr CharsetBit kCharsets[] = {
    {0, ANSI_CHARSET, u"Western"},        {1, EASTEUROPE_CHARSET, u"Central European"},
    {2, RUSSIAN_CHARSET, u"Cyrillic"},    {3, GREEK_CHARSET, u"Greek"},
    {4, TURKISH_CHARSET, u"Turkish"},     {5, HEBREW_CHARSET, u"Hebrew"},
    {6, ARABIC_CHARSET, u"Arabic"},       {7, BALTIC_CHARSET, u"Baltic"},
    {8, VIETNAMESE_CHARSET, u"Vietnamese"}, {16, THAI_CHARSET, u"Thai"},
    {17, SHIFTJIS_CHARSET, u"Japanese"},  {18, GB2312_CHARSET, u"CHINESE_GB2312"},
    {19, HANGUL_CHARSET, u"Hangul"},      {20, CHINESEBIG5_CHARSET, u"CHINESE_BIG5"},
    {21, JOHAB_CHARSET, u"Hangul(Johab)"}, {31, SYMBOL_CHARSET, u"Symbol"},
};

// Cuts to N - 1 characters and terminates: a 40-character name in a 32-character field keeps 31.
template <std::size_t N>
void CopyName(WCHAR (&dst)[N], WStringView src) {
  const std::size_t n = std::min(src.size(), N - 1);
  std::copy_n(src.data(), n, dst);
  dst[n] = 0;
}

// One face of a family as enumeration reports it.
struct EnumRecord {
  ENUMLOGFONTEXW logFont{};
  NEWTEXTMETRICEXW metrics{};
  DWORD fontType = 0;
};

std::vector<CharsetBit> CharsetsOf(const RealizedFont& font) {
  std::vector<CharsetBit> sets;
  const DWORD bits = font.CodePageBits(0);
  for (const auto& c : kCharsets) {
    // Bits 0x00020001 give Western and Japanese, in that order. The shift is unsigned because the
    // table goes up to bit 31.
    if (bits & (1u << c.bit)) sets.push_back(c);
  }
  if (sets.empty()) sets.push_back(kCharsets[0]);
  return sets;
}

EnumRecord MakeRecord(const RealizedFont& font, WStringView face, const CharsetBit& charset) {
  EnumRecord r;
  const TEXTMETRICW& tm = font.Metrics();
  NEWTEXTMETRICW& ntm = r.metrics.ntmTm;
  // NEWTEXTMETRICW begins with the same fields as TEXTMETRICW, so the copy fills its head; the ntm
  // fields behind it are set below.
  std::memcpy(&ntm, &tm, sizeof tm);
  ntm.tmCharSet = charset.charset;
  const std::string style = font.StyleName();
  const bool bold = font.Match().weight >= FW_SEMIBOLD;
  ntm.ntmFlags = (font.Match().italic ? NTM_ITALIC : 0) | (bold ? NTM_BOLD : 0) |
                 (!bold && !font.Match().italic ? NTM_REGULAR : 0) |
                 ((tm.tmPitchAndFamily & TMPF_TRUETYPE) ? 0 : NTM_PS_OPENTYPE);
  ntm.ntmSizeEM = static_cast<UINT>(font.UnitsPerEm());
  ntm.ntmCellHeight = static_cast<UINT>(font.WinCellUnits());
  ntm.ntmAvgWidth = static_cast<UINT>(font.AverageWidthUnits());
  for (int i = 0; i < 4; ++i) r.metrics.ntmFontSig.fsUsb[i] = font.UnicodeRangeBits(i);
  r.metrics.ntmFontSig.fsCsb[0] = font.CodePageBits(0);
  r.metrics.ntmFontSig.fsCsb[1] = font.CodePageBits(1);

  LOGFONTW& lf = r.logFont.elfLogFont;
  lf.lfHeight = tm.tmHeight;
  lf.lfWidth = tm.tmAveCharWidth;
  lf.lfWeight = font.Match().weight;
  lf.lfItalic = font.Match().italic ? 1 : 0;
  lf.lfCharSet = charset.charset;
  lf.lfOutPrecision = OUT_STROKE_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = DRAFT_QUALITY;
  // TMPF_FIXED_PITCH is set for a variable-pitch font, the reverse of its name, hence the swapped
  // choice. A value of 0x27 becomes 0x22: the family nibble stays and the low bits become
  // VARIABLE_PITCH.
  lf.lfPitchAndFamily =
      static_cast<BYTE>((tm.tmPitchAndFamily & 0xF0) | ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? VARIABLE_PITCH : FIXED_PITCH));
  CopyName(lf.lfFaceName, face);
  const WString styleName = Utf8ToUtf16(style);
  WString full(face);
  // The full name starts from the face as shown, so a vertical one keeps its '@'; a Bold style
  // gives "Face Bold", a Regular one just "Face".
  if (style != "Regular" && style != "Book") full += u" " + styleName;
  CopyName(r.logFont.elfFullName, full);
  CopyName(r.logFont.elfStyle, styleName);
  CopyName(r.logFont.elfScript, charset.script);
  r.fontType = TRUETYPE_FONTTYPE;
  return r;
}

// The faces offered: installed families and the metric aliases whose family
// is installed, sorted case-insensitively, each with the family that holds
// its glyphs.
struct OfferedFamily {
  WString face;
  std::string family;
};
std::vector<OfferedFamily> OfferedFamilies() {
  std::vector<OfferedFamily> out;
  const auto installed = FontMatcher::InstalledFamilies();
  for (const auto& family : installed) out.push_back({Utf8ToUtf16(family), family});
  for (const auto& alias : FontAliasTable::Installed().Aliases()) {
    if (!alias.metric) continue;
    // A metric alias shares the advances of its first family only, so a later family being
    // installed does not count. The comparison is exact, case included.
    const auto& target = alias.families.front();
    const bool present = std::find(installed.begin(), installed.end(), target) != installed.end();
    // Aliases already added are checked too, so one that the table repeats is offered once.
    const bool shadowed = std::any_of(out.begin(), out.end(), [&](const auto& f) { return WStrEqualI(f.face, alias.face); });
    if (present && !shadowed) out.push_back({alias.face, target});
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return WStrCmpI(a.face, b.face) < 0; });
  return out;
}

// Finds the family a face names (installed or a metric alias).
const OfferedFamily* FindOffered(const std::vector<OfferedFamily>& offered, WStringView face) {
  for (const auto& f : offered) {
    if (WStrEqualI(f.face, face)) return &f;
  }
  return nullptr;
}

LOGFONTW FaceOnly() {
  LOGFONTW lf{};
  // Zero would mean ANSI_CHARSET; the other fields stay zero.
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

// Calls `emit` for what the arguments ask; stops when it answers 0.
int Enumerate(WStringView face, BYTE charset, bool perCharset, const std::function<int(const EnumRecord&)>& emit) {
  // The '@' is stripped for the search and put back in the reported name. A lone '@' leaves no
  // name and lists every family in vertical form.
  const bool vertical = !face.empty() && face.front() == u'@';
  const WStringView name = vertical ? face.substr(1) : face;
  const auto offered = OfferedFamilies();
  int answer = 1;
  // Returns false only when the callback ended the walk; a font that is skipped returns true so
  // the next one is tried.
  auto report = [&](const OfferedFamily& family, const FontMatch& match) {
    const auto font = RealizedFont::CreateForFace(match, FaceOnly());
    // A face of colour bitmaps alone (a colour emoji font) draws the
    // characters other faces lack, but is no font to set text in: it has
    // no letters, and no outlines for art text or a path.
    if (!font || !font->HasOutlines()) return true;
    const WString shown = vertical ? u"@" + family.face : family.face;
    auto sets = CharsetsOf(*font);
    // One record per family reports the family's own script: an East Asian
    // face is a Japanese, Chinese or Korean font first, whatever Latin it
    // also covers.
    if (!perCharset) {
      const auto eastAsian = std::find_if(sets.begin(), sets.end(), [](const CharsetBit& c) { return c.bit >= 17 && c.bit <= 21; });
      // Moves that one set to the front and keeps the order of the rest: Western, Cyrillic,
      // Japanese becomes Japanese, Western, Cyrillic.
      if (eastAsian != sets.end()) std::rotate(sets.begin(), eastAsian, eastAsian + 1);
    }
    for (const auto& set : sets) {
      if (charset != DEFAULT_CHARSET && set.charset != charset) continue;
      answer = emit(MakeRecord(*font, shown, set));
      if (answer == 0) return false;
      if (!perCharset) break;
    }
    return true;
  };
  if (name.empty()) {
    for (const auto& family : offered) {
      // The best match for an upright face of normal weight stands for the whole family.
      const auto match = FontMatcher::MatchFamily(family.family, FW_NORMAL, false);
      if (match && !report(family, *match)) break;
    }
    return answer;
  }
  const OfferedFamily* family = FindOffered(offered, name);
  // An unknown face calls nothing, so the answer is still 1.
  if (!family) return answer;
  for (const auto& match : FontMatcher::FacesOfFamily(family->family)) {
    if (!report(*family, match)) break;
  }
  return answer;
}

// The name field may be full with no terminator, so the search stops at LF_FACESIZE.
WString FaceOf(const WCHAR* face) { return face ? WString(face, std::find(face, face + LF_FACESIZE, 0)) : WString(); }

}  // namespace

int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  if (!DcFromHandle(dc) || !proc) return 0;
  return Enumerate(family ? WStringView(family) : WStringView(), DEFAULT_CHARSET, false, [&](const EnumRecord& r) {
    ENUMLOGFONTW elf{};
    std::memcpy(&elf, &r.logFont, sizeof elf);  // the plain record is the head of the Ex one
    return proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&r.metrics.ntmTm), r.fontType, data);
  });
}

int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
  if (!DcFromHandle(dc) || !proc) return 0;
  const WString face = family ? AnsiToWide(family) : WString();
  return Enumerate(face, DEFAULT_CHARSET, false, [&](const EnumRecord& r) {
    // Converted in the extended form first, whose head is then copied into the plain record. Both
    // records live on the stack, so the pointers hold only during the callback.
    const ENUMLOGFONTEXA ex = EnumLogFontExWToA(r.logFont);
    ENUMLOGFONTA elf{};
    std::memcpy(&elf, &ex, sizeof elf);
    const NEWTEXTMETRICA ntm = NewTextMetricWToA(r.metrics.ntmTm);
    return proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), r.fontType, data);
  });
}

int EnumFontFamiliesExW(HDC dc, const LOGFONTW* filter, FONTENUMPROCW proc, LPARAM data, DWORD /*flags*/) {
  if (!DcFromHandle(dc) || !proc || !filter) return 0;
  return Enumerate(FaceOf(filter->lfFaceName), filter->lfCharSet, true, [&](const EnumRecord& r) {
    return proc(&r.logFont.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&r.metrics), r.fontType, data);
  });
}

int EnumFontFamiliesExA(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD /*flags*/) {
  if (!DcFromHandle(dc) || !proc || !filter) return 0;
  const LOGFONTW wide = LogFontAToW(*filter);
  return Enumerate(FaceOf(wide.lfFaceName), filter->lfCharSet, true, [&](const EnumRecord& r) {
    const ENUMLOGFONTEXA elf = EnumLogFontExWToA(r.logFont);
    NEWTEXTMETRICEXA ntm{};
    ntm.ntmTm = NewTextMetricWToA(r.metrics.ntmTm);
    // The signature holds bit masks and no text, so it is copied unchanged.
    ntm.ntmFontSig = r.metrics.ntmFontSig;
    return proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), r.fontType, data);
  });
}
