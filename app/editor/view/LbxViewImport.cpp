// Bringing things onto the face: the graphics tools, text, pictures from
// files or the scanner, and the background; and the follow-ups of a new
// text or picture frame dragged out with the rectangle tool.

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/view/PictureImporter.h"
#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/frames/CmdUI.h"

namespace {

// Brings new things onto the current face by way of the view's tool manager. Text and picture
// import arm the rectangle tool with a template part and then play a press and a release through
// the view's own mouse handlers; the release in turn calls OpenTextSheet or FinishNewPicture. The
// line and shape tools are just armed and wait for the user's drag, and a scan is handed to the
// point tool. The background skips the tools and is set on the face directly.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

// Does nothing when the view has no window, its parent is another kind of frame, or the bar has
// not been created.
void ShowEditBarTool(const CWnd* view, UINT id) {
  CMainFrame* frame = FrameOf(view);
  if (frame != nullptr && frame->m_wndEditBar.m_hWnd != nullptr) frame->m_wndEditBar.SelectTool(id);
}

}  // namespace

// Returns TRUE when the user accepts the sheet. Any text part that is not a CCDWTextParts gives
// FALSE at once, which OnLButtonUp handles just like a cancelled sheet.
BOOL CLbxView::OpenTextSheet(CRodurevTextParts* part) {
  auto* text = dynamic_cast<CCDWTextParts*>(part);
  if (text == nullptr) return FALSE;
  CFontSheet sheet(IDS_TEXT_SETTINGS, this);
  sheet.LoadFromPart(*text);
  if (sheet.DoModal() != IDOK) return FALSE;
  // The part lays itself out again from the sheet's text and records.
  sheet.StoreIntoPart(text);
  // The part's own autoSize is saved before it is forced to 1. OnLButtonUp puts the saved value
  // back once the release has completed the part, so the two must stay paired.
  m_wSavedAutoSize = part->Format().autoSize;
  part->Format().autoSize = 1;
  return TRUE;
}

// Lets the tool complete the dragged frame as an ordinary part, uses that frame to measure the
// chosen picture, then removes it. The frame is taken from the selection after the release, not
// from the first argument.
void CLbxView::FinishNewPicture(CVwParts*, DPOINT release) {
  m_toolManager.OnLButtonUp(m_pCurrent, 0, release.x, release.y);
  CVwParts* frame = nullptr;
  if (m_pCurrent != nullptr && !m_pCurrent->GetSelection().IsEmpty()) {
    frame = static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead());
    m_pCurrent->Deselect(frame);
  }
  CPictureImporter importer;
  CVwParts* picture = nullptr;
  const BOOL chosen = importer.SelectPicture(this, &picture);
  // The frame goes whether or not a picture was chosen, so cancelling leaves no empty frame on the
  // face.
  bool dropFrame = frame != nullptr;
  if (chosen && picture != nullptr && m_pCurrent != nullptr) {
    if (frame != nullptr) {
      DPOINT corners[4];
      frame->GetFrame(corners, 0);
      DRECT box{};
      BoundingDRect(&box, corners, 4);
      const DPOINT size = PictureNaturalSize(picture);
      // The picture starts at the frame's top-left corner and takes the smaller of its natural
      // size and the frame in each direction. For a frame from 0,0 to 400,300 and a picture of 500
      // by 200, the box is 400 by 200.
      const DRECT placed{box.left, box.top, std::min(box.left + size.x, box.right),
                         std::min(box.top + size.y, box.bottom)};
      if (auto* rect = dynamic_cast<CVwRectParts*>(picture)) rect->SetFrameDRect(&placed);
      picture->UpdateTransformedPoints();
      picture->RestoreStandardRatio();
    } else if (auto* rect = dynamic_cast<CVwRectParts*>(picture)) {
      // Without a frame to measure against, the picture gets a box of 10 by 10 units at the
      // release point.
      const DRECT placed{release.x, release.y, release.x + 10, release.y + 10};
      rect->SetFrameDRect(&placed);
      picture->UpdateTransformedPoints();
    }
    m_pCurrent->AddPart(picture);
    m_pCurrent->Select(picture, 0);
  }
  InvalidateView();
  m_toolManager.SetTool(m_pCurrent, CVwTool::kSelect, nullptr, nullptr, nullptr);
  ::ReleaseCapture();
  if (dropFrame && m_pCurrent != nullptr) m_pCurrent->RemovePart(frame, 1);
}

