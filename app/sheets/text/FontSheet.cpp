/*
 * Carries the records of a text part into the pages of a modal sheet and back, and draws the
 * preview those pages show. LoadFromPart fills the exchange fields, OnInitDialog hands them out
 * before a page window exists, OnCommand gathers them again and StoreIntoPart writes them to the
 * part. Pictures travel beside the style, cloned as they pass between sheet and pages, so that
 * each holder releases its own. For the preview, PaintPreview lays the pages' current values over
 * copies of the records and DrawPreviewPart draws the result; it leaves the measured size in
 * previewExtent, from which SyncPreviewBars takes the scroll ranges.
 */
#include "app/sheets/text/FontSheet.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/window/PropSheet.h"

namespace {

constexpr double kLineStep = 50;   // 5 mm
constexpr double kPageStep = 100;  // 10 mm
// Pixels left free round the text when it is fitted to the box.
constexpr int kPreviewMargin = 50;
// One logical unit of the preview is 0.1 mm, and 25.4 mm make an inch.
constexpr double kUnitsPerInch = 254;

// A counted copy of a picture, or none.
CVwImageItem* ClonePicture(const CVwImageItem* image) {
  if (image == nullptr) return nullptr;
  CVwImageItem* copy = image->Clone();
  // Set by hand, so the copy starts with one owner whatever count Clone left it; that owner gives
  // it up with ReleaseShared.
  if (copy != nullptr) copy->m_nRefCount = 1;
  return copy;
}

// Two records alike to the last byte of their stored form.
template <class Record>
bool SameBytes(const Record& a, const Record& b) {
  // Both buffers start at zero, so bytes that Write leaves alone compare equal, and padding inside
  // the structs does not count.
  std::array<BYTE, Record::kSize> x{};
  std::array<BYTE, Record::kSize> y{};
  a.Write(x.data());
  b.Write(y.data());
  return x == y;
}

}  // namespace

CFontSheet::CFontSheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPSheet(captionId, parent, selectPage),
      m_inputPage(this),
      m_stylePage(this),
      m_colorPage(this),
      m_shadowPage(this),
      m_outlinePage(this),
      m_henkeiPage(this) {
  AddPage(&m_inputPage);
  AddPage(&m_stylePage);
  AddPage(&m_colorPage);
  AddPage(&m_shadowPage);
  AddPage(&m_outlinePage);
  AddPage(&m_henkeiPage);
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  // Other pages reach the text page's caret flag through this pointer. It stays good as long as
  // the sheet does, since the page is a member of it.
  caretFlag = &m_inputPage.m_nCaretToEnd;
}

CFontSheet::~CFontSheet() {
  ReleaseShared(fillImage);
  ReleaseShared(shadowImage);
  // Still set when StoreIntoPart was not called, as after a cancel.
  if (editData != nullptr) GlobalFree(editData);
}

void CFontSheet::LoadFromPart(const CCDWTextParts& part) {
  // Copies the whole buffer, beyond the terminator too, so the part's buffer must hold kTextUnits
  // units.
  std::copy_n(part.GetWideText(), kTextUnits, text);
  text[kTextUnits - 1] = 0;
  if (editData != nullptr) GlobalFree(editData);
  editData = part.CopyEditData(nullptr);
  textStyle = part.GetTextStyle();
  ReleaseShared(fillImage);
  ReleaseShared(shadowImage);
  if (textStyle.fill.kind == TEXTFILL::kImage) fillImage = ClonePicture(textStyle.fill.image);
  if (textStyle.shadowFill.kind == TEXTFILL::kImage) shadowImage = ClonePicture(textStyle.shadowFill.image);
  // The sheet's copy of the style holds no pictures: they travel apart.
  textStyle.fill.image = nullptr;
  textStyle.shadowFill.image = nullptr;
  textLayout = part.Layout();
  textFormat = part.Format();
  autoArch = part.IsDiscCentred() ? 1 : 0;
}

void CFontSheet::StoreIntoPart(CCDWTextParts* part) {
  part->SetWideText(WStringView(text, std::find(text, text + kTextUnits - 1, WCHAR{0}) - text));
  part->SetEditData(editData);
  // The part owns the block now; clearing the pointer keeps the destructor from freeing it.
  editData = nullptr;
  part->ClearNewPartFlag();
  TEXTSTYLE style = textStyle;
  // The pictures rejoin the style in a local copy, so the slots in textStyle stay empty.
  style.fill.image = style.fill.kind == TEXTFILL::kImage ? fillImage : nullptr;
  style.shadowFill.image = style.shadowFill.kind == TEXTFILL::kImage ? shadowImage : nullptr;
  part->SetTextStyle(style);
  part->Layout() = textLayout;
  part->Format() = textFormat;
  part->SetDiscCentred(autoArch != 0);
  part->IsEmptyText();
  part->CheckMultiLine();
}

