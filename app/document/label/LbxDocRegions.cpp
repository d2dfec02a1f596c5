// The regions of labels: for drawing a label clipped to its shape, for the
// coverage mask of soft edges, and the white finishing of round labels.

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/imaging/PackedDib.h"

namespace {

// Which outline of a disc a region follows.
enum class DiscRegion { kDrawn, kOuterEdge, kBothEdges, kInnerEdge };

// The switch never gives kDrawn; that value comes from BuildLabelDrawRegion, and MakeLabelRegion
// treats it like kBothEdges: the ellipse with its hole cut out. A position other than 0 or 1 also
// counts as both edges.
DiscRegion BlurRegion(int blurPosition) {
  switch (blurPosition) {
    case 0: return DiscRegion::kInnerEdge;
    case 1: return DiscRegion::kOuterEdge;
    default: return DiscRegion::kBothEdges;
  }
}

// A mapping whose axis runs the other way turns a rectangle over when it is converted. The sides
// must be in order before a margin is added, or growing would shrink it.
RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

SIZE ToDevice(CDC* dc, int cx, int cy) {
  SIZE size{cx, cy};
  dc->LPtoDP(&size);
  return size;
}

// A 1-bit picture of the size whose every pixel is white.
HGLOBAL MakeWhiteMaskDIB(int width, int height) {
  HGLOBAL block = NewPackedDib(std::max(width, 1), std::max(height, 1), 1, 2);
  if (block == nullptr) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  const DibHeader header = ReadDibHeader(p);
  DibLayout layout{};
  if (ComputeDibLayout(header, &layout)) {
    BYTE* table = p + kDibHeaderSize;
    const BYTE palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    // Entry 0 is black and entry 1 white, so the 0xFF bytes below select white for every pixel,
    // row padding included.
    std::copy(palette, palette + 8, table);
    std::fill(p + kDibHeaderSize + layout.tableBytes, p + layout.totalBytes, 0xFF);
  }
  GlobalUnlock(block);
  return block;
}

// The region of a label centred on the origin, in device units.
BOOL MakeLabelRegion(CDC* dc, CRgn* region, double width, double height, int shape, int margin,
                     const FORMDATA_DECO* decoration, LONG orientation, DiscRegion disc) {
  const SIZE grow = ToDevice(dc, margin, margin);
  const SIZE holeShrink = ToDevice(dc, orientation != 0 ? margin : -margin, margin);
  // The rectangle lies around the logical origin, so the caller must first have moved the window
  // origin to the label's centre.
  RECT r = CentredLabelRect(width, height);
  dc->LPtoDP(&r);
  r = Normalized(r);
  // The margin's sign in device units depends on the mapping; the absolute value makes it grow
  // outward on each side.
  r.left -= std::abs(grow.cx);
  r.top -= std::abs(grow.cy);
  r.right += std::abs(grow.cx);
  r.bottom += std::abs(grow.cy);
  // GDI regions leave out their right and bottom edges, so on this platform's screen both are
  // moved out by one pixel. Printing keeps the exact box.
  const bool widen = !dc->IsPrinting() && CLbxApp::GetCurrent()->m_dwPlatformId == CLbxApp::kPlatformNT;
  if (widen) {
    ++r.right;
    ++r.bottom;
  }
  if (shape == sheet_shape::kEllipse) return region->CreateEllipticRgnIndirect(&r);
  if (shape == sheet_shape::kRoundedRect) {
    // The last two arguments are the full width and height of the corner ellipse: a box of 500 by
    // 300 pixels gets corners from an ellipse of 100 by 60.
    return region->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, (r.right - r.left) / 5,
                                      (r.bottom - r.top) / 5);
  }
  // Whatever is not an ellipse, rounded rectangle or disc is taken as a plain rectangle, and its
  // decoration is ignored.
  if (shape != sheet_shape::kDisc) return region->CreateRectRgnIndirect(&r);

