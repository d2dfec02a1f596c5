#pragma once
// The settings preview panel: the page sketch, the page-order picture, an
// optional mode picture with the mode's name, caption and value lines of
// the current settings at the top, and at the bottom a headed list of the
// settings changed in this sheet (the changed-settings mask). Everything is
// drawn into one memory bitmap and copied to the control in one blit.

#include "driver/ui/sheetsupport/preview/PreviewLayout.h"
#include "platform/base/types/WinTypes.h"

struct SheetContext;

void PaintSettingsPreview(HWND panel, const SheetContext* context, int controlId);

// The panel's text: the font of strings 8048 (face) and 8049 (points).
HFONT CreateSketchTextFont(HDC dc, const SheetContext* context, LONG weight, BOOL underline);
HFONT CreateNormalPreviewFont(HDC dc, const SheetContext* context);
// Cuts the text (ending it with "...") so that it stops before the frame's
// right edge, or before the sketch on the lines that reach it. position:
// the text's left x and the line's reach value.
BOOL FitLineText(HWND window, HDC dc, const SheetContext* context, LPWSTR text, UINT capacity,
                 const PreviewLayout* layout, const POINT* position);
// A bold caption on a line counted from the top (or the bottom); answers
// the x where its value starts.
void DrawBottomCaption(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout, LPCWSTR text,
                       UINT capacity, LONG line, LONG* valueX, BOOL fromBottom);
LONG GetModePictureId(const SheetContext* context);
void GetOutputPaperName(const SheetContext* context, LPWSTR text, UINT capacity);
