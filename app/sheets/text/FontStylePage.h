#pragma once
// CFontStylePage: the " Text Settings " page (dialog 667) of the text sheet:
// the face, the size (1-999 points), bold, italic and underline, the
// direction, the alignment, the character and line spacing (-50 to 50 %)
// and the auto-size flag, with the text's vertical-to-horizontal
// proportion and a way back to 1 : 1. It holds the font block (TEXTSTYLE
// bytes 0-43) and the whole TEXTFORMAT while the sheet is open.

#include "app/sheets/text/FontSheetPage.h"
#include "app/sheets/text/TextSheetBlocks.h"
#include "platform/framework/types/String.h"

// "Please set the font size between 1.0 and 999.0.", which refuses a size
// here and in the sub bar's size box.
CString FontSizeRangeMessage();
// A size in tenths of a point as the size boxes show it: whole points
// without, others with one decimal.
CString FontSizeText(int tenths);

class CFontStylePage : public CFontSheetPage {
 public:
  static constexpr double kMinSize = 1.0;
  static constexpr double kMaxSize = 999.0;
  static constexpr int kMinSpacing = -50;
  static constexpr int kMaxSpacing = 50;

  explicit CFontStylePage(CFontSheet* sheet);

  // The page's portion of the sheet's records.
  TEXT_FONT_BLOCK m_font;
  TEXTFORMAT m_format;

  // The controls into the records (first into the members unless they are
  // current): an out-of-range size, alignment or spacing is not taken.
  void CollectSettings(bool membersCurrent = false);
  // The check at OK and when the page is left: a size outside 1-999 points,
  // or a spacing box holding no whole integer ("-", or nothing), is refused
  // with a message while the page is shown.
  BOOL Check();
  // The size box only for text that is not distorted; "Underline" only for
  // straight text that is not arched either.
  void UpdateEnabling();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar) override;

  void OnFaceChange();
  void OnSizeSelect();
  void OnSizeEdit();
  void OnChange();
  void OnAutoSize();
  void OnCharSpacingEdit();
  void OnLineSpacingEdit();
  void OnReturnToEven();

  DECLARE_MESSAGE_MAP()

 private:
  void SpacingEdited(int editId, int sliderId, CString& member);
  void ShowProportion();

  CString m_strFace;
  CString m_strSize;
  BOOL m_bBold = FALSE;
  BOOL m_bItalic = FALSE;
  BOOL m_bUnderline = FALSE;
  BOOL m_bAutoSize = FALSE;
  int m_nDirection = 1;  // 0 vertical, 1 horizontal
  int m_nAlignment = 0;
  CString m_strCharSpacing;
  CString m_strLineSpacing;
};
