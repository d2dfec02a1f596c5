#pragma once
// The one-style text of a label face: one font, size and style for a text of
// up to 1024 bytes in the ANSI code page (double-byte characters allowed,
// lines separated by line feeds), laid out straight, on an arc about a circle
// centre (first line only) or inside an envelope, filled with a colour, a
// hatch, a gradation or a picture, outlined and shadowed. Its frame is the
// text's box.
//
// The part comes into being when an older document is read, and is the
// base of the wide-character text part that the editor makes. Its work is
// split by concern: data, attributes and the stored record
// (RodurevTextParts.cpp), layout and straight geometry
// (RodurevTextLayout.cpp, RodurevTextFrame.cpp), the arc
// (RodurevTextArc.cpp, RodurevTextArcDrag.cpp), drawing
// (RodurevTextDraw.cpp, RodurevTextFills.cpp).
//
// Record after the rectangle part's: double scale, the text as a framework
// string, WORD new-part flag and two reserved WORDs, TEXTSTYLE (272 bytes up
// to version 1024), TEXTLAYOUT, TEXTFORMAT (16 bytes in version 256), the
// text fill's image item when its kind is 4 and its slot non-zero, the
// shadow fill's likewise, DWORD disc-centred (from version 768).

#include "app/drawlib/container/VwContextAttributes.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/text/disclabel/TextBlocks.h"
#include "app/text/disclabel/TextLayoutArea.h"
#include "platform/framework/types/String.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/text/fonts/TextMetric.h"

class CFont;
class CRgn;
struct FIG_FILL;

// The transform of one drawing pass: the frame moved to the origin, its
// centre, the part's angle in radians and its mirror bits.
struct TEXT_TRANSFORM {
  double cx;
  double cy;
  double angle;
  WORD mirror;
};

// The gradation of a pass, corrected for the part's turn and mirroring.
struct TEXT_GRADATION {
  WORD mark;
  DWORD shape;
  double angle;
  double centreX;
  double centreY;
  WORD stopCount;
  WORD stopPos[TEXTFILL::kStops];
  COLORREF stopColor[TEXTFILL::kStops];
};

// The arc's band: circle centre, outer and inner radius, the angles it runs
// counter-clockwise between, its boxes and corner points.
struct TEXT_ARC_BAND {
  DPOINT centre;
  double outerRadius;
  double innerRadius;
  double startAngle;
  double endAngle;
  DRECT outer;
  DRECT inner;
  DPOINT outerStart;
  DPOINT outerEnd;
  DPOINT innerStart;
  DPOINT innerEnd;
};

// Attribute ids of the text part.
namespace TextAttributeId {
inline constexpr int kFace = 1;
inline constexpr int kSize = 2;
inline constexpr int kDecoration = 3;
inline constexpr int kColor = 4;
inline constexpr int kAlignment = 5;
inline constexpr int kVertical = 6;
}  // namespace TextAttributeId

class CRodurevTextParts : public CVwRectParts, public CVwContextAttributes {
  DECLARE_SERIAL(CRodurevTextParts)
 public:
  // A character beyond the arc's band is answered at this point.
  static constexpr double kOffBand = 999999;

  CRodurevTextParts();
  // Copies everything but the layout work area; the style's pictures are
  // shared (share non-zero, reference count + 1) or copied.
  CRodurevTextParts(const CRodurevTextParts& src, int share);
  ~CRodurevTextParts() override;

