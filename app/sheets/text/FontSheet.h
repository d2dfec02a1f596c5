#pragma once
// CFontSheet: the modal "Text Settings" sheet that edits one disc-label text
// part: its text, font and settings, colour, shadow, border and distortion,
// on six pages that all show one live preview of the text, built from the
// current values of every page.
//
// The records travel as copies. The caller fills the exchange fields (most
// simply with LoadFromPart), runs the sheet, and after OK writes them back
// (StoreIntoPart); after any other result it writes nothing. While the
// sheet is open each portion of the records lives in one page; the sheet
// hands the portions out when its window is made and gathers them from
// every page, shown or not, when a command arrives, so a page the user
// never opened gives back exactly what it was given. At OK each page that
// was shown checks its values first (text, settings, shadow, colour,
// border, distortion); the first that refuses keeps the sheet open and the
// exchange fields as they were.

#include "app/sheets/text/FontColorPage.h"
#include "app/sheets/text/FontHenkeiPage.h"
#include "app/sheets/text/FontInputPage.h"
#include "app/sheets/text/FontOutlinePage.h"
#include "app/sheets/text/FontShadowPage.h"
#include "app/sheets/text/FontStylePage.h"
#include "app/sheets/shared/PSheet.h"
#include "app/text/widetext/CDWTextParts.h"

class CVwImageItem;

class CFontSheet : public CPSheet {
 public:
  static constexpr int kTextUnits = CCDWTextParts::kMaxUnits + 1;

  explicit CFontSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CFontSheet() override;
  CFontSheet(const CFontSheet&) = delete;
  CFontSheet& operator=(const CFontSheet&) = delete;

  // The exchange fields. The sheet owns editData until StoreIntoPart gives
  // it to the part, and owns the two pictures (count 1) throughout.
  WCHAR text[kTextUnits] = {};
  HGLOBAL editData = nullptr;
  TEXTSTYLE textStyle;
  CVwImageItem* fillImage = nullptr;
  CVwImageItem* shadowImage = nullptr;
  TEXTLAYOUT textLayout;
  TEXTFORMAT textFormat;
  DWORD autoArch = 0;

  // The caller's side. LoadFromPart copies the part's records in: the
  // text, a copy of its RTF block, its style (the pictures of a picture
  // fill and shadow cloned apart), layout, format and auto-arch flag.
  void LoadFromPart(const CCDWTextParts& part);
  // After OK: the records into the part (the part takes editData), the
  // part marked for a new layout, then its empty-text and multi-line
  // states brought up to date. What depends on the view (turning the frame
  // for a new direction, fitting it, placing it) is the caller's.
  void StoreIntoPart(CCDWTextParts* part);
  // Whether the records still are the part's own: its text, style, layout,
  // format and auto-arch flag to the last byte. The rich text is not
  // compared: it follows the text, which the box shows as it was given.
  bool Holds(const CCDWTextParts& part) const;

  // The preview state the pages share.
  DWORD autoArchAtStart = 0;
  int* caretFlag = nullptr;
  BOOL showActualSize = FALSE;
  DPOINT previewExtent{0, 0};
  DPOINT previewScroll{0, 0};
  CCDWTextParts previewPart;

  // The preview, for the pages' paint handlers: the part built from every
  // page (arc text shown straight) and drawn into the box.
  void PaintPreview(CDC* dc, const CRect& box, int horizontal, int vertical, BOOL actualSize);
  void DrawPreviewPart(CDC* dc, const CRect& box);
  // The size box (1700) and the horizontal (1698) and vertical (1699) bars
  // inside the page's preview frame; answers the rest of it, the box the
  // preview is drawn in.
  CRect CreatePreviewBars(CWnd* page, CWnd* frame, CScrollBar* sizeBox, CScrollBar* horizontal,
                          CScrollBar* vertical);
  // Enables the bars for 100 % mode (the flag given, else showActualSize)
  // and gives them half the measured text to either side.
  void SyncPreviewBars(CScrollBar* horizontal, CScrollBar* vertical, const BOOL* enabled = nullptr);
  // Moves a preview bar (0.1 mm: 5 mm a line, 10 mm a page); TRUE when it
  // moved.
  BOOL ScrollPreview(UINT code, int thumb, CScrollBar* bar);
  // The distortion page's block, as the page holds it now.
  TEXT_DISTORTION_BLOCK GetDistortionBlock() const;

  CFontInputPage& InputPage() { return m_inputPage; }
  CFontStylePage& StylePage() { return m_stylePage; }
  CFontColorPage& ColorPage() { return m_colorPage; }
  CFontShadowPage& ShadowPage() { return m_shadowPage; }
  CFontOutlinePage& OutlinePage() { return m_outlinePage; }
  CFontHenkeiPage& DistortionPage() { return m_henkeiPage; }
  const CFontHenkeiPage& DistortionPage() const { return m_henkeiPage; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void HandOut();
  // FALSE when a page that was shown refuses its values.
  BOOL CheckPages();
  void Gather();

  CFontInputPage m_inputPage;
  CFontStylePage m_stylePage;
  CFontColorPage m_colorPage;
  CFontShadowPage m_shadowPage;
  CFontOutlinePage m_outlinePage;
  CFontHenkeiPage m_henkeiPage;
};
