/*
 * Declares the data that passes from call to call: ScriptItemize cuts text into items, ScriptShape
 * turns an item's characters into glyphs, ScriptPlace gives those glyphs advances, and
 * ScriptGetLogicalWidths carries the advances back to characters. The SCRIPT_ANALYSIS of the item
 * goes along through these steps, and one SCRIPT_CACHE links shaping to placing. The size asserts
 * hold the bit-fields to their binary layout, since callers read the same memory.
 */
#pragma once
// The complex-script module ("USP10.DLL"): itemising, shaping, breaking and
// placing Unicode text and ordering its runs for display. The program loads
// it by name and binds the eight entry points below; every structure has the
// published layout.

#include "platform/base/types/WinTypes.h"
#include "platform/base/types/HResult.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"  // ABC

struct SCRIPT_CONTROL {
  DWORD uDefaultLanguage : 16;
  DWORD fContextDigits : 1;
  DWORD fInvertPreBoundDir : 1;
  DWORD fInvertPostBoundDir : 1;
  DWORD fLinkStringBefore : 1;
  DWORD fLinkStringAfter : 1;
  DWORD fNeutralOverride : 1;
  DWORD fNumericOverride : 1;
  DWORD fLegacyBidiClass : 1;
  DWORD fMergeNeutralItems : 1;
  DWORD fReserved : 7;
};
static_assert(sizeof(SCRIPT_CONTROL) == 4);

struct SCRIPT_STATE {
  WORD uBidiLevel : 5;
  WORD fOverrideDirection : 1;
  WORD fInhibitSymSwap : 1;
  WORD fCharShape : 1;
  WORD fDigitSubstitute : 1;
  WORD fInhibitLigate : 1;
  WORD fDisplayZWG : 1;
  WORD fArabicNumContext : 1;
  WORD fGcpClusters : 1;
  WORD fReserved : 1;
  WORD fEngineReserved : 2;
};
static_assert(sizeof(SCRIPT_STATE) == 2);

struct SCRIPT_ANALYSIS {
  WORD eScript : 10;
  WORD fRTL : 1;
  WORD fLayoutRTL : 1;
  WORD fLinkBefore : 1;
  WORD fLinkAfter : 1;
  WORD fLogicalOrder : 1;
  WORD fNoGlyphIndex : 1;
  SCRIPT_STATE s;
};
static_assert(sizeof(SCRIPT_ANALYSIS) == 4);

// An item ends where the next begins, so a closing item holding the text length follows the
// counted ones: three items need room for four.
struct SCRIPT_ITEM {
  int iCharPos;
  SCRIPT_ANALYSIS a;
};
static_assert(sizeof(SCRIPT_ITEM) == 8);

// One per glyph, filled by ScriptShape. In right-to-left runs fClusterStart marks the cluster's
// highest glyph index, as glyphs are stored in visual order.
struct SCRIPT_VISATTR {
  WORD uJustification : 4;
  WORD fClusterStart : 1;
  WORD fDiacritic : 1;
  WORD fZeroWidth : 1;
  WORD fReserved : 1;
  WORD fShapeReserved : 8;
};
static_assert(sizeof(SCRIPT_VISATTR) == 2);

// One per UTF-16 unit of the text, not per glyph.
struct SCRIPT_LOGATTR {
  BYTE fSoftBreak : 1;
  BYTE fWhiteSpace : 1;
  BYTE fCharStop : 1;
  BYTE fWordStop : 1;
  BYTE fInvalid : 1;
  BYTE fReserved : 3;
};
static_assert(sizeof(SCRIPT_LOGATTR) == 1);

struct GOFFSET {
  LONG du;
  LONG dv;
};
static_assert(sizeof(GOFFSET) == 8);

using SCRIPT_CACHE = void*;

// ScriptIsComplex flags.
constexpr DWORD SIC_COMPLEX = 1;
constexpr DWORD SIC_ASCIIDIGIT = 2;
constexpr DWORD SIC_NEUTRAL = 4;

// uJustification values.
constexpr WORD SCRIPT_JUSTIFY_NONE = 0;
constexpr WORD SCRIPT_JUSTIFY_ARABIC_BLANK = 1;
constexpr WORD SCRIPT_JUSTIFY_CHARACTER = 2;
constexpr WORD SCRIPT_JUSTIFY_BLANK = 4;
constexpr WORD SCRIPT_JUSTIFY_ARABIC_NORMAL = 7;

// With this eScript, ScriptShape keeps glyph 0 for missing characters instead of returning
// USP_E_SCRIPT_NOT_IN_FONT.
constexpr WORD SCRIPT_UNDEFINED = 0;

// Returned before any glyph output is written, but a cache may already have been stored in `psc`
// and still has to be freed.
constexpr HRESULT USP_E_SCRIPT_NOT_IN_FONT = static_cast<HRESULT>(0x80040200u);

// The module exports these eight and nothing else.
#define USP10_EXPORT __attribute__((visibility("default")))

extern "C" {
// The answer is S_OK or S_FALSE, both success codes, so compare with S_OK.
USP10_EXPORT HRESULT ScriptIsComplex(const WCHAR* pwcInChars, int cInChars, DWORD dwFlags);
USP10_EXPORT HRESULT ScriptItemize(const WCHAR* pwcInChars, int cInChars, int cMaxItems, const SCRIPT_CONTROL* psControl,
                      const SCRIPT_STATE* psState, SCRIPT_ITEM* pItems, int* pcItems);
// Too small a cMaxGlyphs gives E_OUTOFMEMORY and leaves the glyph arrays untouched; the cache
// stays usable for another try.
USP10_EXPORT HRESULT ScriptShape(HDC hdc, SCRIPT_CACHE* psc, const WCHAR* pwcChars, int cChars, int cMaxGlyphs,
                    SCRIPT_ANALYSIS* psa, WORD* pwOutGlyphs, WORD* pwLogClust, SCRIPT_VISATTR* psva, int* pcGlyphs);
USP10_EXPORT HRESULT ScriptBreak(const WCHAR* pwcChars, int cChars, const SCRIPT_ANALYSIS* psa, SCRIPT_LOGATTR* psla);
// Needs no `hdc` once the cache exists. Glyphs other than those last shaped with this cache get
// plain advances and zero offsets.
USP10_EXPORT HRESULT ScriptPlace(HDC hdc, SCRIPT_CACHE* psc, const WORD* pwGlyphs, int cGlyphs, const SCRIPT_VISATTR* psva,
                    SCRIPT_ANALYSIS* psa, int* piAdvance, GOFFSET* pGoffset, ABC* pABC);
// A cluster 10 wide over three characters yields 4, 3, 3, so the sum is kept.
USP10_EXPORT HRESULT ScriptGetLogicalWidths(const SCRIPT_ANALYSIS* psa, int cChars, int cGlyphs, const int* piGlyphWidth,
                               const WORD* pwLogClust, const SCRIPT_VISATTR* psva, int* piDx);
USP10_EXPORT HRESULT ScriptFreeCache(SCRIPT_CACHE* psc);
// Levels 0, 1, 1, 0 give the visual order 0, 2, 1, 3. Either output may be null.
USP10_EXPORT HRESULT ScriptLayout(int cRuns, const BYTE* pbLevel, int* piVisualToLogical, int* piLogicalToVisual);
}
