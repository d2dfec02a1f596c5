/*
 * Turns the block's percentages and angle into a box over the picture, and mouse drags back into
 * percentages. BuildClipShapes collects the label's outlines in label units, LayoutBoxes fits
 * their bounds into the picture as the reference box, and BoxFromBlock places m_clip from it.
 * During a drag the page holds the mouse capture, only the outline moves on the window, and
 * BlockFromBox writes each new box to the block; EndDrag then has the picture repainted. Slider
 * and edit box both end in m_pAdjust->rotation. Without a document the box code stays idle and the
 * page still turns the picture.
 */
#include "app/sheets/picture/DibKirinuki.h"

#include <algorithm>
#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/res/resource.h"
#include "app/sheets/picture/BoxTracker.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/application/WinApp.h"

namespace {

constexpr int kMaxAngle = 359;
// A box never shrinks below this percentage of the reference box.
constexpr int kMinPercent = 10;
// A moved box keeps this many pixels of its far edge on the picture.
constexpr int kKeepInside = 10;

// With coordinates that are not negative this gives back the centre CentredBox was given, even for
// odd sizes: 38 and 63 give 101 / 2 = 50.
int Centre(int near, int far) { return (near + far) / 2; }
// The floor makes halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where a plain
// cast would cut towards zero.
int HalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// A box of the size centred on a point.
CRect CentredBox(CPoint centre, int width, int height) {
  // The far edges are counted from the near ones, not from the centre, so an odd size is kept
  // whole: width 25 about 50 gives 38 to 63.
  const int left = centre.x - width / 2;
  const int top = centre.y - height / 2;
  return CRect(left, top, left + width, top + height);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDibKirinuki, CDibPage)
ON_EN_CHANGE(IDC_ROTATION, &CDibKirinuki::OnAngleChange)
ON_BN_CLICKED(IDC_CLIP_RESET, &CDibKirinuki::OnResetButton)
ON_WM_HSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDibKirinuki::CDibKirinuki() : CDibPage(IDD_DIB_KIRINUKI) {
  // Each cast may give null: no frame window, no active view or a view of another kind leaves
  // m_pDoc null, which the handlers test before they touch the box.
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
  auto* link = dynamic_cast<CLbxViewLink*>(view);
  if (link != nullptr) {
    SetView(dynamic_cast<CLbxDoc*>(view->GetDocument()), link->GetCurrentContainer(),
            CLbxApp::GetCurrent()->m_crViewBack);
  }
}

// Keeps the pointers without owning them. The shapes are built from them in OnInitDialog alone, so
// a call after that leaves the old shapes and boxes in place.
void CDibKirinuki::SetView(CLbxDoc* document, CVwPartsContainer* container, COLORREF canvas) {
  m_pDoc = document;
  m_pContainer = container;
  m_crCanvas = canvas;
}

void CDibKirinuki::DoDataExchange(CDataExchange* dx) {
  CDibPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_ROTATION, m_nAngle);
}

// The remainder takes the sign of the dividend, hence the second step: 725 gives 5, and -30 stays
// -30 until 360 is added, giving 330.
int CDibKirinuki::BlockAngle() const {
  int angle = static_cast<int>(m_pAdjust->rotation) % 360;
  if (angle < 0) angle += 360;
  return angle;
}

// The sheet must have set m_pAdjust before this runs, since both the boxes and the angle are read
// from it.
BOOL CDibKirinuki::OnInitDialog() {
  CDibPage::OnInitDialog();
  m_preview = PreviewRect(this);
  if (m_pDoc != nullptr) {
    BuildClipShapes();
    LayoutBoxes();
  }
  // The rotation works without a view too: the page then shows the picture
  // and the angle only.
  m_nAngle = BlockAngle();
  // Ranges go in before positions, because both controls hold a position within the range they
  // have at that moment; an angle of 200 sent first would be cut to the default limit of 100.
  SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETRANGE32, 0, kMaxAngle);
  SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETPOS32, 0, m_nAngle);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETRANGEMIN, FALSE, 0);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxAngle);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETTICFREQ, 30, 0);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPAGESIZE, 0, 30);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPOS, TRUE, m_nAngle);
  UpdateData(FALSE);
  return TRUE;
}