  const bool withHole = decoration != nullptr && decoration->kind == sheet_shape::kHole;
  // For the inner edge alone the base is the whole box, so the disc's outer rim is not cut and
  // only the hole is missing from the region.
  if (disc == DiscRegion::kInnerEdge) {
    if (!region->CreateRectRgnIndirect(&r)) return FALSE;
  } else if (!region->CreateEllipticRgnIndirect(&r)) {
    return FALSE;
  }
  if (!withHole || disc == DiscRegion::kOuterEdge) return TRUE;
  // The decoration is measured from the label's top left corner, the region from its centre. With
  // a width of 1200, a hole from 450 to 750 becomes -150 to 150.
  RECT hole{static_cast<int>(decoration->left - width / 2), static_cast<int>(decoration->top - height / 2),
            static_cast<int>(decoration->right - width / 2), static_cast<int>(decoration->bottom - height / 2)};
  dc->LPtoDP(&hole);
  hole = Normalized(hole);
  hole.left += holeShrink.cx;
  hole.right -= holeShrink.cx;
  hole.top += std::abs(holeShrink.cy);
  hole.bottom -= std::abs(holeShrink.cy);
  if (widen) {
    ++hole.right;
    ++hole.bottom;
  }
  CRgn cut;
  // Without the hole's region the result is still usable, so the uncut base is returned as a
  // success.
  if (!cut.CreateEllipticRgnIndirect(&hole)) return TRUE;
  // XOR removes the hole only where the base covers it; a part of the hole outside the base would
  // be added instead.
  region->CombineRgn(region, &cut, RGN_XOR);
  return TRUE;
}

}  // namespace

// For layouts other than fixed and free the region is never created, and FALSE tells callers to
// leave their clipping alone.
BOOL CLbxDoc::BuildLabelDrawRegion(CDC* dc, CRgn* region, double width, double height, int shape, int margin,
                                   const FORMDATA_DECO* decoration) const {
  const LONG kind = sheet.definition.layoutKind;
  if (kind != sheet_layout::kFixed && kind != sheet_layout::kFree) return FALSE;
  return MakeLabelRegion(dc, region, width, height, shape, margin, decoration, sheet.orientation, DiscRegion::kDrawn);
}

BOOL CLbxDoc::BuildLabelRegion(CDC* dc, CRgn* region, double width, double height, int shape, int margin,
                               const FORMDATA_DECO* decoration, int blurPosition) const {
  const LONG kind = sheet.definition.layoutKind;
  if (kind != sheet_layout::kFixed && kind != sheet_layout::kFree) return FALSE;
  return MakeLabelRegion(dc, region, width, height, shape, margin, decoration, sheet.orientation,
                         BlurRegion(blurPosition));
}

namespace {

// The logical margin of a label: its record's, and for a background that
// bleeds beyond the label, its extension.
int LabelMargin(const LabelRecord& record, const CVwPartsContainer* container) {
  // The record's margin is divided by 100 and loses its fraction: 250 gives 2.
  int margin = static_cast<int>(record.margin / 100);
  if (const CRODurevBackGround* background = container->GetBackground()) margin += background->GetExpansion();
  return margin;
}

}  // namespace

// The window origin is not moved here, so the context must already be centred on the label.
// Without a record the clipping stays as it was.
void CLbxDoc::ClipToLabel(CDC* dc, CVwPartsContainer* container, int blurPosition) {
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  if (!record) return;
  CRgn region;
  if (BuildLabelRegion(dc, &region, record->width, record->height, record->shape, LabelMargin(*record, container),
                       record->Hole(), blurPosition)) {
    // GDI copies the region into the context, so the local one may be destroyed on return.
    dc->SelectClipRgn(&region);
  }
}

// The shape is returned even if no region could be built, so the result does not tell whether
// clipping was set; kNone means the label has no record.
int CLbxDoc::ClipToLabelShape(CDC* dc, CVwPartsContainer* container) {
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  if (!record) return sheet_shape::kNone;
  CRgn region;
  if (BuildLabelDrawRegion(dc, &region, record->width, record->height, record->shape,
                           LabelMargin(*record, container), record->Hole())) {
    dc->SelectClipRgn(&region);
  }
  return record->shape;
}