// Ends editing and clears the selection before arming the tool; the part takes its shape from the
// user's next drag.
void CLbxView::StartGraphicsTool(UINT id) {
  ShowEditBarTool(this, id);
  FinishInPlaceEdit();
  DeselectAll();
  CLbxDoc* doc = GetDocument();
  CVwParts* part = nullptr;
  switch (id) {
    case ID_TOOL_LINE:
      part = new CVwLineParts;
      break;
    case ID_TOOL_RECTANGLE:
    case ID_TOOL_ROUNDED_RECTANGLE:
    case ID_TOOL_CIRCLE: {
      auto* figure = new CVwFigParts;
      figure->SetShape(id == ID_TOOL_CIRCLE ? 3 : 1);
      part = figure;
      break;
    }
    // An id without a figure leaves the current tool armed, though editing has ended and the
    // selection is already cleared.
    default:
      return;
  }
  m_toolManager.SetTool(m_pCurrent, CVwTool::kRectangle, part, nullptr, nullptr);
  // The tool already holds this part, so the document's defaults go into the same object the drag
  // will use.
  if (doc != nullptr) GiveFigureDefaults(part, doc->defaults.parts);
}

// Plays a drag across the middle of the label, so that imported text goes through the same
// settings sheet as text drawn by hand.
void CLbxView::ImportText() {
  CLbxDoc* doc = GetDocument();
  if (m_pCurrent == nullptr || doc == nullptr) return;
  m_event.KeepUndoState();
  auto* part = new CCDWTextParts;
  DeselectAll();
  m_toolManager.SetTool(m_pCurrent, CVwTool::kRectangle, part, nullptr, nullptr);
  part->SetTextStyle(doc->defaults.style);
  part->Layout() = doc->defaults.layout;
  part->Format() = doc->defaults.format;
  ShowEditBarTool(this, ID_IMPORT_TEXT);
  const DRECT label = doc->GetViewLabelRect(this);
  // Half the frame's width, at 80 percent of the label's. A label from -600 to 600 gives 1200 *
  // 0.5 * 0.8 = 480, so the frame runs from -480 to 480 and is 200 units high.
  const double a = (label.right - label.left) * 0.5 * 0.8;
  DPOINT from{-a, -100};
  DPOINT to{a, 100};
  m_event.PointLPtoDP(&from);
  m_event.PointLPtoDP(&to);
  OnLButtonDown(0, CPoint(TruncateToInt(from.x), TruncateToInt(from.y)));
  // No mouse move came between press and release. The last point is therefore set by hand, in
  // exact logical units, and the unmoved flag is cleared; OnLButtonUp would otherwise skip the
  // text sheet.
  m_toolManager.GetCurrentTool()->SetLastPoint(DPOINT{a, 100});
  m_toolManager.GetCurrentTool()->SetUnmoved(FALSE);
  OnLButtonUp(0, CPoint(TruncateToInt(to.x), TruncateToInt(to.y)));
  CVwParts* first = m_pCurrent->GetSelection().IsEmpty()
                        ? nullptr
                        : static_cast<CVwParts*>(m_pCurrent->GetSelection().GetHead());
  auto* text = dynamic_cast<CRodurevTextParts*>(first);
  if (first == nullptr) {
    m_event.RestoreUndoState();
  } else if (text != nullptr && !text->ExcludeFromRubberBand()) {
    m_event.KeepUndoState();
    AlignSelectionToLabel(TRUE);
    AlignSelectionToLabel(FALSE);
    m_event.RestoreUndoState();
  }
  ShowEditBarTool(this, ID_TOOL_SELECTION);
}

// Works like ImportText, but the played drag covers the whole label, so FinishNewPicture limits
// the picture to the label's size.
void CLbxView::ImportPicture() {
  CLbxDoc* doc = GetDocument();
  if (m_pCurrent == nullptr || doc == nullptr) return;
  m_event.KeepUndoState();
  DeselectAll();
  m_toolManager.SetTool(m_pCurrent, CVwTool::kRectangle, new CVwImageParts, nullptr, nullptr);
  ShowEditBarTool(this, ID_IMPORT_PICTURE);
  const DRECT label = doc->GetViewLabelRect(this);
  DPOINT from{label.left, label.top};
  DPOINT to{label.right, label.bottom};
  m_event.PointLPtoDP(&from);
  m_event.PointLPtoDP(&to);
  OnLButtonDown(0, CPoint(TruncateToInt(from.x), TruncateToInt(from.y)));
  m_toolManager.GetCurrentTool()->SetLastPoint(DPOINT{label.right, label.bottom});
  m_toolManager.GetCurrentTool()->SetUnmoved(FALSE);
  OnLButtonUp(0, CPoint(TruncateToInt(to.x), TruncateToInt(to.y)));
  // FinishNewPicture deselects its frame before the chooser opens, so a cancelled choice leaves
  // nothing here to align.
  if (!m_pCurrent->GetSelection().IsEmpty()) {
    m_event.KeepUndoState();
    AlignSelectionToLabel(TRUE);
    AlignSelectionToLabel(FALSE);
  }
  m_event.RestoreUndoState();
  ShowEditBarTool(this, ID_TOOL_SELECTION);
}

