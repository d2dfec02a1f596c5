#pragma once
// CFontColorPage: the " Text Color " page (dialog 662) of the text sheet. It
// fills the letters with one colour, or with a gradation from a start to an
// end colour in one of the eight preset patterns of its chooser. It holds
// the text fill (TEXTSTYLE bytes 48-151) and the fill's picture while the
// sheet is open; a picture fill stays one until the user changes something
// on the page.

#include "app/sheets/palette/FillColorChoice.h"
#include "app/sheets/text/FontSheetPage.h"
#include "app/text/disclabel/TextBlocks.h"

class CVwImageItem;

class CFontColorPage : public CFontSheetPage {
 public:
  explicit CFontColorPage(CFontSheet* sheet);
  ~CFontColorPage() override;

  // The page's portion of the sheet's records: the fill (its image slot
  // empty) and its picture, which the page owns.
  TEXTFILL m_fill;
  void SetImage(CVwImageItem* image);
  CVwImageItem* GetImage() const { return m_pImage; }

  // The check at OK: the controls into the members; it never refuses.
  BOOL Check();
  CFillColorChoice& Colors() { return m_colors; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void PaintPage(CDC* dc) override;

  void OnSetColor();
  void OnGradation();
  void OnStartColor();
  void OnEndColor();
  void OnLButtonDown(UINT flags, CPoint point);
  // The preset of a cell becomes the gradation, in gradation mode only;
  // false when nothing was chosen.
  bool ChoosePattern(int cell);

  DECLARE_MESSAGE_MAP()

 private:
  void Collect();
  void ShowMode();
  bool Gradation() const { return m_nFillMode == 1; }

  int m_nFillMode = 0;  // 0 one colour, 1 gradation
  CVwImageItem* m_pImage = nullptr;
  CFillColorChoice m_colors;
};