bool CFontSheet::Holds(const CCDWTextParts& part) const {
  const WCHAR* own = part.GetWideText();
  const auto length = std::find(text, text + kTextUnits - 1, WCHAR{0}) - text;
  // One unit more than the length takes in the terminator: without it "AB" would match a part that
  // holds "ABC".
  if (!std::equal(text, text + length + 1, own)) return false;
  // The sheet's style carries no pictures; a picture fill or shadow stays
  // the part's, since no page chooses another.
  TEXTSTYLE style = part.GetTextStyle();
  style.fill.image = nullptr;
  style.shadowFill.image = nullptr;
  return SameBytes(textStyle, style) && SameBytes(textLayout, part.Layout()) && SameBytes(textFormat, part.Format()) &&
         autoArch == (part.IsDiscCentred() ? 1u : 0u);
}

void CFontSheet::HandOut() {
  m_inputPage.SetText(text);
  // The page gets a block of its own, so Gather can free the sheet's editData without touching the
  // page's.
  m_inputPage.SetEditData(previewPart.CopyEditData(editData));
  m_inputPage.m_bAutoArch = autoArch != 0;
  m_stylePage.m_font = TEXT_FONT_BLOCK::From(textStyle);
  m_stylePage.m_format = textFormat;
  m_colorPage.m_fill = textStyle.fill;
  m_shadowPage.m_shadow = TEXT_SHADOW_BLOCK::From(textStyle);
  m_outlinePage.m_border = TEXT_BORDER_WORDS::From(textStyle);
  m_henkeiPage.m_block = TEXT_DISTORTION_BLOCK::From(textLayout);
  // The pages keep their pictures as items of their own.
  m_colorPage.SetImage(textStyle.fill.kind == TEXTFILL::kImage ? ClonePicture(fillImage) : nullptr);
  m_shadowPage.SetImage(textStyle.shadowFill.kind == TEXTFILL::kImage ? ClonePicture(shadowImage) : nullptr);
  // The clones above must exist first. From here until OK the pages alone hold the pictures, and
  // after a cancel the sheet's two stay empty.
  ReleaseShared(fillImage);
  ReleaseShared(shadowImage);
  // LoadFromPart has already emptied these slots; this covers a textStyle the caller filled in by
  // hand.
  m_colorPage.m_fill.image = nullptr;
  m_shadowPage.m_shadow.fill.image = nullptr;
}

BOOL CFontSheet::OnInitDialog() {
  // Both steps come before the base call, which brings up the first page: the style page, for one,
  // fills its controls from the members set here and reads autoArchAtStart when it is activated.
  HandOut();
  autoArchAtStart = autoArch;
  const BOOL result = CPSheet::OnInitDialog();
  if (CWnd* help = GetDlgItem(IDHELP)) help->EnableWindow(TRUE);
  CenterWindow();
  return result;
}

// A page never shown has no controls to read and is passed over. The style page's Check also
// answers TRUE while hidden, because leaving that page has already run it through OnKillActive.
// Shadow is asked before colour, unlike the order of the tabs.
BOOL CFontSheet::CheckPages() {
  if (m_inputPage.IsInitialised() && !m_inputPage.ValidateText()) return FALSE;
  if (m_stylePage.IsInitialised() && !m_stylePage.Check()) return FALSE;
  if (m_shadowPage.IsInitialised() && !m_shadowPage.Check()) return FALSE;
  if (m_colorPage.IsInitialised() && !m_colorPage.Check()) return FALSE;
  if (m_outlinePage.IsInitialised() && !m_outlinePage.Check()) return FALSE;
  if (m_henkeiPage.IsInitialised() && !m_henkeiPage.Check()) return FALSE;
  return TRUE;
}

void CFontSheet::Gather() {
  std::copy_n(m_inputPage.GetText(), kTextUnits, text);
  if (editData != nullptr) GlobalFree(editData);
  editData = previewPart.CopyEditData(m_inputPage.GetEditData());
  autoArch = m_inputPage.m_bAutoArch ? 1 : 0;
  m_stylePage.m_font.Into(&textStyle);
  textFormat = m_stylePage.m_format;
  // OnCommand fetches the pictures apart, and only on OK.
  textStyle.fill = m_colorPage.m_fill;
  m_shadowPage.m_shadow.Into(&textStyle);
  m_outlinePage.m_border.Into(&textStyle);
  m_henkeiPage.m_block.Into(&textLayout);
}