void CDibKirinuki::AddClipShape(int code, LONG left, LONG top, LONG right, LONG bottom) {
  switch (code) {
    case 0:
    // The sides of an ellipse are put in order because the margin step in BuildClipShapes can
    // cross them: a decoration from -50 to 50 moved in by 60 arrives as 10 and -10, and is stored
    // as -10 to 10.
    case 4:
      m_shapes.push_back({kEllipse, CRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                                          std::max(top, bottom))});
      break;
    case 7:
      m_shapes.push_back({kRoundRect, CRect(left, top, right, bottom)});
      break;
    case 6:
      m_shapes.push_back({kIgnored, CRect(left, top, right, bottom)});
      break;
    default:
      m_shapes.push_back({kRectangle, CRect(left, top, right, bottom)});
      break;
  }
}

// Gathers the label's outline first and its decorations after it; BuildLabelRegion relies on that
// order, taking the first shape that counts as the outer one. The layout kind lets at most one of
// the two records be looked up, and without a record the size and decorations come from the sheet
// itself.
void CDibKirinuki::BuildClipShapes() {
  m_shapes.clear();
  const CSheetDefinition& sheet = m_pDoc->sheet.definition;
  const FORMDATA_FIXED* fixed = sheet.layoutKind == sheet_layout::kFixed ? m_pDoc->FindLabelRecord(m_pContainer) : nullptr;
  const FORMDATA_FREE* free = sheet.layoutKind == sheet_layout::kFree ? m_pDoc->GetLabelRecordAt(m_pContainer) : nullptr;
  const bool labelled = fixed != nullptr || free != nullptr;
  const double w = fixed ? fixed->width : free ? free->width : sheet.width;
  const double h = fixed ? fixed->height : free ? free->height : sheet.height;
  const DWORD margin = fixed ? fixed->margin : free ? free->margin : 0;
  const std::vector<FORMDATA_DECO>& decorations = fixed ? fixed->decorations : free ? free->decorations : sheet.decoRecords;

  // Only the near sides are halved; the far ones add the full size, so no unit is lost to
  // truncation: a width of 1201 runs from -600 to 601.
  LONG left = static_cast<LONG>(w * -0.5);
  LONG top = static_cast<LONG>(h * -0.5);
  LONG right = left + static_cast<LONG>(w);
  LONG bottom = top + static_cast<LONG>(h);
  if (margin > 0) {
    // The margin is stored in hundredths of the unit used here, and the outline takes whole units
    // of it: 250 moves each side out by 2, while the decorations below use 2.5.
    const LONG grow = static_cast<LONG>(margin / 100);
    left -= grow;
    top -= grow;
    right += grow;
    bottom += grow;
  }
  // Without a label record the outline counts as code 0, an ellipse.
  AddClipShape(labelled ? static_cast<int>(fixed ? fixed->shape : free->shape) : 0, left, top, right, bottom);

  // Decorations as the sheet drawing places them on labels with a margin.
  const double d = margin / 100.0;
  const bool portrait = m_pDoc->sheet.orientation != 0;
  for (const FORMDATA_DECO& deco : decorations) {
    // Decorations are measured from the label's top left corner and are moved to its centre here:
    // on a width of 1200, 500 to 700 becomes -100 to 100.
    double l = deco.left - w / 2, t = deco.top - h / 2, r = deco.right - w / 2, b = deco.bottom - h / 2;
    // Top and bottom move in by the margin; left and right move in only when the orientation is
    // not zero, and out otherwise. With d = 10, sides at -100 and 100 become -90 and 90, or -110
    // and 110.
    if (labelled && margin > 0) {
      t += d;
      b -= d;
      l = portrait ? l + d : l - d;
      r = portrait ? r - d : r + d;
    }
    AddClipShape(static_cast<int>(deco.kind), static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r),
                 static_cast<LONG>(b));
  }
}

// The first shape that counts replaces the bounds instead of being merged with them, so the
// starting rectangle cannot widen the result.
CRect CDibKirinuki::ShapeBounds() const {
  CRect bounds;
  bool first = true;
  for (const ClipShape& shape : m_shapes) {
    if (shape.kind == kIgnored) continue;
    if (first) {
      bounds = shape.rect;
      first = false;
    } else {
      bounds.left = std::min(bounds.left, shape.rect.left);
      bounds.top = std::min(bounds.top, shape.rect.top);
      bounds.right = std::max(bounds.right, shape.rect.right);
      bounds.bottom = std::max(bounds.bottom, shape.rect.bottom);
    }
  }
  return bounds;
}

