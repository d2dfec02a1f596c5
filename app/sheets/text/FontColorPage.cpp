/*
 * Edits the fill of the letters in m_fill while the text sheet is open. OnInitDialog loads the
 * colour buttons from that fill, and each button handler then writes the controls back through
 * Collect before it asks for a new preview. The handlers for the two modes load the buttons first,
 * so that Collect reads colours that suit the new mode.
 */
#include "app/sheets/text/FontColorPage.h"

#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "platform/ui/dialogs/DataExchange.h"

BEGIN_MESSAGE_MAP(CFontColorPage, CFontSheetPage)
  ON_BN_CLICKED(IDC_SET_COLOR, &CFontColorPage::OnSetColor)
  ON_BN_CLICKED(IDC_GRADATION, &CFontColorPage::OnGradation)
  ON_BN_CLICKED(IDC_START_COLOR, &CFontColorPage::OnStartColor)
  ON_BN_CLICKED(IDC_END_COLOR, &CFontColorPage::OnEndColor)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFontColorPage::CFontColorPage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_COLOR_PAGE, sheet) {}

CFontColorPage::~CFontColorPage() { ReleaseShared(m_pImage); }

// Takes over the caller's reference. Passing the picture already held releases nothing, since the
// page goes on using that same reference.
void CFontColorPage::SetImage(CVwImageItem* image) {
  if (image != m_pImage) ReleaseShared(m_pImage);
  m_pImage = image;
}

void CFontColorPage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SET_COLOR, m_nFillMode);
}

BOOL CFontColorPage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  m_colors.Attach(this, m_fill, [this](int cell) { return ChoosePattern(cell); });
  // Each kind other than a gradation selects the first button, a picture fill too; m_fill itself
  // is not changed here.
  m_nFillMode = m_fill.kind == TEXTFILL::kGradation ? 1 : 0;
  m_colors.ButtonsFromFill(m_fill, m_fill.kind);
  ShowMode();
  m_bInitialised = TRUE;
  UpdateData(FALSE);
  return TRUE;
}

BOOL CFontColorPage::OnSetActive() {
  ActivatePreview(true);
  return CFontSheetPage::OnSetActive();
}

BOOL CFontColorPage::OnKillActive() { return Check(); }

// Reads the radio buttons only and does not call Collect, so a fill the user never touched leaves
// the page as it came.
BOOL CFontColorPage::Check() {
  UpdateData(TRUE);
  return TRUE;
}

void CFontColorPage::ShowMode() { m_colors.ShowMode(this, Gradation(), true, IDS_TEXT_COLOR); }

void CFontColorPage::Collect() {
  // Gradation() looks at m_nFillMode, so the controls must be read before it is asked.
  UpdateData(TRUE);
  m_fill.hatch = 0;
  m_colors.Collect(&m_fill, Gradation());
}

void CFontColorPage::OnSetColor() {
  m_colors.ButtonsFromFill(m_fill, TEXTFILL::kSolid);
  Collect();
  ShowMode();
  InvalidatePreview();
}

void CFontColorPage::OnGradation() {
  m_colors.ButtonsFromFill(m_fill, TEXTFILL::kGradation);
  Collect();
  ShowMode();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

void CFontColorPage::OnStartColor() {
  if (!m_colors.PickColor(this, &m_colors.m_start)) return;
  Collect();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

void CFontColorPage::OnEndColor() {
  if (!m_colors.PickColor(this, &m_colors.m_end)) return;
  Collect();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

bool CFontColorPage::ChoosePattern(int cell) {
  // The mode is tested first, so outside gradation mode the chooser is not asked and m_fill stays
  // as it is.
  if (!Gradation() || !m_colors.m_chooser.Choose(cell, &m_fill)) return false;
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
  return true;
}

void CFontColorPage::OnLButtonDown(UINT flags, CPoint point) {
  m_colors.Click(point);
  CFontSheetPage::OnLButtonDown(flags, point);
}

void CFontColorPage::PaintPage(CDC* dc) {
  if (Gradation()) m_colors.DrawPatterns(dc, m_fill);
}
