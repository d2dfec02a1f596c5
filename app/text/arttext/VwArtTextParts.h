#pragma once
// The decorated one-line text of a label face: a text in one font set
// along a preset path (CTypeAlign) or bent into an envelope (CHenkei),
// stroked, filled with a colour, a hatch or a gradation, and optionally
// extruded in 3D. Its frame is the box of the laid-out text: resizing it
// stretches the path or the envelope and can scale the font. Art text
// comes only from stored documents; afterwards it is drawn, moved, turned,
// mirrored, resized, copied and stored like any part, and its face, size,
// bold and italic and fill colour change through the selection's
// attributes (measured on the view's context, CVwContextAttributes).
//
// The part keeps a master style and both engines; the deformed flag picks
// the active one, the only one kept up to date and stored. The work is
// split: data, record, attributes and drawing (VwArtTextParts.cpp), frame
// edits (VwArtTextPartsEdit.cpp).
//
// Record after the rectangle part's: BYTE deformed, double scale, then the
// envelope engine's record when deformed, else the path engine's.

#include "app/drawlib/container/VwContextAttributes.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/text/arttext/ArtTextStyle.h"
#include "app/text/arttext/Henkei.h"
#include "app/text/arttext/TypeAlign.h"

class CVwArtTextParts : public CVwRectParts, public CVwContextAttributes {
  DECLARE_SERIAL(CVwArtTextParts)
 public:
  // The key flag of Shift in a handle drag.
  static constexpr UINT kShiftKey = 4;

  CVwArtTextParts();
  CVwArtTextParts(const CVwArtTextParts& src);
  ~CVwArtTextParts() override;

  void Serialize(CArchive& ar) override;
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void RestoreStandardRatio() override;
  // The frame takes the active engine's last shown size; no new layout.
  void FitToContent(const DPOINT* limit) override;
  void MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT pressPoint) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void GetFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int share) override;
  // 1 face (appended to a string list), 2 size (double), 3 bold and
  // italic (four ints), 4 fill colour.
  int GetAttribute(int id, void* out, int extra) override;
  // Only id 1: the document's face replacements (a CPtrList of
  // FONT_SUBSTITUTE); the frame is not touched.
  int SetAttribute(int id, INT_PTR value, int extra) override;
  // SetTextAttribute: 1 a face name, 2 a size, 3 bold and italic (value
  // points at four ints, extra holds the mask bits 1 bold, 2 italic), 4 a
  // fill colour. Face, size and style measure again on the context and fit
  // the frame to the relaid text.
  int SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) override;

  BOOL IsDeformed() const { return m_bDeformed != 0; }
  double GetScale() const { return m_dScale; }
  const ARTTEXTSTYLE& GetStyle() const { return m_style; }
  CTypeAlign& PathEngine() { return m_path; }
  CHenkei& EnvelopeEngine() { return m_envelope; }
  UINT GetDragKeyFlags() const { return m_nDragKeys; }
  // Sets the part up from a style (as a loaded part would be): the engine
  // of the deformed flag is set up from scratch with the style measured on
  // the context, and the frame at (left, top) takes its shown size.
  void Create(CDC* dc, const ARTTEXTSTYLE& style, BOOL deformed, double scale, double left, double top);

  // The active engine's shown size.
  DPOINT ShownSize() const;
  // The smallest content box: 50 by 50 for an envelope; otherwise 1.5 times
  // the largest advance by 1.5 times the font height of the style measured
  // on the context.
  DPOINT ContentMinimum(CDC* dc, const ARTTEXTSTYLE& style) const;

 private:
  void CopyStyleToEngine();
  // Measures the master style, hands it to the active engine (relaid, its
  // preset kept) and sizes the frame to the engine.
  void Relay(CDC* dc);
  void SetFrameSize(DPOINT size);
  // Fits the active engine to the resize factors of the frame.
  void FitEngine(CDC* dc, double sx, double sy);
  DRECT MinimumFrame(CVwEventDefine* sink, int handle, const DRECT& frame);

  BYTE m_bDeformed = 0;
  double m_dScale = 0;
  ARTTEXTSTYLE m_style;
  CTypeAlign m_path;
  CHenkei m_envelope;
  UINT m_nDragKeys = 0;
};

// The style's gradation mirrored with the part (bit 1 before bit 2).
void MirrorArtGradation(FIG_GRAD* gradation, WORD mirror);
