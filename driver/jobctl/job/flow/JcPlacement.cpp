/*
 * Works out where a page lies on its sheet and which rectangles bound it, for single pages, N-up
 * cells and posters. The settings are read once into a Sheet, from which the cell's origin, the
 * margins and a first absolute placement follow. The centring helpers then read the margins and
 * rectangles stored in the page and shift the placement relative to where it stands, so they have
 * to run after those are set. Sizes are pixels, and the two axes may differ in resolution, so
 * comparisons between axes are made as lengths on paper.
 */
#include "driver/jobctl/job/flow/JcPlacement.h"

#include <cstdint>
#include <cstdlib>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/flow/JcPrintableArea.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"

namespace {

// Divisions by sizes that come from the job's settings: a zero size gives 0.
DWORD Quotient(DWORD a, DWORD b) { return b ? a / b : 0; }

// The cell of a four-up slot, as (column, row).
void FourUpCell(WORD type, DWORD slot, DWORD* column, DWORD* row) {
  // Indexed by type, then slot. Type 1 fills rows from the right, so slot 2 is column 1, row 1;
  // type 3 fills the right column first. The mask on the slot keeps the index inside the table.
  static constexpr BYTE kCells[4][4][2] = {
      {{1, 0}, {0, 0}, {1, 1}, {0, 1}},  // type 1
      {{0, 0}, {0, 1}, {1, 0}, {1, 1}},  // type 2
      {{1, 0}, {1, 1}, {0, 0}, {0, 1}},  // type 3
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // any other
  };
  const int table = type >= 1 && type <= 3 ? type - 1 : 3;
  *column = kCells[table][slot & 3][0];
  *row = kCells[table][slot & 3][1];
}

struct Sheet {
  DWORD W, H, pw, ph;
  LONG Gx, Gy;  // the binding margin, in pixels of each axis
  LONG rx, ry;  // of the sheet's own axes
  WORD layout;
  SHORT layoutKind;
  WORD nupKind;
  SHORT gutterAxisTwoUp, gutterAxis;
  SHORT orientation;
  DWORD sheetFlags, posterFlags;
  bool nup;
};

Sheet ReadSheet(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  Sheet sh{};
  sh.W = s.U32(jcs::kSheetWidth);
  sh.H = s.U32(jcs::kSheetHeight);
  sh.pw = s.U32(jcs::kPageWidth);
  sh.ph = s.U32(jcs::kPageHeight);
  // One gutter width gives two pixel counts, one for each axis, so a later step has to take the
  // count of the axis it shortens.
  const JcSheetPixelPair gutter = JcDeviceAcrossOnSheet(job, s.I16(jcs::kGutterWidth));
  sh.Gx = gutter.x;
  sh.Gy = gutter.y;
  const JcSheetResolution r = JcSheetResolutionOf(job);
  sh.rx = r.x;
  sh.ry = r.y;
  sh.layout = s.U16(jcs::kLayoutFlags);
  sh.layoutKind = s.I16(jcs::kLayoutKind);
  sh.nupKind = s.U16(jcs::kNupKind);
  sh.gutterAxisTwoUp = s.I16(jcs::kGutterAxisTwoUp);
  sh.gutterAxis = s.I16(jcs::kGutterAxis);
  sh.orientation = s.I16(jcs::kOrientation);
  sh.sheetFlags = s.U32(jcs::kSheetFlags);
  sh.posterFlags = s.U32(jcs::kPosterFlags);
  sh.nup = sh.layout & kLayoutNup;
  return sh;
}

// Whether there is more room across than down: `across` and `down` pixels
// compared as lengths on paper.
bool MoreAcross(std::int64_t across, std::int64_t down, const Sheet& sh) {
  // Differences can be negative, so magnitudes are compared; 64 bits leave room for taking them.
  return JcLongerAcross(JcSheetResolution{sh.rx, sh.ry}, std::llabs(across), std::llabs(down));
}

// A fraction of a length across the sheet over one down it, in percent, as
// lengths on paper.
DWORD AcrossOverDown(DWORD across, DWORD down, const Sheet& sh) {
  // Each length is divided by its own resolution, rearranged to one division: 2400 across at 1200
  // and 6000 down at 600 are 2 and 10 units, and 2400 * 100 * 600 / (6000 * 1200) gives 20. A zero
  // divisor gives 0.
  const std::uint64_t d = std::uint64_t{down} * static_cast<std::uint64_t>(sh.rx);
  return d ? static_cast<DWORD>(std::uint64_t{across} * 100 * static_cast<std::uint64_t>(sh.ry) / d) : 0;
}

// Whether an area of w x h pixels of the sheet is taller than wide on paper.
bool Taller(LONG w, LONG h, const Sheet& sh) { return std::int64_t{h} * sh.rx > std::int64_t{w} * sh.ry; }

// The binding margin taken from the height (`alongHeight`) or the width.
void LessBinding(bool alongHeight, LONG* w, LONG* h, const Sheet& sh) {
  if (alongHeight) {
    *h -= sh.Gy;
  } else {
    *w -= sh.Gx;
  }
}

// The page moves by (dx, dy) from where it is placed now.
void Move(JcPageContext* page, LONG dx, LONG dy) {
  // Shifts add up, so an absolute placement has to be set before the first one.
  const LONG pair[2] = {page->placement[0] + dx, page->placement[1] + dy};
  JcSetPagePlacement(page, pair);
}

// Step 6: centring in the room the page has. False when it did not apply.
bool CentreInRoom(JcJobContext* job, JcPageContext* page, const Sheet& sh) {
  // Both bits are needed. Posters are left to CentreOverPoster, which measures against all their
  // tiles.
  if ((sh.layout & (kLayoutFit | kLayoutCentre)) != (kLayoutFit | kLayoutCentre) || (sh.sheetFlags & kSheetPoster)) {
    return false;
  }
  const LONG l = page->margins[0], m = page->margins[1];
  const LONG W = static_cast<LONG>(sh.W), H = static_cast<LONG>(sh.H);
  const LONG rw = page->pageRect.right, rh = page->pageRect.bottom;
  LONG aw = 0, ah = 0;
  // Kind 1 splits the side that is longer on paper, judged after the binding margin is taken off.
  if (sh.nup && sh.nupKind == 1) {
    LONG w = W, h = H;
    if (sh.layout & kLayoutBinding) LessBinding(sh.gutterAxis == 1, &w, &h, sh);
    if (Taller(w, h, sh)) {
      aw = w - 2 * l;
      ah = static_cast<LONG>(sh.H / 2) - 2 * m;
    } else {
      aw = static_cast<LONG>(sh.W / 2) - 2 * l;
      ah = h - 2 * m;
    }
  } else if (sh.nup && sh.nupKind == 2) {
    // Kind 2 splits by the gutter axis setting instead of the sheet's shape: 3 halves the height,
    // another value the width.
    aw = sh.gutterAxisTwoUp == 3 ? W : W / 2;
    ah = sh.gutterAxisTwoUp == 3 ? H / 2 : H;
    LessBinding(sh.gutterAxisTwoUp == 3, &aw, &ah, sh);
  } else if (sh.nup) {
    aw = static_cast<LONG>(sh.W / 2) - 2 * l;
    ah = static_cast<LONG>(sh.H / 2) - 2 * m;
  } else if (sh.layoutKind == 3 && (sh.layout & kLayoutBinding)) {
    aw = W - 2 * l;
    ah = H - 2 * m;
    LessBinding(sh.gutterAxis == 1, &aw, &ah, sh);
  } else {
    aw = W - 2 * l;
    ah = H - 2 * m;
  }
  LONG fw = 0, fh = 0;
  // Without the length rules the differences are magnitudes; with them the sign survives, so a
  // page larger than its room gives a negative difference.
  const bool lengthRules = sh.sheetFlags & kSheetLengthRules;
  if (!lengthRules) {
    fw = std::labs(aw - rw);
    fh = std::labs(ah - rh);
  } else {
    fw = aw - rw;
    fh = ah - rh;
    if (sh.sheetFlags & 0x400000) {
      const bool landscape = sh.orientation == 2;
      // The correction is applied to the difference, which the moves below halve, so a step of 100
      // pixels shifts the page by 50.
      const LONG step = JcSheetPixels(42, landscape ? sh.rx : sh.ry);
      LONG& feed = landscape ? fw : fh;
      feed += ((sh.sheetFlags & 0x4) && !JcHasJobFlag(job, kJobPreview)) ? step : -step;
    }
  }
  if (sh.layoutKind == 3 && job->devMode && (sh.sheetFlags & 0x20000) && (sh.layout & kLayoutPrintableOffsets)) {
    // With this bit the page is centred on one axis and keeps its place on the other: landscape
    // moves down the sheet, portrait across it.
    if (sh.sheetFlags & 0x10000) {
      if (sh.orientation == 2) {
        Move(page, 0, -fh / 2);
      } else {
        Move(page, -fw / 2, 0);
      }
      return true;
    }
    // Zero doubles as not fetched yet, so a printable top that is really zero is asked for again
    // for the next page.
    if (job->printableTop == 0) JcFetchPrintableTop(job);
    const LONG top = JcHasJobFlag(job, kJobPreview) ? 0 : job->printableTop;
    if (sh.orientation == 2) {
      Move(page, -top, -fh / 2);
    } else {
      Move(page, -fw / 2, -top);
    }
    return true;
  }
  // Here both axes move. A room of 4000 and a page of 4400 give 400 as a magnitude, negated and
  // halved to -200; under the length rules the difference is -400 and halves to the same -200.
  if (sh.sheetFlags & kSheetArea) {
    if (!lengthRules) {
      Move(page, -fw / 2, -fh / 2);
    } else {
      Move(page, fw / 2, fh / 2);
    }
    return true;
  }
  // One axis moves, the one with more difference on paper: at equal resolutions, 600 across and
  // 100 down move the page 300 across and 0 down.
  if (MoreAcross(fw, fh, sh)) {
    Move(page, fw / 2, 0);
  } else {
    Move(page, 0, fh / 2);
  }
  return true;
}

// Step 7: a two-up page centred in its half of the sheet.
void CentreTwoUp(JcPageContext* page, const Sheet& sh) {
  const LONG l = page->margins[0], m = page->margins[1];
  const LONG W = static_cast<LONG>(sh.W), H = static_cast<LONG>(sh.H);
  const LONG rw = page->cellRect.right, rh = page->cellRect.bottom;
  LONG gw = 0, gh = 0;
  if (sh.layout & kLayoutBinding) {
    const bool alongHeight = (sh.nupKind == 2 && sh.gutterAxisTwoUp == 3) || (sh.nupKind == 1 && sh.gutterAxis == 1);
    if (alongHeight) {
      gh = sh.Gy;
    } else {
      gw = sh.Gx;
    }
  }
  const std::int64_t acrossOnPaper = std::int64_t{sh.W} * sh.ry, downOnPaper = std::int64_t{sh.H} * sh.rx;
  // A sheet that is square on paper has no longer side, so its orientation decides which side is
  // split.
  const bool wide = acrossOnPaper > downOnPaper || (acrossOnPaper == downOnPaper && sh.orientation == 2);
  DWORD fw = 0, fh = 0;
  if (wide) {
    // The half less both margins, the binding margin and the cell is the difference: 8000 / 2 - 2
    // * 40 - 0 - 3800 = 120, of which the page moves half.
    fw = static_cast<DWORD>(std::labs(W / 2 - 2 * l - gw - rw));
    fh = static_cast<DWORD>(std::labs(H - 2 * m - rh - gh));
  } else {
    fw = static_cast<DWORD>(std::labs(W - 2 * l - gw - rw));
    fh = static_cast<DWORD>(std::labs(H / 2 - rh - 2 * m - gh));
  }
  if (MoreAcross(fw / 2, fh / 2, sh)) {
    Move(page, static_cast<LONG>(fw / 2), 0);
  } else {
    Move(page, 0, static_cast<LONG>(fh / 2));
  }
}

// Step 8: an enlarged page centred over the poster's tiles.
void CentreOverPoster(JcJobContext* job, JcPageContext* page, const Sheet& sh) {
  const CByteFields s = JcSettings(job);
  const JcPosterMargins pm = JcPosterMarginsOf(job, false);
  const LONG Ax = pm.overlapX, Ay = pm.overlapY, Bx = pm.trimX, By = pm.trimY;
  LONG tw = static_cast<LONG>(sh.W), th = static_cast<LONG>(sh.H), E = 0, F = 0;
  // With an area set, the tiles are measured by it, turned unless the orientation is 1. The rest
  // of the sheet, E and F, is added once to the whole poster, not for each tile.
  if (sh.sheetFlags & kSheetArea) {
    tw = sh.orientation == 1 ? s.I32(jcs::kAreaWidth) : s.I32(jcs::kAreaHeight);
    th = sh.orientation == 1 ? s.I32(jcs::kAreaHeight) : s.I32(jcs::kAreaWidth);
    E = static_cast<LONG>(sh.W) - tw;
    F = static_cast<LONG>(sh.H) - th;
  }
  LONG width = 0, height = 0;
  // For n tiles on an axis the extent is n trimmed tiles less n - 1 overlaps. With a tile of 5000,
  // trim 100 and overlap 200, two tiles give 9800 - 200 = 9600 and three give 14700 - 400 = 14300.
  switch (s.I16(jcs::kPosterKind)) {
    case -1: width = 2 * (tw - Bx) - Ax + E; height = 2 * (th - By) - Ay + F; break;
    case -2: width = 3 * (tw - Bx) - 2 * Ax + E; height = 3 * (th - By) - 2 * Ay + F; break;
    case -3: width = 4 * (tw - Bx) - 3 * Ax + E; height = 4 * (th - By) - 3 * Ay + F; break;
    case -4:
      // Two tiles join along their longer sides: wide ones stack down the poster, others stand
      // side by side.
      if (MoreAcross(tw, th, sh)) {
        width = tw + E - Bx;
        height = 2 * (th - By) - Ay + F;
      } else {
        width = 2 * (tw - Bx) - Ax + E;
        height = th + F - By;
      }
      break;
    default: break;
  }
  const LONG fw = std::labs(width - page->pageRect.right), fh = std::labs(height - page->pageRect.bottom);
  if (sh.sheetFlags & kSheetArea) {
    Move(page, -fw / 2, -fh / 2);
  } else if (MoreAcross(fw, fh, sh)) {
    Move(page, fw / 2, 0);
  } else {
    Move(page, 0, fh / 2);
  }
}

}  // namespace

