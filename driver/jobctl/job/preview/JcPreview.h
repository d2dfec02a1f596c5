#pragma once
// The page-analysis and preview interface behind the library's JCP
// exports: a preview program hands over a spooled job's page files one by
// one, learns which sheets are complete, asks where the pages of a sheet
// lie, switches poster tiles on and off, reads and changes the watermark,
// and renders sheets into its own bitmap with progress and cancel.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct JcpHandle;

// The caller's bitmap: its pixel buffer (a 52-byte header whose u32 at +4
// is the width in pixels, then 32-bit pixels) and the buffer's size.
struct JcpTarget {
  BYTE* pixels;
  LONG bytes;
};
static_assert(offsetof(JcpTarget, bytes) == 8);

// The sheet geometry record of JCPGetPageData (176 bytes, device pixels:
// lengths across the sheet in the pixels of its width, lengths down it in
// those of its height, which differ in a 1440 x 720 dpi mode).
struct JcSheetGeometry {
  LONG width;
  LONG height;
  LONG margins[4];
  LONG page[4][4];     // page rectangle of each N-up position
  LONG drawing[4][4];  // drawing rectangle of each position
  LONG prints;
  // The wide poster margins' overlap and shift down the sheet (0 without
  // them), beside the same across it.
  LONG overlapDown;
  LONG shiftDown;
  LONG overlap;
  LONG shift;
  LONG flags;
};
static_assert(sizeof(JcSheetGeometry) == 176);
static_assert(offsetof(JcSheetGeometry, page) == 24);
static_assert(offsetof(JcSheetGeometry, drawing) == 88);
static_assert(offsetof(JcSheetGeometry, prints) == 152);
static_assert(offsetof(JcSheetGeometry, overlapDown) == 156);
static_assert(offsetof(JcSheetGeometry, overlap) == 164);
static_assert(offsetof(JcSheetGeometry, flags) == 172);

// The watermark record of JCPGetWatermark and JCPSetWatermark: runs of the
// page header's watermark block (546 bytes, packed).
constexpr std::size_t kJcpWatermarkBytes = 546;

// `record` holds the driver UI library's path at byte 1560 (260
// characters). The handle owns `engineResources` (also when it fails).
JcpHandle* JcpInit(const BYTE* record, HMODULE engineResources);
void JcpFree(JcpHandle* handle);
LONG JcpDuplicateHandle(JcpHandle* handle, JcpHandle** copy);
// The sheet number when the page completes a sheet, else 0.
DWORD JcpAnalyzePage(JcpHandle* handle, LPCWSTR path);
LONG JcpGetPagePrint(JcpHandle* handle, DWORD sheet, LONG* on);
LONG JcpSetPagePrint(JcpHandle* handle, DWORD sheet, LONG on);
LONG JcpGetWatermark(JcpHandle* handle, BYTE* record);
LONG JcpSetWatermark(JcpHandle* handle, const BYTE* record);
void JcpCancelRender(JcpHandle* handle);
// done in the low 32 bits, total in the high 32 bits.
LONG JcpGetRenderProgress(JcpHandle* handle, ULONGLONG* progress);
LONG JcpGetPageData(JcpHandle* handle, DWORD sheet, JcSheetGeometry* out);
// `rect` is {x, y, width, height}: x and y shift the sheet in the target,
// width and height bound what is rendered.
LONG JcpRenderRect(JcpHandle* handle, DWORD sheet, const JcpTarget* target, const LONG rect[4], float scale);
// With `wholePoster` the whole poster is fitted into the rectangle's
// height (or width); the rectangle comes back with the poster's size.
LONG JcpRenderRectEx(JcpHandle* handle, DWORD sheet, const JcpTarget* target, LONG rect[4], float scale,
                     LONG wholePoster);

// Internal steps shared by the analysis and rendering files.
// The tile of `sheet` within its page's run of entries.
DWORD JcpTileIndexOfSheet(JcpHandle* handle, DWORD sheet);
// The parity of the last page number of the sheet's entries (-1 when none
// or unreadable); the number in `number`.
LONG JcpSheetPageParity(JcpHandle* handle, DWORD sheet, DWORD* number);
