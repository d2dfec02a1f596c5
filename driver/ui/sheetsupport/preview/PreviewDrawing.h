#pragma once
// Drawing the page sketch of a computed PreviewLayout (the layout page's
// large sketch and the preview panel's small one) and the picture of the
// page order, with the pictures of the resource modules.

#include "driver/ui/sheetsupport/preview/PreviewLayout.h"
#include "platform/base/types/WinTypes.h"

struct SheetContext;

// The window is only used to find control 16201 when there is no
// watermark bitmap.
BOOL DrawPageSketch(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawPageOrderPicture(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout);

// The picture ids of the pages of a sheet, in the N-up page order.
void GetPagePictureIds(const SheetContext* context, LONG ids[4]);

// The steps.
void DrawPageShadows(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawPageFaces(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawBindingMark(HDC dc, const SheetContext* context, const POINT p[6]);
void DrawPosterPicture(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawNupPictures(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawPosterWatermark(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawNupWatermark(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawBookletContentFrame(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawNupPageFrames(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawPrintableOutlines(HDC dc, const SheetContext* context, const PreviewLayout* layout);
void DrawPageOutlines(HDC dc, const SheetContext* context, const PreviewLayout* layout);
