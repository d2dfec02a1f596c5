#pragma once
// CFontShadowPage: the " Shadow " page (dialog 666) of the text sheet. It
// switches the shadow on or off and sets its distance (1-100 % of the text
// height), its direction (through the "Shadow Position" dialog) and its
// fill: one colour or a gradation chosen as on the text colour page. It
// holds the shadow block (TEXTSTYLE bytes 152-263) and the shadow fill's
// picture while the sheet is open.

#include "app/sheets/palette/FillColorChoice.h"
#include "app/sheets/text/FontSheetPage.h"
#include "app/sheets/text/TextSheetBlocks.h"

class CVwImageItem;

class CFontShadowPage : public CFontSheetPage {
 public:
  static constexpr int kMinDistance = 1;
  static constexpr int kMaxDistance = 100;
  // The offsets a shadow gets when it is switched on without any.
  static constexpr SHORT kFirstOffset = 7;

  explicit CFontShadowPage(CFontSheet* sheet);
  ~CFontShadowPage() override;

  // The page's portion of the sheet's records: the shadow block (its fill's
  // image slot empty) and the fill's picture, which the page owns.
  TEXT_SHADOW_BLOCK m_shadow;
  void SetImage(CVwImageItem* image);
  CVwImageItem* GetImage() const { return m_pImage; }

  // The whole block, from the position dialog; the preview follows.
  void SetShadowData(const TEXT_SHADOW_BLOCK& block);
  // The check at OK: the controls into the members; it never refuses.
  BOOL Check();
  int Distance() const { return m_nDistance; }
  CFillColorChoice& Colors() { return m_colors; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void PaintPage(CDC* dc) override;
  void OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar) override;

  void OnAddShadow();
  void OnNoShadow();
  void OnSetColor();
  void OnGradation();
  void OnStartColor();
  void OnEndColor();
  void OnDistanceEdit();
  void OnShadowPosition();
  void OnLButtonDown(UINT flags, CPoint point);
  // The preset of a cell becomes the shadow's gradation, while the shadow
  // is on with a gradation only; false when nothing was chosen.
  bool ChoosePattern(int cell);

  DECLARE_MESSAGE_MAP()

 private:
  void Collect();
  void ShowMode();
  // Each offset that is not zero takes the distance, keeping its side; two
  // zero offsets first become 7 and 7.
  void OffsetsFollowDistance();
  bool ShadowOn() const { return m_nShadow == 0; }
  bool Gradation() const { return m_nFillMode == 1; }

  int m_nShadow = 1;    // 0 "Add Shadow", 1 "No Shadow"
  int m_nFillMode = 0;  // 0 one colour, 1 gradation
  int m_nDistance = 0;
  CVwImageItem* m_pImage = nullptr;
  CFillColorChoice m_colors;
};