// The steps depend on each other: the picture's rectangle and the shapes' bounds give the
// reference box, and BoxFromBlock needs both rectangles. Call it again whenever the block's box is
// changed from outside a drag.
void CDibKirinuki::LayoutBoxes() {
  m_image = ImageRect();
  const CRect u = ShapeBounds();
  const int imageW = m_image.Width();
  const int imageH = m_image.Height();
  int refW = imageW;
  int refH = imageH;
  // A label of no width or height gives no proportions: the reference box
  // is then the picture's.
  if (u.Width() > 0 && u.Height() > 0 && imageW > 0 && imageH > 0) {
    // The side with the larger ratio touches the picture's edge first and the other follows it. A
    // label of 1200 x 1200 on a picture of 200 x 100 gives 6 against 12, so the height stays 100
    // and the width becomes 100.
    if (static_cast<double>(u.Width()) / imageW >= static_cast<double>(u.Height()) / imageH) {
      refH = HalfUp(static_cast<double>(imageW) * u.Height() / u.Width());
    } else {
      refW = HalfUp(static_cast<double>(imageH) * u.Width() / u.Height());
    }
  }
  const CPoint centre(Centre(m_image.left, m_image.right) + MulDiv(imageW, m_pAdjust->cutOutOffsetX, 100),
                      Centre(m_image.top, m_image.bottom) + MulDiv(imageH, m_pAdjust->cutOutOffsetY, 100));
  // Only the size of this box enters the conversions between block and box; its position does not.
  m_reference = CentredBox(centre, refW, refH);
  m_clip = BoxFromBlock();
  m_clipStart = m_clip;
}

// Sizes are percentages of the reference box but offsets are percentages of the picture. With a
// picture of 200 x 100 at the origin, a reference of 100 x 100, a size of 50 and an x offset of
// 25, the centre is at 100 + 50 = 150 and the box runs from 125 to 175.
CRect CDibKirinuki::BoxFromBlock() const {
  const CPoint centre(Centre(m_image.left, m_image.right) + MulDiv(m_image.Width(), m_pAdjust->cutOutOffsetX, 100),
                      Centre(m_image.top, m_image.bottom) + MulDiv(m_image.Height(), m_pAdjust->cutOutOffsetY, 100));
  return CentredBox(centre, MulDiv(m_reference.Width(), m_pAdjust->cutOutWidth, 100),
                    MulDiv(m_reference.Height(), m_pAdjust->cutOutHeight, 100));
}

// The inverse of BoxFromBlock. Whole percentages are coarser than pixels, 2.5 pixels each on a
// picture 250 wide, so m_clip keeps the dragged pixels and is not worked out again here.
void CDibKirinuki::BlockFromBox() {
  CRect box = m_clip;
  box.NormalizeRect();
  // A side of zero would be a divisor below; the block then keeps its values.
  if (m_reference.Width() <= 0 || m_reference.Height() <= 0 || m_image.Width() <= 0 || m_image.Height() <= 0) return;
  m_pAdjust->cutOutWidth = std::max(kMinPercent, MulDiv(100, box.Width(), m_reference.Width()));
  m_pAdjust->cutOutHeight = std::max(kMinPercent, MulDiv(100, box.Height(), m_reference.Height()));
  m_pAdjust->cutOutOffsetX = MulDiv(100, Centre(box.left, box.right) - Centre(m_image.left, m_image.right), m_image.Width());
  m_pAdjust->cutOutOffsetY = MulDiv(100, Centre(box.top, box.bottom) - Centre(m_image.top, m_image.bottom), m_image.Height());
}