BOOL CFontSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const bool ok = LOWORD(wParam) == IDOK;
  // TRUE marks the command as handled, so the base does not see this OK. Any other command, Cancel
  // included, gathers without a check.
  if (ok && !CheckPages()) return TRUE;
  Gather();
  // Switching "Auto Arch" off makes an arched text straight again, unless
  // it is distorted.
  if (textLayout.mode != TEXTLAYOUT::kEnvelope && autoArch == 0 && autoArchAtStart != 0) {
    textLayout.mode = TEXTLAYOUT::kStraight;
  }
  if (ok) {
    ReleaseShared(fillImage);
    ReleaseShared(shadowImage);
    if (textStyle.fill.kind == TEXTFILL::kImage) fillImage = ClonePicture(m_colorPage.GetImage());
    if (textStyle.shadowFill.kind == TEXTFILL::kImage) shadowImage = ClonePicture(m_shadowPage.GetImage());
  }
  // Comes last, since the base may close the sheet on this command.
  return CPSheet::OnCommand(wParam, lParam);
}

TEXT_DISTORTION_BLOCK CFontSheet::GetDistortionBlock() const { return m_henkeiPage.m_block; }

// Works from the pages' members, because the exchange fields are not updated while the user edits;
// those supply what the pages do not overwrite. The local copies keep a repaint from changing
// textStyle or textLayout.
void CFontSheet::PaintPreview(CDC* dc, const CRect& box, int horizontal, int vertical, BOOL actualSize) {
  previewPart.SetWideText(m_inputPage.GetText());
  previewPart.ClearNewPartFlag();
  TEXTSTYLE style = textStyle;
  m_stylePage.m_font.Into(&style);
  style.fill = m_colorPage.m_fill;
  m_shadowPage.m_shadow.Into(&style);
  m_outlinePage.m_border.Into(&style);
  style.fill.image = style.fill.kind == TEXTFILL::kImage ? m_colorPage.GetImage() : nullptr;
  // A shadow that is off may still have a picture as its fill kind, so shadowOn is asked too.
  style.shadowFill.image = style.shadowOn != 0 && style.shadowFill.kind == TEXTFILL::kImage ? m_shadowPage.GetImage()
                                                                                           : nullptr;
  // The part takes pictures of its own and lets its old ones go.
  previewPart.SetTextStyle(style);
  TEXTLAYOUT layout = textLayout;
  m_henkeiPage.m_block.Into(&layout);
  // Arc text is shown straight.
  if (layout.mode == TEXTLAYOUT::kArc) layout.mode = TEXTLAYOUT::kStraight;
  previewPart.Layout() = layout;
  previewPart.Format() = m_stylePage.m_format;
  showActualSize = actualSize;
  previewScroll = DPOINT{static_cast<double>(horizontal), static_cast<double>(vertical)};
  DrawPreviewPart(dc, box);
}