void CLbxView::ImportBackground() {
  CLbxDoc* doc = GetDocument();
  if (m_pCurrent == nullptr || doc == nullptr) return;
  FinishInPlaceEdit();
  DeselectAll();
  ShowEditBarTool(this, ID_IMPORT_BACKGROUND);
  CRODurevBackGround* current = m_pCurrent->GetBackground();
  std::unique_ptr<CDIB> preview = RenderBackgroundPreview(current);
  CPictureImporter importer;
  // Starts as the current background, so the pointer tells the outcomes apart: the same object, a
  // new one, or null for no background.
  CRODurevBackGround* result = current;
  if (importer.SelectBackground(this, &result, preview.get())) {
    // The undo state has to be saved before SetBackground changes the face.
    if (result != current) m_event.SaveUndoState();
    if (result != nullptr) {
      if (result != current) m_pCurrent->SetBackground(result);
      // The rectangle is fitted to the label even when the same background object comes back.
      const DRECT label = doc->GetViewLabelRect(this);
      m_pCurrent->SetBackgroundRect(&label);
    } else {
      m_pCurrent->SetBackground(nullptr);
    }
    doc->RefreshBackgroundCache(m_pCurrent);
    InvalidateView();
    SetDocumentModified();
  }
  m_toolManager.SetTool(m_pCurrent, CVwTool::kSelect, nullptr, nullptr, nullptr);
  ShowEditBarTool(this, ID_TOOL_SELECTION);
}

// The scan's memory is freed here when there is no face to take it or the part refuses it. After
// SetDib succeeds it is no longer freed here.
void CLbxView::ImportScan() {
  CPictureImporter importer;
  HGLOBAL dib = importer.AcquireScan(this);
  if (dib == nullptr || m_pCurrent == nullptr) {
    if (dib != nullptr) GlobalFree(dib);
    return;
  }
  FinishInPlaceEdit();
  auto* part = new CVwImageParts;
  if (!part->SetDib(dib)) {
    delete part;
    GlobalFree(dib);
    return;
  }
  CPoint cursor;
  ::GetCursorPos(&cursor);
  if (m_hWnd != nullptr) ScreenToClient(&cursor);
  // The pointer's screen position becomes the logical start point for the tool, and the label's
  // size goes along with it, or 0,0 without a document.
  const DPOINT at = ToLogical(cursor);
  CLbxDoc* doc = GetDocument();
  const DPOINT fit = doc != nullptr ? doc->GetLabelSize(m_pCurrent) : DPOINT{0, 0};
  m_toolManager.SetTool(m_pCurrent, CVwTool::kPoint, part, &at, &fit);
}

void CLbxView::OnImportBackground() { ImportBackground(); }

void CLbxView::OnImportPicture() { ImportPicture(); }

void CLbxView::OnUpdateImportPicture(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  // The kind is tested first, so the tool's part is looked at only while the rectangle tool is
  // current.
  const bool on = m_toolManager.GetCurrentKind() == CVwTool::kRectangle &&
                  dynamic_cast<CVwImageParts*>(m_toolManager.GetCurrentTool()->GetPart()) != nullptr;
  cmdUI->SetCheck(on ? 1 : 0);
}

void CLbxView::OnImportText() { ImportText(); }

void CLbxView::OnUpdateImportText(CCmdUI* cmdUI) {
  cmdUI->Enable(TRUE);
  // Any CRodurevTextParts template counts, not just the CCDWTextParts that ImportText creates.
  const bool on = m_toolManager.GetCurrentKind() == CVwTool::kRectangle &&
                  dynamic_cast<CRodurevTextParts*>(m_toolManager.GetCurrentTool()->GetPart()) != nullptr;
  cmdUI->SetCheck(on ? 1 : 0);
}

void CLbxView::OnTwainInput() { ImportScan(); }
