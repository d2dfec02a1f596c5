#pragma once
// CPartProperties: what the editing view does for its Properties and
// line-and-fill commands. It chooses the attribute sheet by the class of
// the one selected part, fills the sheet and the position page from the
// part (X and Y are the left and top of the box the turned part occupies,
// width and height its unturned size, the rotation 360 minus its angle),
// runs the sheet and after OK writes back what was changed: a size change
// first, then the rotation, then the position, all after one undo snapshot
// taken through the event sink. A value the page shows rounded is kept as
// it was unless its box was changed, and an OK that changed nothing leaves
// the part and the document untouched, with no undo snapshot.
//
// The view owns one for its face: the document gives the default figure
// records and the modified flag, the container the selection, the event
// sink the snapping and clamping to the page and the undo snapshot.

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/types/String.h"
#include "platform/base/types/WinTypes.h"

class CLbxDoc;
class CPositionPage;
class CVwEventDefine;
class CVwParts;
class CVwPartsContainer;
class CWnd;

class CPartProperties {
 public:
  CPartProperties(CLbxDoc* doc, CVwPartsContainer* container, CVwEventDefine* events, CWnd* parent = nullptr);

  // Properties: one selected, unlocked part opens its sheet; anything else
  // does nothing. Answers whether the part was changed.
  BOOL OnProperties();
  // The sheet of the part's class: pictures, metafiles, disc-label texts,
  // lines, polygons, Bezier curves and figures have one; other parts open
  // nothing.
  BOOL ShowPartProperties(CVwParts* part);
  BOOL EditPictureProperties(CVwParts* part, CPositionPage& page);
  BOOL EditMetafileProperties(CVwParts* part, CPositionPage& page);
  BOOL EditFigureProperties(CVwParts* part, CPositionPage& page);
  // The text sheet: the text lays itself out anew after OK (turned for a
  // new direction, fitted to its text, or laid round the disc), then takes
  // the rotation and the position.
  BOOL EditTextProperties(CVwParts* part, CPositionPage& page);
  // Moves the part so that its box (`box`, or the box of the turned part
  // when null) starts at x, y (tenths of a millimetre); the offset is
  // clamped to the page. Nothing happens when the box starts there already.
  void ApplyPartPosition(CVwParts* part, double x, double y, const DRECT* box = nullptr);
  // Line and fill over the selected figure parts, or, with none selected,
  // over the document's defaults for new figures. Answers whether the
  // document was changed.
  BOOL OnLineAndFill();
  // The part the current drawing tool holds to make its next figure from,
  // which takes new defaults too.
  void SetToolPart(CVwParts* part) { m_pToolPart = part; }

  // The geometry the position page shows: the frame F of the part's own
  // points, its centre, the part's angle (0 for a line), F's corners turned
  // by the angle about the centre, and their bounding box R.
  struct Geometry {
    DRECT frame;
    DPOINT centre;
    double angle;
    DPOINT turned[4];
    DRECT box;
  };
  static Geometry Measure(CVwParts* part, bool unturned = false);
  // A text of the page as whole tenths, truncated toward zero.
  static int Tenths(const CString& text);

 private:
  // The part's bottom-right handle moves so that the frame takes the new
  // size (tenths) with its left and top where they were, the frame turned
  // by `angle` about the old centre; the new corner is kept on the page.
  void ResizeFrame(CVwParts* part, const Geometry& g, double angle, double width, double height);
  // The page's rotation in tenths set as the part's angle.
  static void ApplyRotation(CVwParts* part, const CString& rotationText);
  void Finish(CVwParts* part);

  CLbxDoc* m_pDoc;
  CVwPartsContainer* m_pContainer;
  CVwEventDefine* m_pEvents;
  CWnd* m_pParent;
  CVwParts* m_pToolPart = nullptr;
};