void CFontSheet::DrawPreviewPart(CDC* dc, const CRect& box) {
  const int saved = dc->SaveDC();
  dc->FillSolidRect(&box, RGB(255, 255, 255));
  // Without text there is nothing to measure, and the fit below divides by the extent.
  if (previewPart.GetWideLength() == 0) {
    dc->RestoreDC(saved);
    return;
  }
  CRect inner = box;
  inner.DeflateRect(2, 2);
  dc->IntersectClipRect(&inner);
  const DPOINT extent = previewPart.GetTextExtent(dc, TRUE);
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  double scale = 1;
  if (!showActualSize) {
    // The smaller ratio wins, so the text fits both ways; short text is enlarged. With 250 pixels
    // of inner width at 96 dpi, 200 remain, which is about 529 units; text 1000 units wide gets a
    // scale of 0.53.
    scale = std::min((inner.Width() - kPreviewMargin) * kUnitsPerInch / dpiX / extent.x,
                     (inner.Height() - kPreviewMargin) * kUnitsPerInch / dpiY / extent.y);
    // A box too small for the margin still shows the text, tiny.
    scale = std::max(scale, 0.01);
  }
  // This mode has to be set first, since the fixed mapping modes ignore the extents. Then 254
  // units cover dpi times scale pixels: at 96 dpi and scale 0.5, an inch of text takes 48.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(static_cast<int>(kUnitsPerInch), static_cast<int>(kUnitsPerInch));
  dc->SetWindowOrg(0, 0);
  dc->SetViewportExt(std::max(RoundHalfAway(dpiX * scale), 1), std::max(RoundHalfAway(dpiY * scale), 1));
  // Logical (0, 0) is the middle of the box, so scroll position 0 shows the text centred.
  dc->SetViewportOrg((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2);
  previewExtent = extent;
  // Measured again under the mapping now set. This size makes the frame, while the first serves
  // the fit and the scroll ranges.
  const DPOINT size = previewPart.GetTextExtent(dc, FALSE);
  DRECT frame{-size.x / 2, -size.y / 2, 0, 0};
  // Text 2000 units wide scrolled to 300 runs from -1300 to 700; at the end of the range, 1000,
  // its right edge reaches the middle of the box.
  if (showActualSize) {
    frame.left -= previewScroll.x;
    frame.top -= previewScroll.y;
  }
  frame.right = frame.left + size.x;
  frame.bottom = frame.top + size.y;
  previewPart.SetFrameDRect(&frame);
  previewPart.UpdateTransformedPoints();
  previewPart.Draw(dc, nullptr);
  dc->RestoreDC(saved);
}

CRect CFontSheet::CreatePreviewBars(CWnd* page, CWnd* frame, CScrollBar* sizeBox, CScrollBar* horizontal,
                                    CScrollBar* vertical) {
  CRect r;
  frame->GetWindowRect(&r);
  page->ScreenToClient(&r);
  r.DeflateRect(2, 2);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  sizeBox->Create(WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                  CRect(r.right - barWidth, r.bottom - barHeight, r.right, r.bottom), page, IDC_PREVIEW_SIZE_BOX);
  // The bars lie just outside the rectangle that is answered: an inner frame of 200 by 100 with
  // bars of 17 leaves 183 by 83.
  r.right -= barWidth;
  r.bottom -= barHeight;
  horizontal->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, CRect(r.left, r.bottom, r.right, r.bottom + barHeight),
                     page, IDC_PREVIEW_HBAR);
  vertical->Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, CRect(r.right, r.top, r.right + barWidth, r.bottom),
                   page, IDC_PREVIEW_VBAR);
  return r;
}

void CFontSheet::SyncPreviewBars(CScrollBar* horizontal, CScrollBar* vertical, const BOOL* enabled) {
  if (horizontal == nullptr || vertical == nullptr || horizontal->m_hWnd == nullptr || vertical->m_hWnd == nullptr) {
    return;
  }
  // A page passes its own flag when the check box has just changed, because showActualSize follows
  // only at the next PaintPreview.
  const BOOL on = enabled != nullptr ? *enabled : showActualSize;
  const struct {
    CScrollBar* bar;
    double half;
    double position;
  } bars[] = {{horizontal, previewExtent.x / 2, previewScroll.x}, {vertical, previewExtent.y / 2, previewScroll.y}};
  for (const auto& b : bars) {
    // This runs at every paint, so a bar is touched only where it differs. The range is set before
    // the position, which Windows holds within the range in force.
    if ((b.bar->IsWindowEnabled() != FALSE) != (on != FALSE)) b.bar->EnableWindow(on);
    if (!on) continue;
    const int half = RoundHalfAway(b.half);
    int low = 0, high = 0;
    b.bar->GetScrollRange(&low, &high);
    if (low != -half || high != half) b.bar->SetScrollRange(-half, half);
    const int position = RoundHalfAway(b.position);
    if (b.bar->GetScrollPos() != position) b.bar->SetScrollPos(position);
  }
}

BOOL CFontSheet::ScrollPreview(UINT code, int thumb, CScrollBar* bar) {
  const int old = bar->GetScrollPos();
  int low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  double position = old;
  switch (code) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= kPageStep; break;
    case SB_PAGEDOWN: position += kPageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumb; break;
    case SB_TOP: position = low; break;
    case SB_BOTTOM: position = high; break;
    default: return FALSE;
  }
  // From 980 in a range of -1000 to 1000, a line down stops at 1000; another answers FALSE and
  // spares a repaint. previewScroll is not set here: the next paint reads it from the bar.
  const int moved = std::clamp(static_cast<int>(position), low, high);
  if (moved == old) return FALSE;
  bar->SetScrollPos(moved);
  return TRUE;
}