// Reads the page order from the job's settings, which AdjustLayout may have rewritten at the job's
// start.
WORD JcPlacementTypeOf(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  if (s.U16(jcs::kNupKind) == 3) return kPlaceFourUp;
  return s.I16(jcs::kPageOrder) == 6 ? kPlaceTwoUpStacked : kPlaceTwoUp;
}

void JcPlacePageOnSheet(JcJobContext* job, DWORD slot, JcPageContext* page, WORD type) {
  const Sheet sh = ReadSheet(job);
  const auto pw = static_cast<LONG>(sh.pw), ph = static_cast<LONG>(sh.ph);
  page->pageRect = page->cellRect = JcRect{0, 0, pw, ph};
  LONG shift[2] = {0, 0};
  // On failure the page keeps the plain rectangles set above and its placement is not touched.
  if (!JcReadBackSideShift(page, shift)) return;
  // The back side moves by the binding margin, counted like it.
  shift[0] = JcDeviceAcrossOnSheet(job, shift[0]).x;
  shift[1] = JcDeviceAcrossOnSheet(job, shift[1]).y;
  DWORD hw = sh.W / 2, hh = sh.H / 2;
  bool twoUpShrunk = false;
  if (sh.layoutKind == 3 && (sh.layout & kLayoutBinding)) {
    if (sh.nupKind == 2) {
      twoUpShrunk = true;
      LONG w = pw, h = ph;
      if (sh.gutterAxisTwoUp == 3) {
        // The page shrinks in proportion to fit its half: with a room of 3000, a 5000 x 4000 page
        // becomes 5000 * 3000 / 4000 = 3750 wide and 3000 high.
        const LONG room = static_cast<LONG>(hh) - sh.Gy;
        if (h > room) {
          h = room;
          w = static_cast<LONG>(Quotient(sh.pw * static_cast<DWORD>(room), sh.ph));
        }
      } else {
        const LONG room = static_cast<LONG>(hw) - sh.Gx;
        if (w > room) {
          w = room;
          h = static_cast<LONG>(Quotient(static_cast<DWORD>(room) * sh.ph, sh.pw));
        }
      }
      page->pageRect = page->cellRect = JcRect{0, 0, w, h};
    } else if (sh.nupKind == 1 || sh.nupKind == 3) {
      if (sh.gutterAxis == 1) {
        // Two cells share the loss: with a height of 6000 and a gutter of 200 each gets 3000 - 100
        // = 2900, and 200 pixels stay free.
        hh -= static_cast<DWORD>(sh.Gy / 2);
      } else {
        hw -= static_cast<DWORD>(sh.Gx / 2);
      }
    }
    if (!twoUpShrunk && !sh.nup && (sh.layout & kLayoutClipToCell)) {
      LONG w = static_cast<LONG>(sh.W), h = static_cast<LONG>(sh.H);
      LessBinding(sh.gutterAxis == 1, &w, &h, sh);
      page->pageRect = JcRect{0, 0, w, h};
    }
  }
  // Taken before step 5, so it keeps the size from before the cut to the cell.
  page->fullRect = page->pageRect;
  // Step 3: the cell's origin on the sheet.
  LONG origin[2] = {0, 0};
  if (sh.nup) {
    if (sh.nupKind == 3) {
      DWORD column = 0, row = 0;
      FourUpCell(type, slot, &column, &row);
      origin[0] = static_cast<LONG>(column * hw);
      origin[1] = static_cast<LONG>(row * hh);
    } else if (sh.nupKind == 1 || sh.nupKind == 2) {
      const DWORD s = slot & 1;
      // With cells 2400 wide, slot 0 starts at 2400 and slot 1 at 0.
      if (type == kPlaceTwoUpSwapped) {
        origin[0] = static_cast<LONG>((1 - s) * hw);
      } else if (type == kPlaceTwoUpStacked) {
        origin[1] = static_cast<LONG>(s * hh);
      } else {
        origin[0] = static_cast<LONG>(s * hw);
      }
    }
  } else if (sh.layoutKind != 3) {
    // Step 11: the simple rule of other layouts.
    LONG pair[2] = {0, 0};
    if ((sh.layout & (kLayoutFit | kLayoutCentre)) == (kLayoutFit | kLayoutCentre)) {
      const DWORD dx = static_cast<DWORD>(std::labs(static_cast<LONG>(sh.W) - pw));
      const DWORD dy = static_cast<DWORD>(std::labs(static_cast<LONG>(sh.H) - ph));
      if (MoreAcross(dx, dy, sh)) {
        pair[0] = static_cast<LONG>(dx / 2);
      } else {
        pair[1] = static_cast<LONG>(dy / 2);
      }
    }
    JcSetPagePlacement(page, pair);
    return;
  }
  // Step 4: the margin inside the cell, scaled like the page. The scale is
  // the page's on paper: a two-up page's width over the sheet's height
  // compares lengths of two axes.
  LONG e = sh.layoutKind == 3 ? (sh.nupKind == 2 ? 0 : JcSheetPixels(42, sh.rx)) : shift[0];
  // In other layouts than kind 3 the back side's shift serves as the margin, so it is scaled with
  // the page instead of being added at the end.
  LONG f = sh.layoutKind == 3 ? (sh.nupKind == 2 ? 0 : JcSheetPixels(42, sh.ry)) : shift[1];
  WORD scale = 0;
  bool margined = false;
  if (sh.nup) {
    const DWORD along = sh.layoutKind == 3 ? hw - static_cast<DWORD>(e) : sh.pw;
    // Whole percent, rounded down. For kind 3 with hw 2400, e 40 and a sheet 4800 wide, 2360 * 100
    // / 4800 gives 49, and the margin becomes 49 * 40 / 100 = 19.
    scale = static_cast<WORD>(sh.nupKind == 3 ? Quotient(along * 100, sh.W) : AcrossOverDown(along, sh.H, sh));
    margined = true;
  } else {
    scale = static_cast<WORD>(Quotient(sh.pw * 100, sh.W));
  }
  // Each margin in the pixels of its own axis.
  LONG l = 0, m = 0;
  if (margined) {
    l = scale * e / 100;
    m = scale * f / 100;
  }
  // Stored before the centring, which subtracts these margins from the room.
  page->margins[0] = l;
  page->margins[1] = m;
  const LONG placed[2] = {origin[0] + l, origin[1] + m};
  JcSetPagePlacement(page, placed);
  // Step 5: the cell rectangle, and the page cut to it.
  if (sh.nup && (sh.layout & kLayoutFit) && sh.nupKind != 2) {
    LONG cw = pw, ch = ph;
    if (sh.nupKind == 3) {
      cw = static_cast<LONG>(hw) - 2 * l;
      ch = static_cast<LONG>(hh) - 2 * m;
    } else if (sh.nupKind == 1) {
      LONG w = static_cast<LONG>(sh.W), h = static_cast<LONG>(sh.H);
      if ((sh.layout & kLayoutBinding) && (sh.layout & kLayoutClipToCell)) LessBinding(sh.gutterAxis == 1, &w, &h, sh);
      if (Taller(w, h, sh)) {
        cw = w - 2 * l;
        ch = static_cast<LONG>(hh) - 2 * m;
      } else {
        cw = static_cast<LONG>(hw) - 2 * l;
        ch = h - 2 * m;
      }
    }
    // Clipping cuts the page to its cell; without it both rectangles go back to the full page,
    // even where that is larger than the cell.
    if (sh.layout & kLayoutClipToCell) {
      page->cellRect = JcRect{0, 0, cw, ch};
      page->pageRect = JcIntersect(page->cellRect, JcRect{0, 0, pw, ph});
    } else {
      page->pageRect = page->cellRect = JcRect{0, 0, pw, ph};
    }
  }
  // A page centred here is not centred again as a two-up page, since the second move would add to
  // the first.
  const bool centred = CentreInRoom(job, page, sh);
  if (!centred && sh.layoutKind == 3 && sh.nup && (sh.nupKind == 1 || sh.nupKind == 2)) CentreTwoUp(page, sh);
  if ((sh.sheetFlags & kSheetPoster) &&
      (sh.layout & (kLayoutFit | kLayoutClipToCell)) != (kLayoutFit | kLayoutClipToCell)) {
    CentreOverPoster(job, page, sh);
  }
  // Applied after the centring, which would otherwise have to allow for it. A preview leaves the
  // shift out except for kind 2.
  if (sh.layoutKind == 3 && (sh.layout & kLayoutBinding) && (!JcHasJobFlag(job, kJobPreview) || sh.nupKind == 2)) {
    Move(page, shift[0], shift[1]);
  }
  if (sh.posterFlags & kPosterWideMargins) Move(page, JcSheetPixels(98, sh.rx), JcSheetPixels(98, sh.ry));
}
