#pragma once
// CDibSheet: the picture adjustment sheet. It edits one IMAGE_ADJUST block
// (frame, transparent colours, cut-out or clipping box, rotation and the
// colour adjustments) of a picture part or of a face background's picture,
// on its own copy: the caller fills m_adjust and the source picture before
// the sheet runs and takes m_adjust back after OK. Every page previews a
// copy of the picture reduced to 256 pixels.
//
// Page sets: for picture parts Frame, Transparency, Scooping and Image
// Adjustment; with the clipping flag (a background's picture)
// Transparency, Clipping and Image Adjustment. More pages may be added
// after those (the Properties command adds the position page).

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/sheets/picture/DibBright.h"
#include "app/sheets/picture/DibFrame.h"
#include "app/sheets/picture/DibKirinuki.h"
#include "app/sheets/picture/DibStyle.h"
#include "app/sheets/picture/DibTrans.h"
#include "app/sheets/shared/PSheet.h"

class CDibSheet : public CPSheet {
 public:
  // Pictures larger than this many pixels on a side are previewed reduced.
  static constexpr int kPreviewSide = 256;

  CDibSheet(UINT captionId, int clipping, CWnd* parent = nullptr, UINT selectPage = 0);
  CDibSheet(LPCTSTR caption, int clipping, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CDibSheet() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CDibStyle m_stylePage;
  CDibTrans m_transPage;
  CDibFrame m_framePage;
  CDibBright m_brightPage;
  CDibKirinuki m_kirinukiPage;
  // The block every page edits.
  IMAGE_ATTR m_adjust;
  // The picture (not owned), set by the caller.
  CDIB* m_pSource = nullptr;
  // The reduced copy of a large picture.
  CDIB m_preview;

  // The picture the pages preview: the source itself up to 256 pixels,
  // else the reduced copy (empty when reducing failed).
  CDIB* PreparePreview();

 private:
  void AddPages(int clipping);
};
