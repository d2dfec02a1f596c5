// Drawing the working face: the sheet with every label, one label's
// contents, outlines, decorations and the printed header and footer.

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

constexpr COLORREF kUnprintedLabelGrey = 0xC0C0C0;
// Longest stroke of the corner marks, in logical units.
constexpr int kCornerStrokeMax = 20;

}  // namespace

RECT CentredLabelRect(double width, double height) {
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  // The far side takes the remainder of an odd size, so no unit is lost: a width of 7 runs from -3
  // to 4.
  return RECT{-w / 2, -h / 2, w - w / 2, h - h / 2};
}

bool HasSoftEdge(const CVwPartsContainer* container) {
  const FACE_BLUR& blur = container->GetBlur();
  // Target 0 switches the blur off, 1 softens the background and leaves the parts sharp, and 2
  // softens both. A strength of 0 also means a hard edge.
  return blur.target != 0 && blur.strength != 0;
}

bool SoftEdgeTakesParts(const CVwPartsContainer* container) {
  return HasSoftEdge(container) && container->GetBlur().target == 2;
}

bool CLbxDoc::PrintsPartsSoftened(const CVwPartsContainer* container) const {
  // Labels of a fixed or a free layout print soft-edged (DrawSheet); a
  // sheet of another layout is one label drawn as it is.
  const LONG kind = sheet.definition.layoutKind;
  return (kind == sheet_layout::kFixed || kind == sheet_layout::kFree) && SoftEdgeTakesParts(container);
}

// Makes the label's centre the logical origin. With the sheet's left at -500, a position of 100
// and a width of 200, the centre is at -300, and an origin of 0 becomes 300. The shift counts from
// the origin passed in, so labels drawn one after another do not add up.
void CLbxDoc::SetLabelOrigin(CDC* dc, POINT origin, const DRECT& sheetRect, DPOINT position, DPOINT size) {
  dc->SetWindowOrg(origin.x - static_cast<int>(size.x * 0.5 + sheetRect.left + position.x),
                   origin.y - static_cast<int>(size.y * 0.5 + sheetRect.top + position.y));
}