// Builds the area the label covers inside the box. A rectangle or rounded rectangle in first place
// is the whole region; a first ellipse is followed by further ellipses, and the first shape of
// another kind ends the work. Without bounds of some size no region is created.
void CDibKirinuki::BuildLabelRegion(const CRect& box, CRgn* region) const {
  const CRect u = ShapeBounds();
  if (u.Width() <= 0 || u.Height() <= 0) return;
  // One scale, taken from the width, serves both directions: a label 1200 wide in a box of 120
  // gives 0.1, so a hole of 200 becomes 20.
  const double scale = static_cast<double>(box.Width()) / u.Width();
  const CPoint centre = box.CenterPoint();
  bool first = true;
  CRect previous;
  for (const ClipShape& shape : m_shapes) {
    if (shape.kind == kIgnored) continue;
    // All shapes are concentric, scaled alike.
    const CRect r = CentredBox(centre, HalfUp(shape.rect.Width() * scale), HalfUp(shape.rect.Height() * scale));
    if (first) {
      first = false;
      if (shape.kind == kRectangle) {
        region->CreateRectRgnIndirect(&r);
        return;
      }
      if (shape.kind == kRoundRect) {
        // The corner ellipses take a fifth of each side: a box of 100 x 60 gets corners of 20 x
        // 12.
        region->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, r.Width() / 5, r.Height() / 5);
        return;
      }
      region->CreateEllipticRgnIndirect(&r);
      previous = r;
      continue;
    }
    if (shape.kind != kEllipse) return;
    // The ring between this ellipse and the one before.
    CRgn outer, inner;
    outer.CreateEllipticRgn(previous.left + 1, previous.top + 1, previous.right, previous.bottom);
    inner.CreateEllipticRgnIndirect(&r);
    // CombineRgn writes into a region that must already exist, which the first ellipse has made
    // sure of, and replaces what it held.
    region->CombineRgn(&outer, &inner, RGN_XOR);
    previous = r;
  }
}

// The block takes the angle before the controls do, so a change notice the edit box sends
// meanwhile finds nothing new in OnAngleChange. Callers still have to update the edit box and
// refresh the preview.
void CDibKirinuki::SetAngle(int degrees) {
  m_pAdjust->rotation = degrees;
  m_nAngle = degrees;
  SendDlgItemMessage(IDC_ROTATION_SPIN, UDM_SETPOS32, 0, degrees);
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPOS, TRUE, degrees);
}

void CDibKirinuki::OnHScroll(UINT, UINT, CScrollBar* bar) {
  CWnd* slider = GetDlgItem(IDC_ROTATION_SLIDER);
  // Other controls can send this message too, so the window handles are compared; the sender is a
  // slider, not a scroll bar.
  if (slider == nullptr || bar == nullptr || reinterpret_cast<CWnd*>(bar)->m_hWnd != slider->m_hWnd) return;
  // The position is read from the slider because the message carries one only for thumb movements,
  // not for keys or page clicks.
  const int position = static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0));
  if (position == BlockAngle()) return;
  SetAngle(position);
  UpdateData(FALSE);
  RefreshPreview();
}

void CDibKirinuki::OnAngleChange() {
  // Notices sent while the dialog is being filled arrive before the page is visible and must not
  // count as input.
  if (!IsWindowVisible()) return;
  // Text that cannot be read as a number leaves the block at its last angle.
  if (!UpdateData(TRUE)) return;
  // An angle past 359 degrees (365 of a 36,5 whose comma the box refused)
  // is taken as 359, and said so at the box.
  const int angle = std::clamp(m_nAngle, 0, kMaxAngle);
  if (angle != m_nAngle) {
    m_nAngle = angle;
    UpdateData(FALSE);
    TellValueAdjustedAtBox(GetDlgItem(IDC_ROTATION));
  }
  // Setting the text from code raises this notice as well; the comparison ends such rounds without
  // another repaint.
  if (angle == BlockAngle()) return;
  m_pAdjust->rotation = angle;
  SendDlgItemMessage(IDC_ROTATION_SLIDER, TBM_SETPOS, TRUE, angle);
  RefreshPreview();
}

void CDibKirinuki::OnResetButton() {
  if (m_pDoc == nullptr) return;
  m_pAdjust->cutOutWidth = 100;
  m_pAdjust->cutOutHeight = 100;
  m_pAdjust->cutOutOffsetX = 0;
  m_pAdjust->cutOutOffsetY = 0;
  // Must follow the four assignments, as the box is worked out from the block.
  LayoutBoxes();
  SetAngle(0);
  UpdateData(FALSE);
  RefreshPreview();
}

// The mouse capture is itself the drag state, so there is no flag to keep in step. The handle test
// is needed because GetCapture gives null when nobody has the mouse, which would equal the handle
// of a page not yet created.
bool CDibKirinuki::Dragging() const { return m_hWnd != nullptr && ::GetCapture() == m_hWnd; }

// Calls work in pairs: repeating one with the same box and the same handles setting takes the
// outline away again. So the old outline has to go before m_clip changes.
void CDibKirinuki::XorTracker(bool handles) {
  CClientDC dc(this);
  box_tracker::Draw(&dc, m_clip, m_preview, handles);
}

