// ScriptShape, ScriptPlace, ScriptGetLogicalWidths and ScriptFreeCache: runs
// become glyphs with cluster maps and visual attributes, glyphs get advances
// and offsets, and cluster widths are shared out to the characters.

#include <algorithm>
#include <vector>

#include <hb-ot.h>

#include "modules/usp10/ScriptFontCache.h"
#include "modules/usp10/ScriptTable.h"
#include "modules/usp10/Usp10.h"
#include "platform/gdi/text/fonts/EmojiDefaults.h"

namespace {

// The cache of a call: made from the context when the caller has none yet.
HRESULT CacheFor(HDC hdc, SCRIPT_CACHE* psc, ScriptFontCache*& cache) {
  if (!psc) return E_INVALIDARG;
  if (!*psc) {
    if (!hdc) return E_PENDING;
    auto made = ScriptFontCache::FromContext(hdc);
    if (!made) return E_FAIL;
    *psc = made.release();
  }
  cache = static_cast<ScriptFontCache*>(*psc);
  return S_OK;
}

bool IsBlank(char32_t c) {
  return c == ' ' || c == 0xA0 || c == 0x3000 ||
         hb_unicode_general_category(hb_unicode_funcs_get_default(), c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool IsInvisibleControl(char32_t c) {
  return c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0xFEFF;
}

// Whether a character of the text is drawn as an emoji: by its own
// default, unless the presentation selector after it asks otherwise.
bool HoldsEmoji(const WCHAR* text, int length) {
  for (int i = 0; i < length;) {
    char32_t c = 0, next = 0;
    const int units = DecodeUtf16(text, length, i, c);
    if (i + units < length) DecodeUtf16(text, length, i + units, next);
    const EmojiPresentation asked = next == kEmojiPresentationSelector ? EmojiPresentation::kEmoji
                                    : next == kTextPresentationSelector ? EmojiPresentation::kText
                                                                        : EmojiPresentation::kDefault;
    if (DrawnAsEmoji(c, asked)) return true;
    i += units;
  }
  return false;
}

}  // namespace

extern "C" HRESULT ScriptShape(HDC hdc, SCRIPT_CACHE* psc, const WCHAR* pwcChars, int cChars, int cMaxGlyphs,
                               SCRIPT_ANALYSIS* psa, WORD* pwOutGlyphs, WORD* pwLogClust, SCRIPT_VISATTR* psva,
                               int* pcGlyphs) {
  if (!pwcChars || cChars <= 0 || !psa || !pwOutGlyphs || !pwLogClust || !psva || !pcGlyphs || cMaxGlyphs <= 0) {
    return E_INVALIDARG;
  }
  ScriptFontCache* cache = nullptr;
  if (const HRESULT hr = CacheFor(hdc, psc, cache); hr != S_OK) return hr;

  // A run that holds a character drawn as an emoji, which the font has in
  // black and white alone, is reported as one the font lacks glyphs for
  // (below), before it is shaped for nothing: the drawing layer draws it
  // from a colour face.
  if (psa->eScript != SCRIPT_UNDEFINED && !cache->InColour() && HoldsEmoji(pwcChars, cChars)) {
    return USP_E_SCRIPT_NOT_IN_FONT;
  }

  const ScriptInfo& info = ScriptInfoOf(psa->eScript);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(pwcChars), cChars, 0, cChars);
  hb_buffer_set_direction(buffer, psa->fRTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (psa->eScript != SCRIPT_UNDEFINED) hb_buffer_set_script(buffer, info.script);
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
  // Simple scripts are spaced as the drawing layer spaces them, without
  // kerning, so shaped and measured widths agree.
  hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  hb_shape(cache->Font(), buffer, info.complex ? nullptr : &noKerning, info.complex ? 0 : 1);

  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  const int n = static_cast<int>(count);
  if (n > cMaxGlyphs) {
    hb_buffer_destroy(buffer);
    return E_OUTOFMEMORY;
  }

  // A run of a script the font lacks glyphs for is reported, so the caller
  // keeps its plain measurements: the drawing layer measures and draws such
  // characters from a linked face, whose glyphs this module's records cannot
  // name. A run of no defined script is shaped with the default glyph.
  bool missing = false;
  for (int g = 0; g < n; ++g) {
    char32_t c;
    DecodeUtf16(pwcChars, cChars, static_cast<int>(glyphs[g].cluster), c);
    if (glyphs[g].codepoint == 0 && !IsBlank(c) && !IsInvisibleControl(c)) missing = true;
  }
  if (missing && psa->eScript != SCRIPT_UNDEFINED) {
    hb_buffer_destroy(buffer);
    return USP_E_SCRIPT_NOT_IN_FONT;
  }

  // The glyph that begins each cluster in logical order: the first of the
  // run's glyphs for left-to-right text, the last for right-to-left text
  // (whose glyphs are stored in visual order).
  std::vector<int> clusterGlyph(cChars, -1);
  for (int g = 0; g < n; ++g) {
    int& slot = clusterGlyph[glyphs[g].cluster];
    if (slot < 0 || (psa->fRTL ? g > slot : g < slot)) slot = g;
  }
  int current = clusterGlyph[0] >= 0 ? clusterGlyph[0] : 0;
  for (int i = 0; i < cChars; ++i) {
    if (clusterGlyph[i] >= 0) current = clusterGlyph[i];
    pwLogClust[i] = static_cast<WORD>(current);
  }

  std::vector<WORD> ids(n);
  std::vector<ScriptFontCache::Placement> placements(n);
  for (int g = 0; g < n; ++g) {
    ids[g] = static_cast<WORD>(glyphs[g].codepoint);
    pwOutGlyphs[g] = ids[g];
    placements[g] = {positions[g].x_advance, positions[g].x_offset, positions[g].y_offset};
    char32_t c;
    DecodeUtf16(pwcChars, cChars, static_cast<int>(glyphs[g].cluster), c);
    SCRIPT_VISATTR attr{};
    attr.fClusterStart = clusterGlyph[glyphs[g].cluster] == g;
    attr.fDiacritic = hb_ot_layout_get_glyph_class(cache->Face(), glyphs[g].codepoint) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    attr.fZeroWidth = positions[g].x_advance == 0 && !attr.fDiacritic;
    if (attr.fDiacritic || attr.fZeroWidth) attr.uJustification = SCRIPT_JUSTIFY_NONE;
    else if (IsBlank(c)) attr.uJustification = info.arabicJustify ? SCRIPT_JUSTIFY_ARABIC_BLANK : SCRIPT_JUSTIFY_BLANK;
    else attr.uJustification = info.arabicJustify ? SCRIPT_JUSTIFY_ARABIC_NORMAL : SCRIPT_JUSTIFY_CHARACTER;
    psva[g] = attr;
  }
  cache->Remember(std::move(ids), std::move(placements));
  *pcGlyphs = n;
  hb_buffer_destroy(buffer);
  return S_OK;
}

extern "C" HRESULT ScriptPlace(HDC hdc, SCRIPT_CACHE* psc, const WORD* pwGlyphs, int cGlyphs,
                               const SCRIPT_VISATTR* psva, SCRIPT_ANALYSIS* psa, int* piAdvance, GOFFSET* pGoffset,
                               ABC* pABC) {
  if (!pwGlyphs || cGlyphs <= 0 || !psva || !psa || !piAdvance) return E_INVALIDARG;
  ScriptFontCache* cache = nullptr;
  if (const HRESULT hr = CacheFor(hdc, psc, cache); hr != S_OK) return hr;
  const auto* shaped = cache->Recall(pwGlyphs, cGlyphs);
  long total = 0;
  for (int g = 0; g < cGlyphs; ++g) {
    // Glyphs the last ScriptShape did not produce get their plain advances.
    const ScriptFontCache::Placement p =
        shaped ? (*shaped)[g] : ScriptFontCache::Placement{hb_font_get_glyph_h_advance(cache->Font(), pwGlyphs[g]), 0, 0};
    piAdvance[g] = cache->AdvancePixels(p.advance);
    if (pGoffset) pGoffset[g] = GOFFSET{cache->OffsetPixelsX(p.offsetX), cache->OffsetPixelsY(p.offsetY)};
    total += piAdvance[g];
  }
  if (pABC) *pABC = ABC{0, static_cast<UINT>(std::max(0L, total)), 0};
  return S_OK;
}

extern "C" HRESULT ScriptGetLogicalWidths(const SCRIPT_ANALYSIS* psa, int cChars, int cGlyphs, const int* piGlyphWidth,
                                          const WORD* pwLogClust, const SCRIPT_VISATTR* /*psva*/, int* piDx) {
  if (!psa || cChars <= 0 || cGlyphs <= 0 || !piGlyphWidth || !pwLogClust || !piDx) return E_INVALIDARG;
  // Each cluster is a run of characters sharing one entry of the cluster
  // map; its glyphs run up to the next cluster's first glyph (in storage
  // order, which is reversed for right-to-left text). The cluster's width
  // is shared evenly by its characters, the remainder going to the first.
  for (int i = 0; i < cChars;) {
    int j = i + 1;
    while (j < cChars && pwLogClust[j] == pwLogClust[i]) ++j;
    int first = pwLogClust[i], last;
    if (psa->fRTL) {
      last = first;
      first = j < cChars ? pwLogClust[j] + 1 : 0;
    } else {
      last = j < cChars ? pwLogClust[j] - 1 : cGlyphs - 1;
    }
    first = std::clamp(first, 0, cGlyphs);
    last = std::clamp(last, -1, cGlyphs - 1);
    int width = 0;
    for (int g = first; g <= last; ++g) width += piGlyphWidth[g];
    const int chars = j - i;
    for (int k = i; k < j; ++k) piDx[k] = width / chars;
    piDx[i] += width - (width / chars) * chars;
    i = j;
  }
  return S_OK;
}

extern "C" HRESULT ScriptFreeCache(SCRIPT_CACHE* psc) {
  if (!psc) return E_INVALIDARG;
  delete static_cast<ScriptFontCache*>(*psc);
  *psc = nullptr;
  return S_OK;
}