// Clips to the label's own region minus those of all other labels on the sheet, so that a margin
// reaching over a neighbour does not paint on it. Regions are in device units, which lets shapes
// built under different window origins be combined.
void CLbxDoc::ClipLabelForDrawing(CDC* dc, CVwPartsContainer* container, int index, DPOINT position, DPOINT size,
                                  int shape) {
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  const POINT origin = dc->GetWindowOrg();
  const DRECT sheetRect = GetSheetRect();
  const CSheetDefinition& s = sheet.definition;
  const bool free = s.layoutKind == sheet_layout::kFree;
  int margin = record ? static_cast<int>(record->margin / 100) : 0;
  // Unlike in LabelMargin, the background's extension counts only on free layouts.
  if (free && container->GetBackground() != nullptr) margin += container->GetBackground()->GetExpansion();

  SetLabelOrigin(dc, origin, sheetRect, position, size);
  CRgn clip;
  if (!BuildLabelDrawRegion(dc, &clip, size.x, size.y, shape, margin,
                            shape == sheet_shape::kDisc && record ? record->Hole() : nullptr)) {
    dc->SetWindowOrg(origin.x, origin.y);
    return;
  }
  const auto subtract = [&](DPOINT otherPosition, DPOINT otherSize, int otherShape, int otherMargin) {
    // Each label is placed starting from the caller's origin, not from where the previous one left
    // it.
    dc->SetWindowOrg(origin.x, origin.y);
    SetLabelOrigin(dc, origin, sheetRect, otherPosition, otherSize);
    CRgn other;
    // The neighbour is given no decoration, so its hole is taken away together with its disc.
    if (BuildLabelDrawRegion(dc, &other, otherSize.x, otherSize.y, otherShape, otherMargin, nullptr)) {
      clip.CombineRgn(&clip, &other, RGN_DIFF);
    }
  };
  // Labels are counted record by record, then row by row, and index must follow the same order.
  // With one record of three columns and two rows, index 4 is the middle label of the second row.
  int label = 0;
  if (s.layoutKind == sheet_layout::kFixed) {
    for (const FORMDATA_FIXED& r : s.fixedRecords) {
      // The margin counts on both sides, so 250 gives a growth of 4. It is already in the size,
      // hence the margin of 0 passed below.
      const double grow = 2.0 * static_cast<int>(r.margin / 100);
      for (const double y : r.verticalPositions) {
        for (const double x : r.horizontalPositions) {
          if (label++ == index) continue;
          subtract(DPOINT{x, y}, DPOINT{r.width + grow, r.height + grow}, r.shape, 0);
        }
      }
    }
  } else if (free) {
    for (const FORMDATA_FREE& r : s.freeRecords) {
      if (label++ == index) continue;
      subtract(DPOINT{r.x, r.y}, DPOINT{r.width, r.height}, r.shape, margin);
    }
  }
  dc->SetWindowOrg(origin.x, origin.y);
  dc->SelectClipRgn(&clip);
}

// Paints white over what lies outside the round outline and inside a disc's hole, so it has to run
// after the label's contents are drawn.
void CLbxDoc::FinishRoundLabel(CDC* dc, CVwPartsContainer* container, int /*index*/, DPOINT position, DPOINT size,
                               int shape) {
  if (shape != sheet_shape::kDisc && shape != sheet_shape::kEllipse) return;
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  const int t = record ? static_cast<int>(record->margin / 100) : 0;
  const POINT origin = dc->GetWindowOrg();
  // The margin box around the label's own centre.
  SetLabelOrigin(dc, origin, GetSheetRect(), DPOINT{position.x - t, position.y - t},
                 DPOINT{size.x + 2 * t, size.y + 2 * t});
  CDIB white;
  HGLOBAL block = MakeWhiteMaskDIB(static_cast<int>((size.x + 2 * t) / 10), static_cast<int>((size.y + 2 * t) / 10));
  // Attach returns nonzero on failure, and the block then still belongs to this method; after a
  // success the picture keeps it.
  if (block != nullptr && white.Attach(block) != 0) {
    GlobalFree(block);
    block = nullptr;
  }
  if (block != nullptr) {
    IMAGE_ATTR adjust;
    adjust.frameLine = 0;
    adjust.transparentOn = 0;
    adjust.cutOutShape = 1;
    adjust.cutOutWidth = adjust.cutOutHeight = 100;
    adjust.cutOutOffsetX = adjust.cutOutOffsetY = 0;
    adjust.gamma = 1.0;
    const BOOL printing = dc->IsPrinting();
    const RECT box = CentredLabelRect(size.x, size.y);
    // The white reaches a little past the margin box. For a width of 1200 and a margin of 2 it
    // spans -607 to 607 on screen and -603 to 603 on paper.
    const double outer = printing ? 1.0 : 5.0;
    // Everything of the margin box outside the ellipse turns white.
    white.m_bInvertCutOut = TRUE;
    white.DrawWithAttributes(dc, static_cast<int>(box.left - t - outer), static_cast<int>(box.top - t - outer),
                             static_cast<int>(box.right + t + outer), static_cast<int>(box.bottom + t + outer),
                             &adjust, 0, 0, TRUE, FALSE, FALSE, FALSE);
    const FORMDATA_DECO* hole = record ? record->Hole() : nullptr;
    if (shape == sheet_shape::kDisc && hole != nullptr) {
      // And everything inside the hole.
      const double inset = t + (printing ? 1.0 : 6.0);
      white.m_bInvertCutOut = FALSE;
      white.DrawWithAttributes(dc, static_cast<int>(hole->left - size.x / 2 + inset),
                               static_cast<int>(hole->top - size.y / 2 + inset),
                               static_cast<int>(hole->right - size.x / 2 - inset),
                               static_cast<int>(hole->bottom - size.y / 2 - inset), &adjust, 0, 0, TRUE, FALSE,
                               FALSE, FALSE);
    }
  }
  dc->SetWindowOrg(origin.x, origin.y);
}