// On screen without the all flag, only the parts of the view's current label are drawn, with no
// header or footer. Otherwise each label of the layout goes through oneLabel, which chooses how it
// is drawn, and the header and footer follow last.
void CLbxDoc::DrawSheet(CDC* dc, CLbxViewLink* view, BOOL all, CLbxDrawSink* sinkWithoutView) {
  const BOOL printing = dc->IsPrinting();
  CLbxDrawSink* sink = view != nullptr ? view->GetDrawSink() : sinkWithoutView;
  // Printing ignores the outline setting, so the contents always reach the paper.
  const bool outlineOnly = view != nullptr && view->ShowsOutlinesOnly() && !printing;
  if (!printing && !all && view != nullptr) {
    DrawLabelContents(dc, view->GetCurrentContainer(), 3, sink, nullptr, nullptr, 0);
    return;
  }
  if (view != nullptr) view->ResetDrawCounter(dc);

  const auto oneLabel = [&](int index, CVwPartsContainer* container, const LabelRecord& record, int frameWidth) {
    // A place without a container is skipped and not counted, while the fixed layout's index still
    // moves on past it.
    if (container == nullptr) return;
    const bool prints = settings.PrintsLabel(index);
    if (!prints) {
      // A label not chosen for printing shows as a grey frame on screen and leaves no mark on
      // paper, but it is still counted below.
      if (!printing) DrawLabelContents(dc, container, 0, sink, &record.position, &record, frameWidth);
    } else if (outlineOnly) {
      DrawLabelContents(dc, container, 1, sink, &record.position, &record, frameWidth);
    } else if (HasSoftEdge(container)) {
      DrawBlurredLabel(dc, container, record, sink);
      // Mode 1 adds just the frame and guides, since the blurred picture has already brought the
      // contents.
      DrawLabelContents(dc, container, 1, sink, &record.position, &record, frameWidth);
    } else {
      const int saved = dc->SaveDC();
      const bool round = record.shape == sheet_shape::kDisc || record.shape == sheet_shape::kEllipse;
      const DPOINT size{record.width, record.height};
      // Discs and ellipses pass no shape to the clip. FinishRoundLabel gets their real shape after
      // the contents are drawn and before the context is restored.
      ClipLabelForDrawing(dc, container, index, record.position, size, round ? sheet_shape::kNone : record.shape);
      DrawLabelContents(dc, container, 2, sink, &record.position, &record, frameWidth);
      if (round) FinishRoundLabel(dc, container, index, record.position, size, record.shape);
      dc->RestoreDC(saved);
    }
    if (view != nullptr) view->CountDrawnLabel(dc, prints);
  };

  const CSheetDefinition& s = sheet.definition;
  const auto at = [this](std::size_t i) { return i < containers.size() ? containers[i].get() : nullptr; };
  if (s.layoutKind == sheet_layout::kFixed) {
    CVwPartsContainer* viewContainer = view != nullptr ? view->GetCurrentContainer() : nullptr;
    const int highlighted = view != nullptr ? view->GetHighlightedLabel() : -1;
    // Runs over all records, row by row. In a record of two rows and three columns, the second row
    // starts at index 3. Print flags and the highlight use this number, so the loop order must
    // stay.
    int index = 0;
    for (std::size_t r = 0; r < s.fixedRecords.size(); ++r) {
      const FORMDATA_FIXED& fixed = s.fixedRecords[r];
      for (const double y : fixed.verticalPositions) {
        for (const double x : fixed.horizontalPositions) {
          // With formFlag all labels of a record share one container; without it each label has
          // its own.
          CVwPartsContainer* container = sheet.formFlag ? at(r) : at(static_cast<std::size_t>(index));
          int frameWidth = 0;
          if (!sheet.formFlag && container != nullptr && container == viewContainer) {
            // A positive width gives a thick black frame, a negative one a white frame with a thin
            // one over it. The current label takes precedence over the highlighted one.
            frameWidth = 3;
          } else if (outlineOnly && index == highlighted) {
            frameWidth = -3;
          }
          // The record borrows the decorations from the sheet definition and is valid for this
          // call only.
          const LabelRecord record{fixed.shape, fixed.width, fixed.height, {x, y}, fixed.margin, &fixed.decorations};
          oneLabel(index, container, record, frameWidth);
          ++index;
        }
      }
    }
  } else if (s.layoutKind == sheet_layout::kFree) {
    for (std::size_t r = 0; r < s.freeRecords.size(); ++r) {
      const FORMDATA_FREE& free = s.freeRecords[r];
      // A free layout has one container per record, so the record number serves as the label index
      // too.
      const LabelRecord record{free.shape, free.width, free.height, {free.x, free.y}, free.margin, &free.decorations};
      oneLabel(static_cast<int>(r), at(r), record, 0);
    }
  } else if (!containers.empty()) {
    // Without a position there is no shift of the origin and no frame: the one label fills the
    // sheet.
    DrawLabelContents(dc, containers.front().get(), 2, sink, nullptr, nullptr, 0);
    if (printing && sink != nullptr && sink->WantsLabelGuides(dc)) {
      // DrawLabelContents draws guides only when it gets a position, so they are added here for
      // printing.
      DrawLabelDecorations(dc, containers.front().get(), GetSheetSize(), nullptr);
    }
    // Counts as printed when no selection is active or no flags exist.
    if (view != nullptr) view->CountDrawnLabel(dc, !settings.selectLabels || settings.labelPrintFlags.empty() ||
                                                       settings.labelPrintFlags[0] != 0);
  }
  DrawHeaderFooter(dc);
}