  // The base part's operations.
  void Serialize(CArchive& ar) override;
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  void SetAngle(double degrees) override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int HitTestHandle(double x, double y, int* index, CVwEventDefine* sink) override;
  int IsInsideRect(DRECT rect, CVwEventDefine* sink, int wholly) override;
  int HitTest(double x, double y, CVwEventDefine* sink) override;
  DPOINT* GetOppositeHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int ExcludeFromRubberBand() override;
  void Invalidate(CVwEventDefine* sink, int flag) override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  void GetFrame(DPOINT out[4], double margin) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  void GetGroupFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int share) override;
  int GetAttribute(int id, void* out, int extra) override;
  // Without a device context: id 1 takes a face replacement list.
  int SetAttribute(int id, INT_PTR value, int extra) override;
  // With the context the view measures on: id 1 takes a face name; ids 1
  // and 2 refit an auto-sized frame on it.
  int SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) override;

  // The text part's own operations.
  // Once, after the part is made and placed: fits the frame when it follows
  // the text or is still tiny, makes a disc-centred part an arc.
  virtual void InitLayout(CVwEventDefine* sink);
  // The frame becomes the measured text: horizontal text keeps its left
  // edge, vertical text its right edge, both their top.
  virtual void AutoSizeFrame(CDC* dc);
  // Multi-line: not an arc and a line feed before the last byte.
  virtual int CheckMultiLine();
  // The box of an arc part's band, grown by the effect margins.
  virtual DRECT GetLayoutBounds(CVwEventDefine* sink);
  // How far italics, outline and shadow (and, with slack, a few pixels of
  // the context) reach beyond the text block: left, top, right, bottom.
  virtual DRECT GetEffectMargins(CDC* dc, int slack);
  // h x n + h x line spacing / 100 x (n - 1) for the n lines of the last
  // layout.
  virtual double GetTextBlockHeight();

  // Data.
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }
  const TEXTSTYLE& GetTextStyle() const { return m_style; }
  // Copies the block; the part ends with its own copies of its pictures and
  // the caller keeps its block.
  void SetTextStyle(const TEXTSTYLE& style);
  // The part's own style block, for changes that keep its pictures as they
  // are counted (a picture is held only under an image fill).
  TEXTSTYLE& StyleInPlace() { return m_style; }
  TEXTLAYOUT& Layout() { return m_layout; }
  TEXTFORMAT& Format() { return m_format; }
  const TEXTLAYOUT& Layout() const { return m_layout; }
  const TEXTFORMAT& Format() const { return m_format; }
  BOOL IsDiscCentred() const { return m_bDiscCentred; }
  void SetDiscCentred(BOOL on) { m_bDiscCentred = on; }
  double GetScale() const { return m_dScale; }
  WORD GetNewPartFlag() const { return m_wNewPart; }
  void SetNewPartFlag(WORD flag) { m_wNewPart = flag; }
  // The text is confirmed: the flag goes, and the two words stored beside
  // it with it.
  void ClearNewPartFlag();
  BOOL IsInitialised() const { return m_bInitialised; }
  int IsMultiLine() const { return m_bMultiLine; }
  BOOL NeedsFit() const { return m_bNeedsFit; }
  // Sets the empty-new-part flag (new part with no text) and answers it.
  int IsEmptyText();
  // Binds the style's pictures to this part (see the copy constructor).
  void AttachStyleImages(TEXTSTYLE& style, int share);
  // 0 the fill picture, 1 the shadow picture.
  void ReleaseStyleImage(int which);

  // Layout.
  void CreateTextFont(CDC* dc, CFont* font, double degrees);
  void LayoutText(CDC* dc, int measure, int longestLine);
  double GetGlyphAdvance(CDC* dc, const BYTE* bytes, int count);
  int CountLineCharacters(int line) const;
  // The code of the n-th character of a line (lead x 256 + trail for a
  // double-byte one) and its bytes; answers 1 or 2 (0 past the line).
  int GetCharacterCode(int line, int index, UINT* code, BYTE bytes[2]) const;
  BOOL GetCharacterMetrics(CDC* dc, int line, int index, GLYPHMETRICS* metrics) const;
  DPOINT GetTextExtent(CDC* dc) const;
  DPOINT MeasureText(CDC* dc);
  void InflateByEffectMargins(CDC* dc, DRECT* rect);
  DPOINT GetCharacterOrigin(CDC* dc, int line, int index, int pathFlag, int shadowPass,
                            const TEXT_TRANSFORM* transform, int extentFlag);
  void AdjustToBaseline(int pathFlag, double lineHeight, double h, DPOINT* point, const TEXTMETRICA& metrics) const;
  void SwapFrameAxes(int flag);
  const TEXT_LAYOUT_AREA& WorkArea() const { return m_work; }
  // The height of one line: size x scale / 720.
  double LineHeight() const { return m_style.size * m_dScale / 720.0; }
  bool IsHorizontal() const { return m_format.horizontal != 0; }

  // Arc.
  DPOINT* GetArcHandlePoint(DPOINT* out, int transform);
  // False when the chord ends and the bulge make no circle.
  bool GetArcBand(TEXT_ARC_BAND* band, int transform);
  int SetArcLayout(int flag);
  void AdjustArcPosition();
  void FlipArcSide(int axis);
  void MirrorX();
  void MirrorY();
  int IsArcDrag(CVwEventDefine* sink, int handle, double dx, double dy);
  int FitArcToPage(CVwEventDefine* sink, DPOINT p1, DPOINT bulge, DPOINT* centre, double* radius);
  // The drawing origin (relative to the frame's left-top) and the turn in
  // radians of one character of the first line; (kOffBand, kOffBand) for a
  // character beyond the band.
  DPOINT GetArcCharacterPosition(CDC* dc, int line, int index, int pathFlag, int shadowPass,
                                 const TEXT_TRANSFORM* transform, double* turn);
  void InflateArcBand(CDC* dc, TEXT_ARC_BAND* band);
  void ClipToArcSector(CDC* dc);

  // Drawing.
  TEXT_TRANSFORM PassTransform() const;
  void MakeGradation(TEXT_GRADATION* out, int shadow, WORD mirror) const;
  // The pass fill: the shadow's on the shadow pass, the text's otherwise.
  const TEXTFILL& PassFill(int shadow) const { return shadow ? m_style.shadowFill : m_style.fill; }
  int UsesGlyphOutlines(int shadow) const;

 protected:
  // Frame-handle drag of handles 0..7 (may rescale the font).
  void DragFrameHandle(CVwEventDefine* sink, int handle, double dx, double dy);
  void ScaleByHandle(int handle, double dx, double dy);
  void DrawFrameDragFeedback(CVwEventDefine* sink, int handle, double dx, double dy);
  void DrawArcDragFeedback(CVwEventDefine* sink, int handle, double dx, double dy);
  // The frame as left-top and right-bottom (the point array itself).
  DRECT FrameRect() const;
  void SetFrameRect(const DRECT& r);
  DPOINT FrameCentre() const;
  // The envelope of the layout block fitted to box (relative to the frame's
  // left-top), turned and mirrored with the part, into the record.
  void PrepareEnvelope(CDC* dc, const TEXT_TRANSFORM& t, ENVELOPE_RECORD* record, const DRECT& box);
  // The line count of the last layout, which the text block's height reads.
  void SetLaidOutLineCount(int lines) { m_work.lineCount = static_cast<WORD>(lines); }
  int LaidOutLineCount() const { return m_work.lineCount; }
  void SetInitialised(BOOL on) { m_bInitialised = on; }
  void SetNeedsFit(BOOL on) { m_bNeedsFit = on; }
  // The sink's state word of the drawing under way (0 without a sink).
  DWORD DrawFlags() const { return m_dwDrawFlags; }
  void SetDrawFlags(DWORD flags) { m_dwDrawFlags = flags; }
  // Clips the context to the frame grown by the effect margins, turned and
  // mirrored with the part.
  void StraightClip(CDC* dc, const TEXT_TRANSFORM& t);
  // The box of a band from its start to its end angle.
  DRECT LayoutBoundsOf(const TEXT_ARC_BAND& band) const;

 private:
  struct ArcDrag;
  // What a pass selects into the context and puts back.
  struct SavedObjects {
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    int backMode = 0;
    CPen pen;
    CBrush brush;
    CGdiObject* oldPen = nullptr;
    CGdiObject* oldBrush = nullptr;
  };
  bool ComputeArcDrag(CVwEventDefine* sink, int handle, double dx, double dy, ArcDrag* drag);
  void ApplyArcDrag(CVwEventDefine* sink, int handle, double dx, double dy);
  void DrawArcOutline(CDC* dc);
  void InvalidateArc(CVwEventDefine* sink, int flag);
  void DrawArcRotateFeedback(CVwEventDefine* sink, double degrees);
  // The part's angle as the arc's points turn with it (360 - angle for
  // horizontal text mirrored in y or vertical text mirrored in x), and a
  // point turned and mirrored like the bulge point about the frame centre.
  double ArcTransformDegrees() const;
  void TransformArcPoint(DPOINT* p) const;
  // The band of the circle (centre, radius) between the chord ends s and e
  // bulging towards b, for text of block height t; then turned and mirrored
  // with the part about the frame centre c.
  TEXT_ARC_BAND BandOfCircle(DPOINT centre, double radius, DPOINT s, DPOINT e, DPOINT b, double t) const;
  void TransformBand(TEXT_ARC_BAND* band, DPOINT c) const;
  // Moves the frame without the lock's say (the arc keeps its own place).
  void ShiftFrame(double dx, double dy);
  void SetArcCentre(DPOINT centre);
  bool IsEndHandle(int handle) const;
  const TEXT_LAYOUT_AREA& MeasureArea(CDC* dc) const;
  void PlaceLineCharacters(int line);
  void PlaceLines();
  void AlignLine(int line, double extent);
  int CharacterByte(int line, int index) const;
  DRECT ArcDrawBox(double margin);

  // Drawing steps (RodurevTextDraw.cpp, RodurevTextFills.cpp).
  void DrawPass(CDC* dc, int shadow);
  void DrawCharacters(CDC* dc, int shadow, int outlineOnly, const TEXT_TRANSFORM& t);
  void FillCharacters(CDC* dc, int shadow, const TEXT_TRANSFORM& t);
  void SelectDrawingObjects(SavedObjects* saved, CDC* dc, int opaque, int shadow, int outlineOnly);
  void RestoreDrawingObjects(SavedObjects* saved, CDC* dc);
  void DrawStraightText(CDC* dc, int pathFlag, int shadow, int outlineOnly, const TEXT_TRANSFORM& t);
  void DrawArcText(CDC* dc, int pathFlag, int shadow, int outlineOnly, const TEXT_TRANSFORM& t);
  void DrawEnvelopeText(CDC* dc, int shadow, int outlineOnly, const TEXT_TRANSFORM& t);
  void FillStraightText(CDC* dc, int shadow, const TEXT_TRANSFORM& t);
  void FillArcText(CDC* dc, int shadow, const TEXT_TRANSFORM& t);
  void FillEnvelopeText(CDC* dc, int shadow, const TEXT_TRANSFORM& t);
  // One character's glyph as Bezier contours added to the context's open
  // path; false when it has no outline.
  bool AddGlyphPath(CDC* dc, UINT code, DPOINT origin, const TEXT_TRANSFORM& t);
  void FillGlyphPath(CDC* dc, UINT code, DPOINT origin, const TEXT_TRANSFORM& t);
  // Adds the envelope-deformed glyph of one character to the open path.
  bool AddEnvelopeGlyphPath(CDC* dc, ENVELOPE_RECORD* record);
  void DrawUnderline(CDC* dc, int line, int pathFlag, const TEXT_TRANSFORM& t);
  bool UnderlinePolygon(CDC* dc, int line, int pathFlag, const TEXT_TRANSFORM& t, POINT out[4]);
  void GetCharacterCell(CDC* dc, int line, int index, int shadow, ENVELOPE_RECORD* record);
  // Adds the path just ended to the union of the characters' regions.
  static void AddPathToUnion(CDC* dc, CRgn* area, bool* any);
  // Fills the union of the characters' regions with the pass's gradation
  // or picture.
  void FillRegionUnion(CDC* dc, int shadow, CRgn* area);

  double m_dScale = 254.0;
  CString m_strText;
  WORD m_wNewPart = 0;
  WORD m_wReserved[2] = {};
  TEXTSTYLE m_style;
  TEXTLAYOUT m_layout;
  TEXTFORMAT m_format;
  BOOL m_bDiscCentred = FALSE;
  TEXT_LAYOUT_AREA m_work;
  TEXT_LAYOUT_AREA m_print;
  BOOL m_bInitialised = FALSE;
  BOOL m_bNeedsFit = FALSE;
  DWORD m_dwDrawFlags = 0;
  BOOL m_bEmptyNewPart = FALSE;
  BOOL m_bMultiLine = FALSE;
};