void CDibKirinuki::OnLButtonDown(UINT flags, CPoint point) {
  if (!Dragging() && m_pDoc != nullptr) {
    // Handles are tried before the inside of the box, so a point on both resizes; -1 with the
    // point inside means a move.
    const int handle = box_tracker::HitTestHandle(m_clip, point);
    if (handle >= 0 || m_clip.PtInRect(point)) {
      m_nHandle = handle;
      // Moves and resizes are worked out from this start and not from the last step, so rounding
      // does not add up, and the right button can bring the box back.
      m_clipStart = m_clip;
      m_ptStart = point;
      SetCapture();
      if (handle >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, box_tracker::ResizeCursorForHandle(handle)));
      } else {
        box_tracker::SetProgramCursor(IDC_CURSOR_DRAG, IDC_SIZEALL);
      }
      // Takes away the box painted with handles and puts the plain outline in its place, the form
      // the drag expects on the window.
      XorTracker(true);
      XorTracker(false);
    }
  }
  CDibPage::OnLButtonDown(flags, point);
}

CRect CDibKirinuki::MovedBox(CPoint point) const {
  CRect box = m_clipStart;
  box.OffsetRect(point.x - m_ptStart.x, point.y - m_ptStart.y);
  // With a picture from 0 to 200 the limit is 10 to 190. A box dragged to -80 to -20 has its right
  // side 30 short of 10 and is pushed back to -50 to 10, leaving 10 pixels on the picture.
  CRect limit = m_image;
  limit.DeflateRect(kKeepInside, kKeepInside);
  if (box.right < limit.left) box.OffsetRect(limit.left - box.right, 0);
  if (box.left > limit.right) box.OffsetRect(limit.right - box.left, 0);
  if (box.bottom < limit.top) box.OffsetRect(0, limit.top - box.bottom);
  if (box.top > limit.bottom) box.OffsetRect(0, limit.bottom - box.top);
  return box;
}

// Gives the box for the handle being dragged, in the proportions of the box at the start.
// Returning m_clip means no change, and OnMouseMove then draws nothing.
CRect CDibKirinuki::ResizeKeepingAspect(CPoint point) const {
  const CRect& start = m_clipStart;
  if (start.Height() == 0 || start.Width() == 0) return m_clip;
  const double r = static_cast<double>(start.Width()) / start.Height();
  const int x = std::clamp(static_cast<int>(point.x), static_cast<int>(m_preview.left), static_cast<int>(m_preview.right));
  const int y = std::clamp(static_cast<int>(point.y), static_cast<int>(m_preview.top), static_cast<int>(m_preview.bottom));
  CRect box = start;
  // At a corner the side that leaves the box relatively smaller wins.
  auto corner = [&](bool left, bool top) {
    // Both distances run from the opposite corner, which stays fixed. For a start of 200 x 100 (r
    // = 2), a pull to 150 x 90 compares 75 with 90, so the width wins and the box becomes 150 x
    // 75.
    const int width = left ? box.right - x : x - box.left;
    const int height = top ? box.bottom - y : y - box.top;
    if (width / r < height) {
      if (left) box.left = x; else box.right = x;
      const int follow = HalfUp(width / r);
      if (top) box.top = box.bottom - follow; else box.bottom = box.top + follow;
    } else {
      if (top) box.top = y; else box.bottom = y;
      const int follow = HalfUp(height * r);
      if (left) box.left = box.right - follow; else box.right = box.left + follow;
    }
  };
  // Handles count clockwise from the top left corner: even ones are corners, odd ones sides. A
  // side handle moves its own side while the other dimension grows from the fixed left or top:
  // pulling the top of a 200 x 100 box to a height of 120 sets the width to 240.
  switch (m_nHandle) {
    case 0: corner(true, true); break;
    case 2: corner(false, true); break;
    case 4: corner(false, false); break;
    case 6: corner(true, false); break;
    case 1:
      box.top = y;
      box.right = box.left + HalfUp((box.bottom - box.top) * r);
      break;
    case 3:
      box.right = x;
      box.bottom = box.top + HalfUp((box.right - box.left) / r);
      break;
    case 5:
      box.bottom = y;
      box.right = box.left + HalfUp((box.bottom - box.top) * r);
      break;
    default:
      box.left = x;
      box.bottom = box.top + HalfUp((box.right - box.left) / r);
      break;
  }
  // More than 9 whole percent is the same as at least 10. A handle pulled across the opposite side
  // gives a negative size and fails here too, so the box stops at its last accepted size.
  const bool wideEnough = MulDiv(100, box.Width(), m_reference.Width()) > kMinPercent - 1;
  const bool highEnough = MulDiv(100, box.Height(), m_reference.Height()) > kMinPercent - 1;
  return wideEnough && highEnough ? box : m_clip;
}

