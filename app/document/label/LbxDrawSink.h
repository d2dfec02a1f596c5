#pragma once
// The event sink as the label document's drawing asks it: whether label
// outlines and fold guides are drawn, and whether a part's exact frame
// (rather than its bounding box) decides if it touches what is repainted.
// The editing view's sink derives from it; without a view (printing from a
// tool, thumbnails of a document that no view shows) a plain one answers as
// the view's would with its print options on.
//
// The base's off-screen flag is the thumbnail flag: set while a thumbnail
// of a face or sheet is rendered.

#include "app/drawlib/view/VwEventDefine.h"

class CLbxDrawSink : public CVwEventDefine {
 public:
  // TRUE on screen; on paper only for a jacket whose cut-off line is
  // printed.
  virtual BOOL WantsLabelFrame(CDC* dc);
  // On screen unless a thumbnail is rendered; on paper only a jacket's fold
  // line when it is printed.
  virtual BOOL WantsLabelGuides(CDC* dc);
  // TRUE when the part's drawn frame itself, not its bounding box, is
  // tested against the area being repainted.
  virtual BOOL WantsExactFrame(CVwParts* part);

  // The jacket print dialog's two options.
  int m_bPrintCutoffLine = 1;
  int m_bPrintFoldLine = 1;
};
