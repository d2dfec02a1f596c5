// Where the pages of a listed sheet lie, for the preview program: the
// sheet's size with its margins, and per N-up position the page's
// rectangle and its drawing rectangle (JCPGetPageData).

#include <cstdint>
#include <cstring>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/flow/JcPlacement.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/preview/JcpHandle.h"

// Computes, in device pixels, a sheet's margins, orientation flags and size, and for up to four
// N-up positions the page and drawing rectangles. The flag bits come first because they decide
// which margins change sides; the margins then shift every rectangle. Positions are found by
// placing a scratch page context for each, and list entries marked blank have their rectangles
// zeroed last. The list lock and the geometry lock are held in separate scopes, one after the
// other. The result is 0 for a null argument or an unreadable list.
LONG JcpGetPageData(JcpHandle* handle, DWORD sheet, JcSheetGeometry* out) {
  if (!handle || !handle->job || !out) return 0;
  JcJobContext* job = handle->job;
  std::memset(out, 0, sizeof(*out));
  const CByteFields s = JcSettings(job);
  const DWORD n = std::max<DWORD>(handle->pagesPerSheet, 1);
  DWORD t = 0;
  {
    JcLock lock(&handle->shared->listLock);
    t = JcpTileIndexOfSheet(handle, sheet);
  }
  const WORD layout = s.U16(jcs::kLayoutFlags);
  const DWORD sheetFlags = s.U32(jcs::kSheetFlags);
  const SHORT gutterAxis = s.I16(jcs::kGutterAxis), gutterAxisTwoUp = s.I16(jcs::kGutterAxisTwoUp);
  const bool nup = layout & kLayoutNup;
  const WORD nupKind = s.U16(jcs::kNupKind);
  // The binding margin, in pixels of the sheet's width and of its height.
  const JcSheetPixelPair G = JcDeviceAcrossOnSheet(job, s.I16(jcs::kGutterWidth));
  const SHORT saved = handle->savedOrientation;
  const LONG L0 = handle->margins[0], T0 = handle->margins[1], R0 = handle->margins[2], B0 = handle->margins[3];
  // Step 1: the sheet's flag bits.
  DWORD F = (layout & kLayoutFlip) ? 0x2 : 0;
  DWORD pageNumber = sheet;
  LONG parity = static_cast<LONG>(sheet & 1);
  if (sheetFlags & kSheetRenumber) {
    JcLock lock(&handle->shared->listLock);
    // With renumbering, the parity of the page number decides bit 0x2 in place of the layout's
    // flip setting.
    parity = JcpSheetPageParity(handle, sheet, &pageNumber);
    F = parity < 1 ? (F & ~0x2u) : (F | 0x2);
  }
  if (layout & kLayoutSwapOrientation) {
    F |= 0x4;
    if (saved == 1 && job->tileCount != 2) F ^= 0x2;
    if (layout & kLayoutMirrored) F ^= 0x2;
  }
  // Bit 0x1 ends up set when exactly one of orientation 2 and two-up holds. Starting from F = 0,
  // orientation 2 gives 0x3, and two-up then turns that back to 0.
  if (saved == 2) F = (F | 0x1) ^ 0x2;
  if (n == 2) F ^= 0x3;
  const bool even = (sheet & 1) == 0;
  const bool binding = layout & kLayoutBinding;
  if (binding && even) {
    const bool alongHeight = nup && nupKind == 2 ? gutterAxisTwoUp == 3 : gutterAxis == 1;
    if ((!(F & 0x1) && alongHeight) || ((F & 0x1) && !alongHeight)) F ^= 0x2;
  }
  // Step 2: the margins, with the binding margin on one side.
  LONG L1 = L0, T1 = T0, R1 = R0, B1 = B0;
  LONG l = L0, tp = T0, r = R0, b = B0;
  if (binding && !(nup && nupKind == 2)) {
    if (even && !(F & 0x1) && gutterAxis == 1) std::swap(T1, B1);
    if (even && (F & 0x1) && gutterAxis != 1) std::swap(L1, R1);
    if (sheetFlags & 0x1000000) {
      const bool axis02 = gutterAxis == 0 || gutterAxis == 2;
      if ((axis02 && ((saved == 2 && (n == 1 || n == 4)) || (saved == 1 && n == 2))) ||
          (gutterAxis == 1 && ((saved == 2 && n == 2) || (saved == 1 && (n == 1 || n == 4))))) {
        F ^= 0x2;
      }
    }
    l = L1;
    tp = T1;
    r = R1;
    b = B1;
    // A renumbered sheet takes its side from its page number, others from the sheet number.
    const bool odd = (sheetFlags & kSheetRenumber) && sheet != pageNumber ? (pageNumber & 1) : (sheet & 1);
    LONG* side = nullptr;
    if (odd) {
      // The binding margin changes sides between odd and even. On axis 0 with G.x = 60 and side
      // margins of 100, an odd sheet gets a left margin of 160 and an even one a right margin of
      // 160. Axis values other than 0, 1 and 2 add nothing.
      side = gutterAxis == 0 ? &l : gutterAxis == 1 ? &tp : gutterAxis == 2 ? &r : nullptr;
    } else {
      side = gutterAxis == 0 ? &r : gutterAxis == 1 ? &b : gutterAxis == 2 ? &l : nullptr;
    }
    if (side) *side += gutterAxis == 1 ? G.y : G.x;
  }
  out->margins[0] = l;
  out->margins[1] = tp;
  out->margins[2] = r;
  out->margins[3] = b;
  out->flags = static_cast<LONG>(F & 0x7);
  {
    JcLock lock(&handle->shared->geometryLock);
    const LONG W = static_cast<LONG>(s.U32(jcs::kSheetWidth)), H = static_cast<LONG>(s.U32(jcs::kSheetHeight));
    const LONG pw = static_cast<LONG>(s.U32(jcs::kPageWidth)), ph = static_cast<LONG>(s.U32(jcs::kPageHeight));
    // A paper length of 0 means the size is the sheet plus its margins. Otherwise the length
    // replaces the width, or the height for two-up and two-tile jobs. The original margins are
    // used, so the binding margin doesn't enlarge the sheet.
    if (handle->paperLength == 0 || (n != 2 && job->tileCount != 2)) {
      out->width = handle->paperLength ? handle->paperLength : R0 + W + L0;
      out->height = B0 + T0 + H;
    } else {
      out->width = R0 + W + L0;
      out->height = handle->paperLength;
    }
    if (sheetFlags & kSheetLengthRules) out->height = saved == 2 ? job->widthOverride : job->lengthOverride;
    const DWORD poster = s.U32(jcs::kPosterFlags);
    if ((poster & kPosterMargins) && (poster & kPosterWideMargins)) {
      // The tiles overlap and shift by as much on paper both ways: in
      // pixels of the sheet's width across it, of its height down it.
      const JcSheetResolution r = JcSheetResolutionOf(job);
      out->overlap = JcSheetPixels(142, r.x);
      out->shift = JcSheetPixels(98, r.x);
      out->overlapDown = JcSheetPixels(142, r.y);
      out->shiftDown = JcSheetPixels(98, r.y);
    }
    const bool isPoster = sheetFlags & kSheetPoster;
    const JcPosterMargins pm = JcPosterMarginsOf(job, true);
    // The step from one tile to the next; the overlap is left out of it so that neighbours repeat
    // that strip. 1000 wide with trim 40 and overlap 30 steps by 930.
    const LONG tileW = W - pm.trimX - pm.overlapX, tileH = H - pm.trimY - pm.overlapY;
    // Two tiles side by side on a sheet taller than wide on paper.
    const JcSheetResolution axes = JcSheetResolutionOf(job);
    // Compares lengths on paper, not pixels, by cross-multiplying in 64 bits. At 1440 x 720 a
    // sheet of 1000 x 600 pixels is tall: 600 * 1440 = 864000 exceeds 1000 * 720 = 720000.
    const bool tall = std::int64_t{H} * axes.x > std::int64_t{W} * axes.y;
    LONG x0 = 0, y0 = 0;
    if (isPoster) {
      if (job->tileCount == 2) {
        if (tall) {
          x0 = (t & 1) ? tileW : 0;
        } else {
          y0 = (t & 1) ? tileH : 0;
        }
      } else {
        const LONG v = static_cast<LONG>(JcTileColumns(job->tileCount));
        if (v > 0) {
          // Tiles run row by row: with 2 columns, tile 3 starts one step across and one step down.
          x0 = tileW * static_cast<LONG>(t % static_cast<DWORD>(v));
          y0 = tileH * static_cast<LONG>(t / static_cast<DWORD>(v));
        }
      }
    }
    const bool mirrored = layout & kLayoutMirrored;
    // The preview flag is needed just while the scratch pages are placed; the saved flags put it
    // back after the loop.
    const DWORD savedFlags = JcJobFlags(job);
    JcSetJobFlags(job, kJobPreview);
    for (DWORD k = 0; k < n && k < 4 && job->pageContextHeap; ++k) {
      auto* scratch = static_cast<JcPageContext*>(JcAllocPageContext(job));
      // Positions not reached keep the zeros written at the start.
      if (!scratch) break;
      JcInitPageContext(scratch, job, nullptr, 0, &job->chainCells[4], nullptr);
      JcPlacePageOnSheet(job, k, scratch, static_cast<WORD>(s.I16(jcs::kPageOrder)));
      const LONG X = scratch->placement[0], Y = scratch->placement[1];
      LONG* drawing = out->drawing[k];
      drawing[1] = tp + Y - y0;
      drawing[3] = tp + ph + Y - y0;
      if (mirrored) {
        // Mirrored pages are measured from the far edge. With W = 1000, margins of 50, X = 20, pw
        // = 400 and no tile offset, the page spans 630 to 1030, where unmirrored it spans 70 to
        // 470; on the 1100 wide sheet these are mirror images.
        const LONG base = L1 + R1 - r - X;
        drawing[0] = base + W + x0 - pw;
        drawing[2] = base + W + x0;
      } else {
        drawing[0] = X + l - x0;
        drawing[2] = X + l + pw - x0;
      }
      JcRect cell;
      if (n == 1) {
        // The size shrinks by what the binding margin took: 60 pixels added to one side leave the
        // cell 60 narrower.
        cell = JcRect{0, 0, W + L1 + R1 - r - l, H + B1 + T1 - b - tp};
      } else if (nup && nupKind == 2) {
        cell = scratch->pageRect;
      } else {
        cell = scratch->cellRect;
      }
      LONG* page = out->page[k];
      // Each poster tile fills the whole sheet inside its margins; the tile offset moves the
      // drawing rectangle alone.
      if (isPoster) {
        page[0] = l;
        page[1] = tp;
        page[2] = l + W;
        page[3] = tp + H;
      } else {
        page[1] = cell.top + tp + Y;
        page[3] = cell.bottom + tp + Y;
        if (mirrored) {
          page[0] = L1 + R1 + W - cell.right - r - X;
          page[2] = L1 + R1 + W - cell.left - r - X;
        } else {
          page[0] = X + cell.left + l;
          page[2] = X + cell.right + l;
        }
      }
      // The second page of this layout lies beyond the binding margin, so both its rectangles move
      // by it, leftwards when mirrored.
      if (k == 1 && nup && nupKind == 2) {
        const bool down = gutterAxisTwoUp != 0 && gutterAxisTwoUp != 1;
        for (LONG* rc : {page, drawing}) {
          if (down) {
            rc[1] += G.y;
            rc[3] += G.y;
          } else {
            rc[0] += mirrored ? -G.x : G.x;
            rc[2] += mirrored ? -G.x : G.x;
          }
        }
      }
      JcReleasePageContext(scratch);
      JcPageHeapFree(scratch);
    }
    JcRestoreJobFlags(job, kJobPreview, savedFlags);
  }
  std::vector<PageListEntry> entries;
  {
    JcLock lock(&handle->shared->listLock);
    if (!handle->shared->list.ReadAll(&entries)) return 0;
  }
  DWORD k = 0;
  for (const PageListEntry& e : entries) {
    if (e.sheet != sheet) continue;
    // k counts this sheet's entries in list order and so matches the rectangle index; the test
    // against 4 keeps it inside the arrays.
    if (e.blank && k < 4) {
      std::memset(out->page[k], 0, sizeof(out->page[k]));
      std::memset(out->drawing[k], 0, sizeof(out->drawing[k]));
    }
    ++k;
  }
  // Bit t of the mask says whether tile t prints: a mask of 0x5 prints tile 2 but not tile 1.
  // Sheets that are no poster always print.
  out->prints = (sheetFlags & kSheetPoster) ? static_cast<LONG>((s.U32(jcs::kDefaultTileMask) >> t) & 1) : 1;
  return 1;
}