// Mode 0 draws the frame filled grey on screen, 1 the frame alone, 2 background, parts and frame,
// and 3 the parts without the background. The frame and guides need a position, and the origin and
// clip are put back at the end.
void CLbxDoc::DrawLabelContents(CDC* dc, CVwPartsContainer* container, int mode, CLbxDrawSink* sink,
                                const DPOINT* position, const LabelRecord* record, int frameWidth) {
  const BOOL printing = dc->IsPrinting();
  const int saved = dc->SaveDC();
  const POINT origin = dc->GetWindowOrg();
  if (position != nullptr) {
    const DPOINT size = record != nullptr ? DPOINT{record->width, record->height} : GetSheetSize();
    SetLabelOrigin(dc, origin, GetSheetRect(), *position, size);
  }
  if ((mode == 2 || mode == 3) && container != nullptr) {
    if (mode != 3) {
      if (CRODurevBackGround* background = container->GetBackground()) {
        background->DrawBackground(dc, nullptr, record != nullptr ? record->shape : sheet_shape::kNone);
      }
    }
    // Where the screen shows the label's parts softened from its cached
    // picture (DrawLabelBackground), only those it leaves out are drawn.
    const bool fromPicture = mode == 3 && !printing && PrintsPartsSoftened(container);
    DrawPartsTouchingClip(dc, container, sink, fromPicture ? PartsDrawn::kLeftOutOfPicture : PartsDrawn::kShown);
    // Selection handles are for the editing screen, so neither paper nor an off-screen picture
    // shows them.
    if (!printing && sink != nullptr && sink->m_bOffScreen == 0) {
      const CPtrList& selection = container->GetSelection();
      for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        static_cast<CVwParts*>(selection.GetNext(pos))->DrawHandles(dc, sink);
      }
    }
  }
  if (position != nullptr) {
    // The frame runs along the label's edge, where the label's clip would cut part of the line
    // away. RestoreDC brings the clip back.
    dc->SelectClipRgn(nullptr);
    CBrush grey(kUnprintedLabelGrey);
    CBrush* brush = mode == 0 && container != nullptr && !printing ? &grey : nullptr;
    const int wish = sink != nullptr ? sink->WantsLabelFrame(dc) : 0;
    // The wide white frame goes down first, and the normal thin one is then drawn over it, so the
    // highlight can be seen on dark and light contents.
    if (frameWidth < 0) {
      DrawLabelFrame(dc, container, frameWidth, wish, nullptr);
      frameWidth = 0;
    }
    DrawLabelFrame(dc, container, frameWidth, wish, brush);
    if (sink != nullptr && sink->WantsLabelGuides(dc)) {
      const DPOINT size = record != nullptr ? DPOINT{record->width, record->height} : GetSheetSize();
      DrawLabelDecorations(dc, container, size, nullptr);
    }
  }
  dc->SetWindowOrg(origin.x, origin.y);
  dc->RestoreDC(saved);
}

void CLbxDoc::DrawPartsInClip(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink) {
  // kPrinted leaves hidden parts out even when the context is not marked as printing, as with the
  // bands made from a reference context.
  DrawPartsTouchingClip(dc, container, sink, PartsDrawn::kPrinted);
}

// Draws the parts whose frame meets the clip. On screen kShown includes hidden parts, kPrinted
// leaves them out, and kLeftOutOfPicture draws nothing but them. On a printing context hidden
// parts are never drawn.
void CLbxDoc::DrawPartsTouchingClip(CDC* dc, CVwPartsContainer* container, CLbxDrawSink* sink, PartsDrawn which) {
  RECT clip{};
  dc->GetClipBox(&clip);
  // The clip box may have its sides swapped under a flipped mapping, so they are sorted first. The
  // extra unit on each side keeps parts that just touch the edge.
  const RECT visible{std::min(clip.left, clip.right) - 1, std::min(clip.top, clip.bottom) - 1,
                     std::max(clip.left, clip.right) + 1, std::max(clip.top, clip.bottom) + 1};
  const BOOL printing = dc->IsPrinting();
  const CObList& parts = container->GetParts();
  // Runs from tail to head, so the part at the head of the list is drawn last and lies on top.
  for (POSITION pos = parts.GetTailPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(parts.GetPrev(pos));
    const bool hidden = part->GetStateWord() != 0;
    if (hidden && (printing || which == PartsDrawn::kPrinted)) continue;
    if (!hidden && which == PartsDrawn::kLeftOutOfPicture) continue;
    DPOINT frame[4];
    part->GetDrawFrame(frame, 1.0);
    DRECT bounds{};
    BoundingDRect(&bounds, frame, 4);
    POINT corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = POINT{TruncateToInt(frame[i].x), TruncateToInt(frame[i].y)};
    // Unless the sink asks for the exact frame, a rotated part is tested by its upright bounding
    // box, which lets more parts through.
    if (!printing && sink != nullptr && !sink->WantsExactFrame(part)) {
      corners[0] = {TruncateToInt(bounds.left), TruncateToInt(bounds.top)};
      corners[1] = {TruncateToInt(bounds.right), TruncateToInt(bounds.top)};
      corners[2] = {TruncateToInt(bounds.right), TruncateToInt(bounds.bottom)};
      corners[3] = {TruncateToInt(bounds.left), TruncateToInt(bounds.bottom)};
    }
    // A frame that makes no region is tested by its bounding box.
    CRgn region;
    const bool touches = region.CreatePolygonRgn(corners, 4, ALTERNATE)
                             ? region.RectInRegion(&visible) != 0
                             : bounds.left <= visible.right && bounds.right >= visible.left &&
                                   bounds.top <= visible.bottom && bounds.bottom >= visible.top;
    if (touches) part->Draw(dc, sink);
  }
}

