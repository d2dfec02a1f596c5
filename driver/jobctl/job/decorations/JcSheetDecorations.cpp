// The decorations of a sheet: the page notification, the white fill of the
// margins beyond a page and a poster's cut lines and registration marks,
// and the object that hands every decoration to the page renderer.

#include "driver/jobctl/job/decorations/JcSheetDecorations.h"

#include <algorithm>

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/pages/JcPageDecorations.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/decorations/JcStampBitmap.h"
#include "driver/jobctl/job/decorations/JcSynthesisedRecord.h"

namespace {

constexpr WORD kCopyPen = 0x0D0D;

class SheetDecorations final : public JcPageDecorations {
 public:
  int NotifyOutputPage(JcPageContext* page, int turn) override { return JcNotifyOutputPage(page, turn); }
  int DrawWatermark(JcPageContext* page) override { return JcLoadStampBitmap(page); }
  int FillMargins(JcPageContext* page) override { return JcFillMargins(page); }
  int DrawCellBorder(JcPageContext* page) override { return JcDrawCellBorder(page); }
  int DrawGuideLines(JcPageContext* page) override { return JcDrawGuideLines(page); }
  int DrawPosterCutLines(JcPageContext* page) override { return JcDrawPosterCutLines(page); }
  int DrawRegistrationMarks(JcPageContext* page) override { return JcDrawRegistrationMarks(page); }
};

int Send(JcJobContext* job, const CRecordBuilder& builder, bool prepare = false) {
  std::vector<BYTE> record = builder.Get();
  return JcDrawSynthesised(job, record, prepare);
}

struct Sheet {
  LONG W, H;
  JcSheetResolution resolution;  // of the sheet's own axes
};

Sheet SheetOf(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  return Sheet{static_cast<LONG>(s.U32(jcs::kSheetWidth)), static_cast<LONG>(s.U32(jcs::kSheetHeight)),
               JcSheetResolutionOf(job)};
}

// A white 1 x 1 pixel stretched over `rect` (image record 0x42, plain copy).
int FillWhite(JcJobContext* job, const JcRect& rect) {
  if (rect.IsEmpty()) return 1;
  CRecordBuilder image;
  image.U8(0x42).U8(0x01).U8(0xCC).U8(0xCC).I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom);
  image.I32(0).I32(0).I32(1).I32(1).U32(32);
  image.U16(5).U16(0).U32(1).U32(1).U32(4).U32(0).U32(4).U32(0);  // a 1 x 1 24-bit bitmap
  image.U8(0xFF).U8(0xFF).U8(0xFF).U8(0);
  return Send(job, image, true);
}

CRecordBuilder Mix() {
  CRecordBuilder mix;
  mix.U8(0x64).U8(0).U16(kCopyPen);
  return mix;
}

CRecordBuilder SolidPen(WORD width, DWORD colour) {
  CRecordBuilder pen;
  pen.U8(0x61).U8(0).U16(0x2000).U16(0).U16(width).U32(colour).U32(colour);
  return pen;
}

// A stroked sub-path of `type` (6 rectangle, 18 lines) over two points, in
// the 16-bit form where it fits.
CRecordBuilder Segment(WORD type, LONG x1, LONG y1, LONG x2, LONG y2) {
  CRecordBuilder r;
  const bool narrow = Fits16(x1) && Fits16(y1) && Fits16(x2) && Fits16(y2);
  r.U8(0x32).U8(narrow ? 0x04 : 0x84).U16(type).U32(2);
  r.Coord(x1, !narrow).Coord(y1, !narrow).Coord(x2, !narrow).Coord(y2, !narrow);
  return r;
}

// The column and row of a tile, and whether it is the last of each.
struct TileCell {
  bool lastColumn;
  bool lastRow;
};

TileCell CellOfTile(const JcJobContext* job, DWORD tile) {
  if (job->tileCount == 2) {
    // Two tiles lie side by side, or stacked on a sheet wider than high.
    const Sheet sh = SheetOf(job);
    const bool stacked = JcLongerAcross(sh.resolution, sh.W, sh.H);
    return TileCell{stacked || tile == 1, !stacked || tile == 1};
  }
  const DWORD n = std::max<DWORD>(JcTileColumns(job->tileCount), 1);
  return TileCell{tile % n == n - 1, tile / n == n - 1};
}

}  // namespace

JcPageDecorations& JcSheetDecorations() {
  static SheetDecorations decorations;
  return decorations;
}

int JcNotifyOutputPage(JcPageContext* page, int turn) {
  JcJobContext* job = page->job;
  const CByteFields s = JcSettings(job);
  LONG x = 0, y = 0;
  LONG placed[2] = {0, 0};
  if (JcGetPagePlacement(page, placed)) {
    x = placed[0];
    y = placed[1];
  }
  const LONG paperW = static_cast<LONG>(s.U32(jcs::kPageWidth)), paperH = static_cast<LONG>(s.U32(jcs::kPageHeight));
  JcDrawClipRect(page, JcRect{-x, -y, paperW - x, paperH - y});
  return job->outputModule ? job->outputModule->ops.notify(job, turn) : 0;
}

