// TextOut, ExtTextOut and DrawText on handles.
#include <cmath>

#include "platform/base/types/WinError.h"
#include "platform/gdi/text/output/AnsiText.h"
#include "platform/gdi/text/output/DcText.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/gdi/text/output/TextOutput.h"

namespace {

BOOL ExtTextOutWide(HDC hdc, int x, int y, UINT options, const RECT* rect, WStringView text, const int* dx,
                    int underlineUnit = -1) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return OutputText(*dc, x, y, options, rect, text, dx, underlineUnit);
}

int DrawTextWide(HDC hdc, WStringView text, RECT* rect, UINT format) {
  DeviceContext* dc = DcFromHandle(hdc);
  if (!dc || !rect) {
    // When both arguments are bad, the handle's error is the one reported.
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const DcText view(*dc);
  if (!view.HasFont()) return 0;
  // Lines step down the page: by a negative amount where logical y grows upwards.
  const int cell = view.Metrics().tmHeight;
  // With a cell height of 16, the step is -16 when ScaleY is negative.
  const int lineHeight = dc->ScaleY() < 0 ? -cell : cell;
  // Pieces are measured with the context's own font and run layout, so line breaks and alignment
  // agree with what OutputText draws.
  const DrawTextLayout layout(text, *rect, format, lineHeight,
                              [&](WStringView piece) { return static_cast<int>(view.Extent(view.Run(piece)).cx); });
  // Calculating replaces the caller's rectangle and returns before the alignment is touched or
  // anything is drawn.
  if (format & DT_CALCRECT) {
    *rect = layout.CalculatedRect();
    return layout.Result();
  }
  // The layout places every line; the context's own alignment and current
  // position take no part.
  const UINT align = dc->SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  for (const auto& line : layout.Lines()) {
    // prefixIndex becomes OutputText's underlineUnit, where a negative value means no underline.
    OutputText(*dc, line.x, line.y, options, rect, line.text, nullptr, line.prefixIndex);
  }
  // SetTextAlign returned the old flags above; a return added between the two calls would leave
  // the context with the wrong alignment.
  dc->SetTextAlign(align);
  return layout.Result();
}

}  // namespace

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  return ExtTextOutWide(hdc, x, y, 0, nullptr, WStringView(text ? text : u"", static_cast<std::size_t>(count)),
                        nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  if (count < 0 || (!text && count > 0)) return FALSE;
  const AnsiText ansi(text ? text : "", count);
  return ExtTextOutWide(hdc, x, y, 0, nullptr, ansi.Wide(), nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  // count is unsigned here, so there is no negative case to refuse as in TextOutW.
  if (!text && count > 0) return FALSE;
  return ExtTextOutWide(hdc, x, y, options, rect, WStringView(text ? text : u"", count), dx);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  if (!text && count > 0) return FALSE;
  const AnsiText ansi(text ? text : "", static_cast<int>(count));
  // Null distances must stay null: any other pointer makes TextRun use them in place of the font's
  // advances and skip shaping.
  if (!dx) return ExtTextOutWide(hdc, x, y, options, rect, ansi.Wide(), nullptr);
  // The caller gives one distance per byte, while OutputText wants one per UTF-16 unit. On page
  // 932, bytes 10 and 20 of one character become a single 30.
  const std::vector<int> wideDx = ansi.WideDistances(dx);
  return ExtTextOutWide(hdc, x, y, options, rect, ansi.Wide(), wideDx.data());
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  if (!text) return 0;
  // A negative count means the text ends at its terminator, which is why null text is refused
  // first, whatever the count.
  const std::size_t length = count < 0 ? WStrLen(text) : static_cast<std::size_t>(count);
  return DrawTextWide(hdc, WStringView(text, length), rect, format);
}

int DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!text) return 0;
  // AnsiText takes the count as it is, and finds the end itself when that is -1.
  const AnsiText ansi(text, count);
  return DrawTextWide(hdc, ansi.Wide(), rect, format);
}