void CDibKirinuki::OnMouseMove(UINT flags, CPoint point) {
  if (!Dragging()) {
    const int handle = m_pDoc != nullptr ? box_tracker::HitTestHandle(m_clip, point) : -1;
    ::SetCursor(::LoadCursorW(nullptr, handle >= 0 ? box_tracker::ResizeCursorForHandle(handle) : IDC_ARROW));
  } else {
    const CRect box = m_nHandle < 0 ? MovedBox(point) : ResizeKeepingAspect(point);
    if (!box.EqualRect(&m_clip)) {
      // The old outline is removed while m_clip still holds it, then the new one is drawn.
      XorTracker(false);
      m_clip = box;
      XorTracker(false);
      BlockFromBox();
    }
  }
  CDibPage::OnMouseMove(flags, point);
}

// Expects the plain outline of m_clip on the window and swaps it for the one with handles. The
// capture goes before the repaint, because OnPaint leaves the handles out while Dragging() holds.
void CDibKirinuki::EndDrag() {
  XorTracker(false);
  XorTracker(true);
  ::ReleaseCapture();
  BlockFromBox();
  RefreshPreview();
}

void CDibKirinuki::OnLButtonUp(UINT flags, CPoint point) {
  if (Dragging()) EndDrag();
  CDibPage::OnLButtonUp(flags, point);
}

void CDibKirinuki::OnRButtonDown(UINT flags, CPoint point) {
  if (Dragging()) {
    // Cancels the drag: the outline is moved back to the start box first, since EndDrag removes
    // the outline of m_clip, and EndDrag then writes the start box to the block.
    XorTracker(false);
    m_clip = m_clipStart;
    XorTracker(false);
    EndDrag();
  }
  CDibPage::OnRButtonDown(flags, point);
}

void CDibKirinuki::OnPaint() {
  CPaintDC dc(this);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&m_preview);
  dc.FillSolidRect(&m_preview, RGB(255, 255, 255));
  // Without a document LayoutBoxes has not run and m_image is not set, so the rectangle is worked
  // out here.
  const CRect image = m_pDoc != nullptr ? m_image : ImageRect();
  if (HasPicture()) {
    const int angle = static_cast<int>(m_pAdjust->rotation);
    if (angle == 0) {
      m_pDib->Draw(&dc, &image, TRUE, FALSE);
    } else {
      m_pDib->DrawWithAttributes(&dc, image.left, image.top, image.right, image.bottom, nullptr, 0, angle, TRUE, FALSE,
                                 FALSE, TRUE);
    }
  }
  if (m_pDoc != nullptr) {
    // A single rectangle fills its box completely and leaves nothing to mask.
    if (!(m_shapes.size() == 1 && m_shapes.front().kind == kRectangle)) {
      const CRect box = BoxFromBlock();
      CRgn label;
      BuildLabelRegion(box, &label);
      if (label.GetSafeHandle() != nullptr) {
        // The picture shows inside the label and outside the box; the rest
        // of the box takes the canvas colour.
        CRgn outside;
        outside.CreateRectRgnIndirect(&m_preview);
        // Leaves the preview without the label. Parts of the label beyond the preview enter the
        // region through the XOR, but the clip to m_preview already on the device context drops
        // them.
        outside.CombineRgn(&outside, &label, RGN_XOR);
        const int masked = dc.SaveDC();
        dc.SelectClipRgn(&outside, RGN_AND);
        CRect area;
        area.IntersectRect(&box, &m_preview);
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush canvas(m_crCanvas);
        dc.SelectObject(&black);
        dc.SelectObject(&canvas);
        dc.Rectangle(&area);
        // Puts the former pen and brush back before the local ones are destroyed, as GDI objects
        // must not be deleted while selected.
        dc.RestoreDC(masked);
      }
    }
    // During a drag the handles stay off, so that what is painted matches what XorTracker(false)
    // will take away.
    box_tracker::Draw(&dc, m_clip, m_preview, !Dragging());
  }
  dc.RestoreDC(saved);
}