int JcFillMargins(JcPageContext* page) {
  JcJobContext* job = page->job;
  const Sheet sh = SheetOf(job);
  const bool frames = JcHasJobFlag(job, kJobFrames);
  const LONG r = frames ? page->fullRect.right - page->fullRect.left : page->pageRect.right;
  const LONG b = frames ? page->fullRect.bottom - page->fullRect.top : page->pageRect.bottom;
  return FillWhite(job, JcRect{r, 0, sh.W, sh.H}) && FillWhite(job, JcRect{0, b, sh.W, sh.H}) ? 1 : 0;
}

int JcDrawPosterCutLines(JcPageContext* page) {
  JcJobContext* job = page->job;
  const Sheet sh = SheetOf(job);
  // The pen is 3/360 inch wide (its width counts pixels across; the output
  // module keeps it round on paper); a line lies half its width inside the
  // tile, in the pixels of the axis it is moved along.
  const LONG w = std::max<LONG>(1, sh.resolution.x * 3 / 360);
  const LONG hx = (w + 1) / 2, hy = (std::max<LONG>(1, sh.resolution.y * 3 / 360) + 1) / 2;
  const LONG x0 = page->tileOrigin[0] - page->placement[0], y0 = page->tileOrigin[1] - page->placement[1];
  const TileCell cell = CellOfTile(job, page->tileIndex);
  bool ok = Send(job, Mix()) && Send(job, SolidPen(static_cast<WORD>(w), 0));
  if (ok && page->tileOrigin[0] != 0) ok = Send(job, Segment(18, hx + x0 - 1, y0, hx + x0 - 1, y0 + sh.H));
  if (ok && page->tileOrigin[1] != 0) ok = Send(job, Segment(18, x0, hy + y0 - 1, x0 + sh.W, hy + y0 - 1));
  if (ok && !cell.lastColumn) ok = Send(job, Segment(18, sh.W + x0 - hx, y0, sh.W + x0 - hx, y0 + sh.H));
  if (ok && !cell.lastRow) ok = Send(job, Segment(18, x0, sh.H + y0 - hy, x0 + sh.W, sh.H + y0 - hy));
  return ok ? 1 : 0;
}

int JcDrawRegistrationMarks(JcPageContext* page) {
  JcJobContext* job = page->job;
  const Sheet sh = SheetOf(job);
  // The marks' lengths in 1/360 inch, in the pixels of each axis.
  struct Lengths {
    LONG strip;  // the strips' width
    LONG reach;  // from a corner to the marks near it
    LONG arm;    // half the length of a mark's line
  };
  const auto lengths = [](LONG resolution) {
    const LONG s = resolution * 100 / 360;
    return Lengths{98 * s / 100, 240 * s / 100, 84 * s / 100};
  };
  const Lengths x = lengths(sh.resolution.x), y = lengths(sh.resolution.y);
  const LONG x0 = page->tileOrigin[0] - page->placement[0], y0 = page->tileOrigin[1] - page->placement[1];
  const JcRect area{x0, y0, x0 + sh.W, y0 + sh.H};
  bool ok = FillWhite(job, JcRect{area.left, area.top, area.left + x.strip, area.bottom}) &&
            FillWhite(job, JcRect{area.left, area.top, area.right, area.top + y.strip}) &&
            FillWhite(job, JcRect{area.right - x.strip, area.top, area.right, area.bottom}) &&
            FillWhite(job, JcRect{area.left, area.bottom - y.strip, area.right, area.bottom});
  // Marks 0 to 3 sit in the left and right strips, 4 to 7 in the top and
  // bottom strips, each near a corner.
  struct Centre {
    LONG x, y;
  };
  const LONG midX = x.strip / 2, midY = y.strip / 2;
  const Centre centres[8] = {
      {area.left + midX, area.top + y.reach},  {area.left + midX, area.bottom - y.reach},
      {area.right - midX, area.top + y.reach}, {area.right - midX, area.bottom - y.reach},
      {area.left + x.reach, area.top + midY},  {area.right - x.reach, area.top + midY},
      {area.left + x.reach, area.bottom - midY}, {area.right - x.reach, area.bottom - midY},
  };
  const bool colour = JcSettings(job).I16(jcs::kColorMode) != 1;
  const LONG boxX = std::max<LONG>(x.arm / 4, 1), boxY = std::max<LONG>(y.arm / 4, 1);
  ok = ok && Send(job, Mix()) && Send(job, SolidPen(1, 0));
  for (int i = 0; ok && i < 8; ++i) {
    const Centre c = centres[i];
    ok = Send(job, Segment(6, c.x - boxX, c.y - boxY, c.x + boxX, c.y + boxY));
  }
  // The lines: first in one colour, the extra lines of the odd marks in the
  // second (black for monochrome printing).
  ok = ok && Send(job, SolidPen(1, colour ? 255 : 0));
  for (int i = 0; ok && i < 8; ++i) {
    const Centre c = centres[i];
    ok = i < 4 ? Send(job, Segment(18, c.x, c.y - y.arm, c.x, c.y + y.arm))
               : Send(job, Segment(18, c.x - x.arm, c.y, c.x + x.arm, c.y));
  }
  ok = ok && Send(job, SolidPen(1, colour ? 0xFF0000 : 0));
  for (int i = 1; ok && i < 8; i += 2) {
    const Centre c = centres[i];
    ok = i < 4 ? Send(job, Segment(18, c.x - x.arm, c.y, c.x + x.arm, c.y))
               : Send(job, Segment(18, c.x, c.y - y.arm, c.x, c.y + y.arm));
  }
  return ok ? 1 : 0;
}
