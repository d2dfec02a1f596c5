// Metrics, faces, measuring and glyphs of the font selected into a context.
#include <algorithm>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/text/output/AnsiText.h"
#include "platform/gdi/text/output/DcText.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Runs f on the text view of a valid context with a font, else answers failure.
template <class R, class F>
R WithText(HDC hdc, R failure, F&& f) {
  const DeviceContext* dc = DcFromHandle(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return failure;
  }
  // The view lasts only as long as this call, so f must hand back plain values and keep no
  // reference to it.
  const DcText view(*dc);
  // A context without a font yields the failure value with no error code set here, unlike a bad
  // handle.
  if (!view.HasFont()) return failure;
  return f(view);
}

// Characters first..last as UTF-16 units; narrow codes go through the code page.
template <class F>
BOOL ForChars(UINT first, UINT last, bool narrow, F&& f) {
  if (first > last) return FALSE;
  // The index counts from first, so codes 'A' to 'C' fill entries 0, 1 and 2, and the caller's
  // array needs last - first + 1 of them.
  for (UINT c = first; c <= last; ++c) f(narrow ? AnsiText::CharOf(c) : static_cast<char32_t>(c), c - first);
  return TRUE;
}

// Each width is the bare advance of the glyph DrawnGlyph picks, in logical units. The character
// extra that a TextRun adds to its advances is not part of it.
BOOL CharWidths(HDC hdc, UINT first, UINT last, int* widths, bool narrow) {
  if (!widths) return FALSE;
  return WithText(hdc, FALSE, [&](const DcText& view) {
    return ForChars(first, last, narrow, [&](char32_t c, UINT i) {
      widths[i] = view.ToLogicalX(view.Font().Advance(view.Font().DrawnGlyph(c)));
    });
  });
}

BOOL AbcWidths(HDC hdc, UINT first, UINT last, ABC* widths, bool narrow) {
  if (!widths) return FALSE;
  return WithText(hdc, FALSE, [&](const DcText& view) {
    return ForChars(first, last, narrow, [&](char32_t c, UINT i) {
      const ABC abc = view.Font().AbcWidths(view.Font().DrawnGlyph(c));
      // A and C are signed and may be negative where a glyph overhangs its cell. B is unsigned in
      // ABC, so its converted value needs the explicit cast inside the braces.
      widths[i] = ABC{view.ToLogicalX(abc.abcA), static_cast<UINT>(view.ToLogicalX(abc.abcB)),
                      view.ToLogicalX(abc.abcC)};
    });
  });
}