// Without a brush the hollow stock brush leaves the inside untouched. The caller's pen draws the
// outline, except that lines, and round shapes in style 3, use the dotted one.
void CLbxDoc::DrawShapeOutline(CDC* dc, int left, int top, int right, int bottom, int shape, int style,
                               CBrush* brush) {
  CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
  CPen* previousPen = nullptr;
  CBrush* previousBrush = brush != nullptr ? dc->SelectObject(brush)
                                           : static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
  if (shape == sheet_shape::kDisc || shape == sheet_shape::kEllipse) {
    if (style == 3) previousPen = dc->SelectObject(&dotted);
    dc->Ellipse(left, top, right, bottom);
  } else if (shape == sheet_shape::kLine) {
    previousPen = dc->SelectObject(&dotted);
    dc->MoveTo(left, top);
    dc->LineTo(right, bottom);
  } else if (shape == sheet_shape::kRoundedRect) {
    // The corner ellipse is a fifth of each side: a label of 200 by 100 gets corners of 40 by 20.
    dc->RoundRect(left, top, right, bottom, (right - left) / 5, (bottom - top) / 5);
  } else if (style == 3) {
    // A third of the side, at most 20, with the sign pointing inwards even if the rectangle is
    // flipped. A width of 45 gives 15, and 300 gives 20.
    const int sx = std::min(std::abs(right - left) / 3, kCornerStrokeMax) * (right >= left ? 1 : -1);
    const int sy = std::min(std::abs(bottom - top) / 3, kCornerStrokeMax) * (bottom >= top ? 1 : -1);
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const int dx[4] = {sx, -sx, -sx, sx};
    const int dy[4] = {sy, sy, -sy, -sy};
    for (int i = 0; i < 4; ++i) {
      // Each mark is a single line that comes in along the horizontal side, turns at the corner
      // and leaves along the vertical one.
      dc->MoveTo(corners[i].x + dx[i], corners[i].y);
      dc->LineTo(corners[i].x, corners[i].y);
      dc->LineTo(corners[i].x, corners[i].y + dy[i]);
    }
  } else {
    dc->Rectangle(left, top, right, bottom);
  }
  // The dotted pen is a local object and has to leave the context before it is destroyed.
  if (previousPen != nullptr) dc->SelectObject(previousPen);
  dc->SelectObject(previousBrush);
}

