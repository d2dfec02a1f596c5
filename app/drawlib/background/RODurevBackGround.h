#pragma once
// The background of one label: a rectangle part that the label's parts
// container holds apart from its ordinary parts and stores directly
// (without class name). It fills the label's frame with a solid colour, a
// hatch, a gradation or a picture; a picture is adjusted through its
// IMAGE_ADJUST block (brightness, contrast, gamma, whitening, blur, spot
// colour, mosaic, transparency, rotation), shown once or tiled, and drawn in
// bands when large; an optional frame is drawn along the label's edge, and
// jackets bleed beyond the edge by the expansion.
//
// Record after the rectangle part's: BG_FILL (112), IMAGE_ADJUST (104), the
// fill image item when the fill kind is 3, BG_FRAME (104), the frame image
// item when the frame kind is 3, DWORD add frame, WORD source page, WORD
// expansion (the last two only in documents above version 1024). Version
// 256 documents hold 64 ignored bytes and a picture item.

#include "app/drawlib/background/BackgroundBlocks.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/parts/VwRectParts.h"

class CBitmap;
class CDIB;
class CRgn;
class CVwImageItem;

using IMAGE_ADJUST = IMAGE_ATTR;

class CRODurevBackGround : public CVwRectParts {
  DECLARE_SERIAL(CRODurevBackGround)
 public:
  CRODurevBackGround();
  CRODurevBackGround(const CRODurevBackGround& src);
  ~CRODurevBackGround() override;

  void Serialize(CArchive& ar) override;
  CVwParts* Clone(int share) override;

  void ResetAttributes(BOOL all);
  void ReleaseImages(BOOL all);
  // The frame's two points become the rectangle's corners.
  void SetFrameRect(const DRECT* r);
  BOOL SetImageFile(LPCSTR path);
  // A null image only releases and resets (TRUE).
  BOOL SetImage(HGLOBAL hDib);
  BOOL LoadImageFile(LPCSTR path, int* resolution, int* colour);
  // The bleed margin in 0.1 mm: 0 for a disc label, else the expansion.
  int GetExpansion() const;
  void GetFillRecord(FIG_FILL& out, int flags) const;
  void GetFrameFillRecord(FIG_FILL& out, int flags) const;
  void RefreshAdjustedImage();

  // shape: the label's shape code (0 and 4 round, 7 rounded rectangle,
  // others rectangles); context: the caller's draw flags, or null.
  void DrawBackground(CDC* dc, const int* context, int shape);
  void DrawArea(CDC* dc, const int* context, const RECT* preview, int shape);
  void DrawPreview(CDC* dc, RECT rect, int shape);

  BG_FILL m_fill;
  IMAGE_ADJUST m_adjust;
  CVwImageItem* m_pFillImage = nullptr;
  BG_FRAME m_frame;
  CVwImageItem* m_pFrameImage = nullptr;
  DWORD m_bAddFrame = 0;
  WORD m_wSourcePage = 0xFFFF;
  WORD m_wExpansion = 20;
  IMAGE_ADJUST m_adjustUsed;
  CDIB* m_pAdjusted = nullptr;
  DWORD m_bDirectDraw = 0;

 private:
  BOOL TakeNewItem(CVwImageItem* item, BOOL loaded);
  // Fills `area` (logical units) through the figure drawing context, with
  // the print gamma on printers.
  void FillWith(CDC* dc, const FIG_FILL& fill, CVwImageItem* image, const DRECT& area, bool printing, DWORD flags);
  void DrawImageTiles(CDC* dc, const RECT& area, int tiles, bool printing, int mode);
  void DrawTiles(CDC* dc, const CDIB& picture, const IMAGE_ADJUST& adjust, const RECT& area, int tiles,
                 bool printing);
  bool BuildFrameRegion(CDC* dc, CRgn* ring, const DRECT& area, int width, int shape, bool preview);
  int m_nPreviewExpansion = -1;
};

// The picture of a bitmap selected into a memory context as a packed
// bitmap (depth after the context), or null when fewer lines come back.
HGLOBAL CreateDIBFromBitmap(CDC* dc, CBitmap* bitmap, int width, int lines);
