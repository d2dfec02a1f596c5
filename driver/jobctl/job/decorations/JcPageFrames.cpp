// The border of an N-up cell and the two-tone guide lines of the sheet.

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/decorations/JcSheetDecorations.h"
#include "driver/jobctl/job/decorations/JcSynthesisedRecord.h"

namespace {

// The same value goes into the 0x64 mix record sent before the first pen of both drawings.
constexpr WORD kCopyPen = 0x0D0D;

// The record vector is a local that stays alive for the whole draw. Passing false means the object
// made over it is drawn without its Prepare step.
int Send(JcJobContext* job, const CRecordBuilder& builder) {
  std::vector<BYTE> record = builder.Get();
  return JcDrawSynthesised(job, record, false);
}

CRecordBuilder Mix() {
  CRecordBuilder mix;
  mix.U8(0x64).U8(0).U16(kCopyPen);
  return mix;
}

// A dashed pen of user dashes d, d; `framed` fills the gaps too.
CRecordBuilder DashedPen(WORD style, DWORD colour, DWORD dash) {
  // Style, a zero word, width 1, the two colour fields and a count of 2 precede the two dash
  // lengths, which makes 28 bytes.
  CRecordBuilder pen;
  pen.U8(0x61).U8(0).U16(style).U16(0).U16(1).U32(colour).U32(0).U32(2).U32(dash).U32(dash);
  return pen;
}

// The three records must go out in this order, the points between 0x31 and 0x33. The && chain
// stops at the first one that fails, and the coordinates always use the 32-bit form.
int StrokeLine(JcJobContext* job, LONG x1, LONG y1, LONG x2, LONG y2) {
  return Send(job, CRecordBuilder().U8(0x31).U8(0x80).U16(0)) &&
         Send(job, CRecordBuilder().U8(0x32).U8(0x87).U16(18).U32(2).I32(x1).I32(y1).I32(x2).I32(y2)) &&
         Send(job, CRecordBuilder().U8(0x33).U8(0x04).U16(0));
}

}  // namespace

int JcDrawCellBorder(JcPageContext* page) {
  JcJobContext* job = page->job;
  const JcRect& cell = page->cellRect;
  const LONG w = cell.right - cell.left, h = cell.bottom - cell.top;
  CRecordBuilder rectangle;
  rectangle.U8(0x32).U8(0x04).U16(6).U32(2);
  // The short form is usable only when all four edges fit 16 bits. Type 0x84 in place of 0x04
  // announces 32-bit coordinates.
  if (Fits16(cell.left + w) && Fits16(cell.top + h) && Fits16(cell.left) && Fits16(cell.top)) {
    rectangle.I16(cell.left).I16(cell.top).I16(cell.left + w).I16(cell.top + h);
  } else {
    // Starts again from an empty builder, because the header of the short form has already been
    // appended.
    rectangle = CRecordBuilder();
    rectangle.U8(0x32).U8(0x84).U16(6).U32(2).I32(cell.left).I32(cell.top).I32(cell.left + w).I32(cell.top + h);
  }
  return Send(job, Mix()) &&
         Send(job, CRecordBuilder().U8(0x61).U8(0).U16(0x2000).U16(0).U16(1).U32(0).U32(0)) &&
         Send(job, rectangle) ? 1 : 0;
}

int JcDrawGuideLines(JcPageContext* page) {
  JcJobContext* job = page->job;
  const CByteFields s = JcSettings(job);
  const LONG W = static_cast<LONG>(s.U32(jcs::kSheetWidth)), H = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  const WORD rx = s.U16(jcs::kResolutionX);
  // Dash length in pixels by resolution across: 120 dpi gives 20, 150 gives 15, 600 gives 12.
  const DWORD dash = rx <= 120 ? 20 : rx <= 180 ? 15 : 12;
  const LONG T = job->printableTop;
  const bool landscape = s.I16(jcs::kOrientation) == 2;
  // The lines are drawn on the sheet, not on the page's place on it.
  const LONG placement[2] = {page->placement[0], page->placement[1]};
  // Flags, rectangle and placement are saved before JcSetPagePlacement and put back at the end.
  // Failures below only clear ok and never return early, so the restore always runs; keep it that
  // way.
  const DWORD flags = page->pageFlags;
  const JcRect area = page->pageRect;
  const LONG origin[2] = {0, 0};
  JcSetPagePlacement(page, origin);
  page->pageRect = JcRect{0, 0, W, H};
  // With W = 4960, H = 7016 and T = 100, portrait gives (0,100)-(4959,100) and
  // (0,7015)-(4959,7015); landscape gives (100,0)-(100,7015) and (4959,0)-(4959,7015).
  const LONG lines[2][4] = {
      {landscape ? T : 0, landscape ? 0 : T, landscape ? T : W - 1, landscape ? H - 1 : T},
      {landscape ? W - 1 : 0, landscape ? 0 : H - 1, W - 1, H - 1},
  };
  bool ok = Send(job, Mix()) && Send(job, DashedPen(0x87, 0xFFFFFF, dash));
  // Each line is stroked twice over the same points, first with the white 0x87 pen and then with
  // the black 0x07 pen. The white pen is selected again at the end of a pass, ready for the next
  // line.
  for (const auto& line : lines) {
    ok = ok && StrokeLine(job, line[0], line[1], line[2], line[3]) && Send(job, DashedPen(0x07, 0, dash)) &&
         StrokeLine(job, line[0], line[1], line[2], line[3]) && Send(job, DashedPen(0x87, 0xFFFFFF, dash));
  }
  page->placement[0] = placement[0];
  page->placement[1] = placement[1];
  page->pageFlags = flags;
  page->pageRect = area;
  return ok ? 1 : 0;
}