// Style 0 draws nothing, 2 is dashed whatever the width, and 3 marks only the corners of a plain
// rectangle. The sign of the width chooses white or black.
void CLbxDoc::DrawLabelFrame(CDC* dc, CVwPartsContainer* container, int width, int style, CBrush* brush) {
  if (style == 0) return;
  int penWidth = 0;
  if (std::abs(width) >= 1 && !dc->IsPrinting()) {
    SIZE size{std::abs(width), std::abs(width)};
    // The width is given in pixels and turned into logical units, so the frame looks equally thick
    // at any zoom. A pen width of 0, also used in print, is one pixel.
    dc->DPtoLP(&size);
    penWidth = std::abs(size.cx);
  }
  CPen pen;
  if (style == 2) {
    pen.CreatePen(PS_DASH, 0, RGB(0, 0, 0));
  } else {
    pen.CreatePen(PS_SOLID, penWidth, width < 0 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }
  CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  CPen* previous = dc->SelectObject(&pen);
  if (record) {
    const RECT r = CentredLabelRect(record->width, record->height);
    const int m = static_cast<int>(record->margin / 100);
    if (m != 0) {
      dc->SelectObject(&dotted);
      // The margin line lies outside the label and gets no brush, so a fill colours the label
      // alone.
      DrawShapeOutline(dc, r.left - m, r.top - m, r.right + m, r.bottom + m, record->shape, 1, nullptr);
      dc->SelectObject(&pen);
    }
    DrawShapeOutline(dc, r.left, r.top, r.right, r.bottom, record->shape, style, brush);
  } else {
    const DPOINT size = GetSheetSize();
    const RECT r = CentredLabelRect(size.x, size.y);
    // A container without a label record is outlined as a disc of the sheet's size.
    DrawShapeOutline(dc, r.left, r.top, r.right, r.bottom, sheet_shape::kDisc, style, brush);
  }
  dc->SelectObject(previous);
}

void CLbxDoc::DrawLabelDecorations(CDC* dc, CVwPartsContainer* container, DPOINT size, CBrush* brush) {
  CPen solid(PS_SOLID, 0, RGB(0, 0, 0));
  CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  // The reference points into the record or the sheet definition, so both have to stay in place
  // while the loop runs.
  const std::vector<FORMDATA_DECO>& decorations = record ? *record->decorations : sheet.definition.decoRecords;
  const int m = record ? static_cast<int>(record->margin / 100) : 0;
  // The sign follows the sheet's orientation. With a margin of 5 and a decoration from 0 to 100,
  // orientation 0 draws the second outline from -5 to 105 across, any other from 5 to 95.
  // Vertically it is 5 to 95 in both cases.
  const int mx = sheet.orientation == 0 ? -m : m;
  CPen* previous = dc->SelectObject(&solid);
  for (const FORMDATA_DECO& d : decorations) {
    // Decorations are stored from the label's top left corner and drawn from its centre: a left of
    // 20 on a label 200 wide becomes -80.
    const int l = static_cast<int>(d.left - size.x / 2);
    const int t = static_cast<int>(d.top - size.y / 2);
    const int r = static_cast<int>(d.right - size.x / 2);
    const int b = static_cast<int>(d.bottom - size.y / 2);
    if (m != 0) {
      // With a margin, the stored rectangle turns dotted and the shifted one is solid. The solid
      // pen is selected again for the next decoration.
      dc->SelectObject(&dotted);
      DrawShapeOutline(dc, l, t, r, b, d.kind, 1, brush);
      dc->SelectObject(&solid);
      DrawShapeOutline(dc, l + mx, t + m, r - mx, b - m, d.kind, 1, brush);
    } else {
      DrawShapeOutline(dc, l, t, r, b, d.kind, 1, brush);
    }
  }
  dc->SelectObject(previous);
}

void CLbxDoc::FillLabelArea(CDC* dc, CVwPartsContainer* container, BOOL whiteFill) {
  CBrush white(RGB(255, 255, 255));
  // Style 1 makes sure the frame is drawn without asking a sink. The white brush fills the label,
  // and the decorations drawn afterwards are outlines on top of it.
  DrawLabelFrame(dc, container, 0, 1, whiteFill ? &white : nullptr);
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  DrawLabelDecorations(dc, container, record ? DPOINT{record->width, record->height} : GetSheetSize(), nullptr);
}

void CLbxDoc::DrawHeaderFooter(CDC* dc) {
  const CLbxApp* app = CLbxApp::GetCurrent();
  const DPOINT size = GetSheetSize();
  const int w = static_cast<int>(size.x);
  const int h = static_cast<int>(size.y);
  const RECT sheetRect{-w / 2, -h / 2, w - w / 2, h - h / 2};
  // Without printer metrics the page is the sheet itself, and with print offsets of zero it ends
  // up equal to sheetRect.
  RECT page{0, 0, w, h};
  int offsetX = 0;
  int offsetY = 0;
  if (app->m_bPrinterMetrics) {
    page = RECT{0, 0, app->m_nPrintableWidth, app->m_nPrintableHeight};
    offsetX = app->m_nPrinterOffsetX;
    offsetY = app->m_nPrinterOffsetY;
  }
  // Moves the page to coordinates centred on the sheet. A sheet 2100 wide with a printer offset of
  // 30 and a print offset of 10 gives 30 - 1050 - 10 = -1030.
  const int dx = offsetX - w / 2 - settings.printOffsetX;
  const int dy = offsetY - h / 2 - settings.printOffsetY;
  page = RECT{page.left + dx, page.top + dy, page.right + dx, page.bottom + dy};
  // Copied from the settings on each draw, so a changed setting shows at the next one. The
  // header's font, size and colour serve the footer as well.
  headerFooter.headerAlign = settings.headerAlign;
  headerFooter.headerOffset = settings.headerOffset;
  headerFooter.headerText = settings.headerText;
  headerFooter.footerAlign = settings.footerAlign;
  headerFooter.footerOffset = settings.footerOffset;
  headerFooter.footerText = settings.footerText;
  headerFooter.faceName = settings.headerFaceName;
  headerFooter.pointSize = settings.headerPointSize;
  headerFooter.color = settings.headerColor;
  headerFooter.Draw(dc, sheetRect, page);
}

void CLbxDoc::DrawBackgroundPart(CDC* dc, CVwPartsContainer* container) {
  CRODurevBackGround* background = container->GetBackground();
  if (background == nullptr) return;
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  const int saved = dc->SaveDC();
  // The flag belongs to the shared background object, so its earlier value is kept and put back
  // after this one drawing.
  const DWORD direct = background->m_bDirectDraw;
  background->m_bDirectDraw = 1;
  background->DrawBackground(dc, nullptr, record ? record->shape : sheet_shape::kNone);
  background->m_bDirectDraw = direct;
  dc->RestoreDC(saved);
}
