/*
 * Puts together the page set and gives all five pages the same picture and block, whether they
 * were added or not. The pages hold plain pointers into the sheet, so their edits reach m_adjust
 * at once. A large picture is reduced into m_preview first, and OK goes through only when the
 * active page accepts its values.
 */
#include "app/sheets/picture/DibSheet.h"

#include "platform/base/runtime/GlobalMemory.h"

CDibSheet::CDibSheet(UINT captionId, int clipping, CWnd* parent, UINT selectPage)
    : CPSheet(captionId, parent, selectPage) {
  AddPages(clipping);
}

CDibSheet::CDibSheet(LPCTSTR caption, int clipping, CWnd* parent, UINT selectPage)
    : CPSheet(caption, parent, selectPage) {
  AddPages(clipping);
}

CDibSheet::~CDibSheet() = default;

void CDibSheet::AddPages(int clipping) {
  if (clipping) {
    AddPage(&m_transPage);
    AddPage(&m_kirinukiPage);
    AddPage(&m_brightPage);
  } else {
    AddPage(&m_stylePage);
    AddPage(&m_transPage);
    AddPage(&m_framePage);
    AddPage(&m_brightPage);
  }
}

CDIB* CDibSheet::PreparePreview() {
  if (m_pSource == nullptr) return nullptr;
  const int w = m_pSource->GetWidth();
  const int h = m_pSource->GetHeight();
  if (w <= kPreviewSide && h <= kPreviewSide) return m_pSource;
  // Half up, with integers: (2 x h x 256 + w) / (2 x w).
  const int width = w >= h ? kPreviewSide : static_cast<int>((2LL * w * kPreviewSide + h) / (2LL * h));
  // The longer side becomes 256 and the other follows: 1000 x 600 gives (307200 + 1000) / 2000 =
  // 154.
  const int height = w >= h ? static_cast<int>((2LL * h * kPreviewSide + w) / (2LL * w)) : kPreviewSide;
  m_preview.Free();
  if (HGLOBAL reduced = ResizeDibNearest(m_pSource->GetHandle(), width, height)) {
    // A result other than 0 means the handle was not taken over, so it is freed here.
    if (m_preview.Attach(reduced) != 0) GlobalFree(reduced);
  }
  return &m_preview;
}

BOOL CDibSheet::OnInitDialog() {
  // The pages need both pointers before the first of them is created.
  CDIB* picture = PreparePreview();
  const SIZE source = m_pSource != nullptr ? SIZE{m_pSource->GetWidth(), m_pSource->GetHeight()} : SIZE{0, 0};
  for (CDibPage* page : std::initializer_list<CDibPage*>{&m_stylePage, &m_transPage, &m_framePage, &m_brightPage,
                                                         &m_kirinukiPage}) {
    page->SetPicture(picture, source);
    page->SetAdjust(&m_adjust);
  }
  return CPSheet::OnInitDialog();
}

BOOL CDibSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDOK) {
    // The active page is checked first; the pages carry their values in the
    // block as the user works.
    CPropertyPage* page = GetActivePage();
    // Returning TRUE marks the command as handled, so the sheet stays open on the refusing page.
    if (page != nullptr && !page->OnKillActive()) return TRUE;
  }
  return CPSheet::OnCommand(wParam, lParam);
}