// The circle through three points; 0 when there is none (collinear or
// coincident points). P1 = P3 with P2 apart gives the circle on P1-P2 as
// its diameter.
int CircleFromThreePoints(const DPOINT& p1, const DPOINT& p2, const DPOINT& p3, DPOINT* centre, double* radius);
// The quarter of an angle: 5 up to pi/4, 1 up to 3 pi/4, 2 up to 5 pi/4, 3
// up to 7 pi/4, else 4 (5 and 4 are the two halves of the right quarter).
int ArcSector(double angle);
// The polygon from the start angle counter-clockwise to the end angle over
// the box's corners (2 to 6 points).
int ArcSectorPolygon(double start, double middle, double end, const DRECT& box, DPOINT out[6]);
// A length of at least two device pixels off the printer (see the layout).
double AtLeastTwoPixels(CDC* dc, double length);
// The fill record of the drawing context for a pass's gradation.
void MakeDrawingFill(CDC* dc, FIG_FILL* out, const TEXT_GRADATION& gradation);
// The brush hatch of a text fill's hatch number: 0 horizontal, 1 vertical,
// 2 backward diagonal, 3 forward diagonal, 4 cross, 5 diagonal cross (any
// other number horizontal).
int HatchStyle(DWORD hatch);
// Flips a gradation for text mirrored along x (mirror bit 1) or y (bit 2):
// linear gradations turn their angle, radial and square ones move their
// centre, conical ones both.
void MirrorGradation(TEXT_GRADATION* gradation, WORD mirror);
