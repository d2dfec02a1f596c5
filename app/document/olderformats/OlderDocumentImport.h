#pragma once
// The import of the older product's chunked documents: faces made from the
// embedded paper description, their labels filled with rectangles,
// ellipses, lines, pictures, texts and backgrounds, converting units,
// coordinates (from the label's top-left corner with y upwards to the
// label's centre with y downwards), colours, gradations and text
// attributes on the way. The chunk layouts are in OlderChunkReader.h.

#include <string>

#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/olderformats/OlderChunkReader.h"
#include "app/drawlib/geometry/Geometry.h"

class CArchive;
class CLbxApp;
class CRodurevTextParts;
struct TEXTFILL;
class CLbxDoc;
class CRODurevBackGround;
class CVwParts;
class CVwPartsContainer;
class CVwRectParts;
struct FIG_GRAD;
struct IMAGE_ATTR;

class COlderDocumentImport {
 public:
  COlderDocumentImport(CLbxDoc& doc, CArchive& ar);

  // Reads the whole file into new faces of the application and loads the
  // first into the document. Raises the archive exceptions of a damaged
  // file and the invalid-argument exception for a surface, label or face
  // that does not exist.
  void Run();

  // Rotation of a frame record in thousandths of a degree as a part's angle.
  static double AngleOf(LONG rotation);
  // The centre of a text's arc through its two points a and b (label
  // coordinates) and the frame's first point's x; (0, 0) when a and b lie
  // on one horizontal.
  static DPOINT ArcCentre(const DPOINT& a, const DPOINT& b, double firstX);

 private:
  void ReadChunk(DWORD tag, DWORD length);
  void ReadPaper(DWORD length);
  void ChooseSurface(LONG value);
  void BeginLabel();
  void ReadFigure(bool oval);
  void ReadLine();
  void ReadPicture();
  void ReadText();
  void ReadBackground();
  void AddPart(CVwParts* part);
  // The label being filled; label chunks before any surface are invalid.
  CVwPartsContainer* CurrentLabel();
  // Disc labels of the working form placed again for the current diameters.
  void PlaceDiscLabels();
  // A disc larger than any sheet can be is damage: the file is refused.
  void RequireSheetLengths() const;

  DPOINT Convert(LONG x, LONG y) const;
  // The frame record as a rectangle part's two points and its angle.
  void ApplyFrame(CVwRectParts* part, const OlderFrame& frame) const;
  // A pen or frame colour: the colour, none (-1) or the fallback for a
  // gradation, a picture or another type.
  COLORREF ColourOrNone(COLORREF fallback);
  void ReadGradationInto(FIG_GRAD* gradation);
  void ApplyCutOut(IMAGE_ATTR* adjust, const OlderCutOut& cut, int pictureWidth, int pictureHeight,
                   bool background) ;
  void ReadTransparentColours(IMAGE_ATTR* adjust);
  // A 32-bit count and that many big-endian UTF-16 units, in the ANSI code
  // page.
  CString ReadUnits();
  // A text fill: a colour, a gradation, or a picture that becomes the
  // stand-in colour.
  void ReadTextFill(TEXTFILL* fill, COLORREF pictureStandIn);
  // Vertical text: the frame turned by 90 degrees about its centre, the arc
  // centre with it.
  void TurnTextFrame(CRodurevTextParts* text);

  CLbxDoc& m_doc;
  CLbxApp& m_app;
  COlderChunkReader m_reader;
  FORMDATA m_form;
  int m_paperFlag = 1;
  bool m_turned = false;
  bool m_unit360 = false;
  double m_labelWidth = 0.0;
  double m_labelHeight = 0.0;
  int m_labelShape = 5;
  WORD m_blurOn = 0;
  WORD m_innerBlur = 0;
  WORD m_outerBlur = 0;
  CVwPartsContainer* m_label = nullptr;
  int m_facesMade = 0;
};