// Measures the text through a TextRun, the layout that drawing uses too, and fills the optional
// outputs from its advances. size is required even when only the fit is wanted. partial is
// appended to, so it must arrive empty.
BOOL ExtentEx(HDC hdc, WStringView text, int maxExtent, int* fit, std::vector<int>* partial, SIZE* size) {
  if (!size) return FALSE;
  return WithText(hdc, FALSE, [&](const DcText& view) {
    const TextRun run = view.Run(text);
    *size = view.Extent(run);
    if (fit || partial) {
      int fitting = 0;
      int pen = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        pen += run.Advances()[i];
        // The running total is converted, not each advance by itself, so rounding to logical units
        // does not build up along the line.
        const int extent = view.ToLogicalX(pen);
        if (partial) partial->push_back(extent);
        // The second test holds only while all earlier units have fitted, so the count is of a
        // leading stretch that a later unit cannot resume. Extents of 10, 20 and 30 with a
        // maxExtent of 25 give 2.
        if (extent <= maxExtent && fitting == static_cast<int>(i)) fitting = static_cast<int>(i) + 1;
      }
      if (fit) *fit = fitting;
    }
    return TRUE;
  });
}

}  // namespace

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  if (!metrics) return FALSE;
  return WithText(hdc, FALSE, [&](const DcText& view) {
    *metrics = view.Metrics();
    return TRUE;
  });
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
  TEXTMETRICW wide;
  // On failure the caller's structure is left untouched, and wide is not read before it has been
  // filled.
  if (!metrics || !GetTextMetricsW(hdc, &wide)) return FALSE;
  *metrics = TextMetricWToA(wide);
  return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  return WithText(hdc, 0, [&](const DcText& view) {
    const WString& name = view.Font().FaceName();
    // A null buffer asks for the size needed, terminator included. This test must precede the one
    // on count, since such a caller may well pass 0.
    if (!face) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    // One place is kept for the terminator: an 11-character name with a count of 8 copies 7
    // characters and returns 8.
    const int copied = std::min(static_cast<int>(name.size()), count - 1);
    std::copy_n(name.data(), copied, face);
    face[copied] = 0;
    return copied + 1;
  });
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  return WithText(hdc, 0, [&](const DcText& view) {
    const std::string name = WideToAnsi(view.Font().FaceName());
    if (!face) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    // Never cut a double-byte character in half.
    int copied = 0;
    while (copied < static_cast<int>(name.size())) {
      const int step = IsDBCSLeadByte(static_cast<BYTE>(name[copied])) ? 2 : 1;
      // Two double-byte characters with a count of 4 leave 3 bytes for text: the first takes 2,
      // the second would reach 4, so 2 are copied and 3 returned.
      if (copied + step > count - 1) break;
      copied += step;
    }
    // A lead byte that ends the name still counts as a step of 2, which would run one past the end
    // without this limit.
    copied = std::min(copied, static_cast<int>(name.size()));
    std::copy_n(name.data(), copied, face);
    face[copied] = 0;
    return copied + 1;
  });
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  // A negative count would turn into a huge length in the cast below. Null text passes only with a
  // count of 0.
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtentEx(hdc, WStringView(text ? text : u"", static_cast<std::size_t>(count)), 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  const AnsiText ansi(text ? text : "", count);
  return ExtentEx(hdc, ansi.Wide(), 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  // The extents are gathered here first, so dx is written only once measuring has succeeded.
  std::vector<int> partial;
  if (!ExtentEx(hdc, WStringView(text ? text : u"", static_cast<std::size_t>(count)), maxExtent, fit,
                dx ? &partial : nullptr, size)) {
    return FALSE;
  }
  if (dx) std::copy(partial.begin(), partial.end(), dx);
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  const AnsiText ansi(text ? text : "", count);
  std::vector<int> partial;
  int fitUnits = 0;
  if (!ExtentEx(hdc, ansi.Wide(), maxExtent, fit ? &fitUnits : nullptr, dx ? &partial : nullptr, size)) return FALSE;
  // Measuring counted UTF-16 units, but the caller counts bytes: two units, the first from a
  // double-byte character, make 3 bytes.
  if (fit) *fit = ansi.BytesOf(fitUnits);
  if (dx) {
    // Both bytes of a double-byte character get its extent, so dx receives an entry for each byte
    // rather than for each unit.
    const std::vector<int> bytes = ansi.ByteValues(partial);
    std::copy(bytes.begin(), bytes.end(), dx);
  }
  return TRUE;
}

// The 32 and plain names share one implementation and give equal results. The last argument sends
// the codes of the A forms through the code page: on page 1252, 0x96 is measured as U+2013.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int* widths) { return CharWidths(hdc, first, last, widths, false); }
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, int* widths) { return CharWidths(hdc, first, last, widths, true); }
BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, int* widths) { return CharWidths(hdc, first, last, widths, false); }
BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, int* widths) { return CharWidths(hdc, first, last, widths, true); }
BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, ABC* widths) { return AbcWidths(hdc, first, last, widths, false); }
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, ABC* widths) { return AbcWidths(hdc, first, last, widths, true); }

DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
  const DWORD failure = static_cast<DWORD>(GDI_ERROR);
  // The matrix is dereferenced below, so null has to be turned away before that.
  if (!matrix) return failure;
  return WithText(hdc, failure, [&](const DcText& view) {
    // An outline is asked for: a character only a colour face has takes
    // the glyph of a face with outlines that has it.
    const UINT glyph = (format & GGO_GLYPH_INDEX) ? ch : view.Font().OutlineGlyph(ch);
    return view.Font().GlyphOutline(glyph, format, metrics, size, buffer, *matrix);
  });
}

DWORD GetGlyphOutlineA(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
  // A glyph index is not a character, so it must bypass the code page. The wide function tests the
  // same flag and leaves it alone as well.
  const UINT wide = (format & GGO_GLYPH_INDEX) ? ch : AnsiText::CharOf(ch);
  return GetGlyphOutlineW(hdc, wide, format, metrics, size, buffer, matrix);
}
