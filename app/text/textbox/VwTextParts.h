#pragma once
// The multi-style text box of a label: a rectangle-based part whose text
// (bytes of the ANSI code page) mixes faces, sizes, colours, outlines and
// shadows character by character, laid out in lines inside its frame,
// horizontally or vertically, and filled with an optional gradation. It is
// laid out and drawn but never edited in place; attributes change for the
// whole text.
//
// The frame lies unrotated in the two points; the angle and the mirror
// flags apply when the part is drawn and hit-tested. Lengths are logical
// units (0.1 mm); sizes of styles convert to them by the part's resolution.
//
// The content (TextBoxContent.h) rests in one packed block of global memory
// and is unpacked into a working buffer while an operation works on it:
// every operation unpacks, works and packs again, and nested operations
// find the buffer made and leave packing to the outer one.
//
// Record after the rectangle part's, the same in every document version:
// DWORD reserved word, double resolution, TEXTBOXLAYOUT (16 bytes),
// TEXTBOXGRAD (104 bytes), then the content block (three WORD counts n, s,
// l and 18n + 136s + 48l bytes; a text box without content stores three
// zero counts). Content the working buffer cannot hold (more than 8191
// characters, 256 styles or 512 lines, a style index past the table, a line
// past the text) is refused with the archive's exception.
//
// Work is split by concern: object, content and record (VwTextParts.cpp),
// attribute changes (VwTextPartsAttributes.cpp), layout
// (VwTextPartsLayout.cpp), rescaling of styles (VwTextPartsScaling.cpp),
// frame geometry (VwTextPartsFrame.cpp), drawing (VwTextPartsDraw.cpp,
// VwTextPartsGlyphs.cpp) and drag feedback (VwTextPartsFeedback.cpp).

#include <functional>
#include <memory>

#include "app/drawlib/container/VwContextAttributes.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/text/textbox/TextBoxBlocks.h"
#include "app/text/textbox/TextBoxContent.h"
#include "platform/gdi/text/fonts/TextMetric.h"

class CBrush;
class CFont;
class CPen;
class CVwFontList;

// One entry of a change list: a change code and its value (see
// CVwTextParts::ApplyChangesToStyle for the codes).
struct TEXTBOX_CHANGE {
  DWORD code;
  const void* value;
};

class CVwTextParts : public CVwRectParts, public CVwContextAttributes {
  DECLARE_SERIAL(CVwTextParts)
 public:
  // Attribute ids of SetTextBoxAttribute and GetAttribute.
  enum AttributeId { kAttrFace = 1, kAttrSize = 2, kAttrStyleFlags = 3, kAttrColor = 4, kAttrAlignment = 5,
                     kAttrVertical = 6 };
  // Status of an attribute change.
  static constexpr int kStatusOk = 1;
  static constexpr int kStatusTableFull = 101;
  // Handle-drag mode bits (the mouse flags of MoveHandle): Shift scales
  // keeping the aspect, Ctrl re-wraps the text in the new frame.
  static constexpr DWORD kDragKeepAspect = 4;
  static constexpr DWORD kDragRewrap = 8;

  CVwTextParts();
  // A copy owns a copy of the content block and starts without a working
  // buffer or an editor window.
  CVwTextParts(const CVwTextParts& src);
  ~CVwTextParts() override;

  // The base part's operations.
  void Serialize(CArchive& ar) override;
  // Rescales the text with the frame (uniform factors keep the number of
  // lines).
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  // Locked: nothing. Resizes by a handle; the handle-drag mode decides
  // whether the text scales or re-wraps.
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  // The angle turns (the other way when mirrored along one axis); at 180
  // with both mirror flags, flags and angle are cleared.
  void Rotate(double degrees, const DPOINT* centre) override;
  // Locked: nothing. Fits the frame to the text.
  void RestoreStandardRatio() override;
  // Locked: nothing. Toggles a mirror flag only.
  void Mirror(CVwEventDefine* sink, int flag) override;
  // Remembers the mouse flags as the handle-drag mode; in re-wrap mode the
  // edge across the lines follows the text, so its handles do not move.
  void MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT pressPoint) override;
  // In-place editing: the system attaches no editor window, so beginning
  // changes nothing; the others act on an attached window.
  int BeginInPlaceEdit(CVwPartsContainer* container, CVwEventDefine* sink) override;
  void FocusInPlaceEditor(CVwPartsContainer* container) override;
  void EndInPlaceEdit(CVwPartsContainer* container) override;
  void CancelInPlaceEdit(CVwPartsContainer* container) override;
  void UpdateInPlaceEditorRect(CVwPartsContainer* container, CVwEventDefine* sink) override;
  int HasInPlaceEditor() override { return 1; }
  // 1 when the text box holds no character.
  int ShouldDiscard() override;
  // The rectangle tool leaves a text box it has made unselected.
  int SelectAfterCreate() override { return 0; }
  // The draw frame grown by 1.5 handle sizes.
  void Invalidate(CVwEventDefine* sink, int flag) override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  // The frame turned by the angle as the mirrored content turns.
  void GetFrame(DPOINT out[4], double margin) override;
  // The frame grown by the styles' shadows, slants and outlines.
  void GetDrawFrame(DPOINT out[4], double margin) override;
  // A new copy, or null when memory runs out.
  CVwParts* Clone(int flag) override;
  // Id 1 appends the faces of the style table to a CStringList; ids 2, 3
  // and 4 write what all characters share (a 32-bit size, four 32-bit
  // flags bold, italic, underline, shadow, a COLORREF) and answer 0 for a
  // size or colour they do not share; ids 5 and 6 write the alignment and 1
  // for vertical text. Other ids answer 0.
  int GetAttribute(int id, void* out, int extra) override;
  // Id 1 only: value is the document's face replacements (a CPtrList of
  // FONT_SUBSTITUTE); the text is not laid out again.
  int SetAttribute(int id, INT_PTR value, int extra) override;
  // The selection's setter (CVwPartsContainer::SetSelectionAttribute): the
  // values travel as the other text parts take them and go on to
  // SetTextBoxAttribute: id 1 a face name pointer, id 2 the size, id 3 a
  // pointer to four ints with the mask as bits in extra (1 bold, 2 italic,
  // 4 underline, 8 shadow), id 4 the colour, id 5 the alignment, id 6 the
  // vertical flag.
  int SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) override;

  // The text box's own operations.
  // Takes the resolution from the sink and the layout, gradation and
  // typing style from the template, and sizes a frame that is still tiny.
  virtual void InitFromTemplate(CVwEventDefine* sink, const TEXTBOXTEMPLATE* textTemplate);
  // Changes an attribute of the whole text (ids as GetAttribute): value
  // points at a face name, a 32-bit size, four 32-bit flags (with mask
  // pointing at four 32-bit masks), a COLORREF, a 32-bit alignment or a
  // 32-bit vertical flag. Answers 1 when the part changed; 0 for an unknown
  // id, when nothing changed, when the style table ran full (status 101) or
  // when the changed content could not be kept.
  virtual int SetTextBoxAttribute(CDC* dc, int id, const void* value, const void* mask, int* status);

  // Content at rest and at work.
  // Makes the working buffer from the content block; 1 when it made it
  // (the caller then packs), 0 when one existed or memory ran out.
  int UnpackContent();
  // Packs the working buffer into a new block and frees the buffer; 0 when
  // the new block could not be made (the old block stays and the changes
  // are lost).
  int PackContent();
  static HGLOBAL DuplicateContent(HGLOBAL block) { return DuplicateContentBlock(block); }
  // The working buffer while an operation works on the content, else null.
  TEXTBOX_CONTENT* Work() const { return m_pWork.get(); }
  HGLOBAL GetContentBlock() const { return m_hContent; }

  // Attribute changes.
  int SetStyleAttribute(CDC* dc, int id, const void* value, int* status);
  int SetStyleFlags(const LONG values[4], const LONG masks[4], int* status);
  // Applies a change list to every character's style; lays the text out
  // again on dc when a change altered the metrics. Answers whether any
  // style changed; *status becomes 101 when the table ran full.
  int ApplyChangesToRange(const TEXTBOX_CHANGE* list, int count, int first, int end, int* metrics, int* status);
  int ApplyStyleChanges(CDC* dc, const TEXTBOX_CHANGE* list, int count, int* status);
  // Change codes: 1 face (a string), 2 size (16-bit), 3 shape mode, 4 width
  // percent, 5 height percent, 6 width size (doubles), 7 bold, 8 italic, 9
  // underline (non-zero sets), 10 slant mode, 11 slant angle (double), 21
  // fill kind, 22 hatch, 23 fill colour, 24 hatch background, 25 the field
  // at 80, 26 outline on (0 or 1), 27 the field at 88, 28 outline width
  // (double), 29 outline colour, 41 shadow on (0 or 1), 42 and 43 shadow
  // offsets (doubles), 44 shadow fill kind, 45 shadow hatch, 46 shadow
  // colour, 47 shadow hatch background, 48 the field at 128; doubles are
  // rounded half away from zero into their 16-bit fields. Codes 1 to 7
  // alter the metrics. Answers whether the style changed.
  static int ApplyChangesToStyle(const TEXTBOX_CHANGE* list, int count, TEXTBOXSTYLE* style, int* metrics);
  // The index of an identical style, or of the style appended; -1 when the
  // table is full of styles in use.
  int FindOrAddStyle(const TEXTBOXSTYLE& style);
  // Drops the styles no character uses, keeping the order of the others.
  void CompactStyles();
  // Attaches the window of in-place editing (the part destroys it when the
  // editing ends).
  void AttachEditor(HWND editor) { m_hEditor = editor; }
  HWND GetEditor() const { return m_hEditor; }
  // The frame as the sink's view shows it, upright, in device pixels.
  RECT GetEditorRect(CVwEventDefine* sink);

  // Fonts and metrics (layout engine).
  // A size (or width size) in the style's unit, in logical units.
  double TextSizeToUnits(const TEXTBOXSTYLE& style, int size) const;
  // The font of a style turned by angle radians; left empty when the face
  // is not a TrueType family of the context.
  void CreateStyleFont(CDC* dc, CFont* font, const TEXTBOXSTYLE& style, double angle);
  void GetStyleMetrics(CDC* dc, const TEXTBOXSTYLE& style, TEXTMETRICA* metrics);
  double GetGlyphAdvance(CDC* dc, const BYTE* bytes, int count);
  void MeasureCharacters(CDC* dc);
  // The extent of a style's characters across the lines.
  double GetCrossSize(const TEXTBOXSTYLE& style) const;
  double GetLineThickness(int line) const;
  // The style index of the character before a column of a line, or -1.
  int GetStyleIndexAt(int line, int column) const;

  // Lines (layout engine).
  // The frame's extent along the lines (along non-zero) or across them.
  double GetAvailableLength(int along) const;
  int BreakLine(int line);
  void AlignLine(int line);
  double PositionLine(int line);
  // Joins, breaks, aligns and places the lines from first on; 0 when the
  // line table ran full and the text beyond 511 lines was cut off.
  int BreakLines(int first);
  int PlaceLines(int first);
  // Characters before the line feed, a double-byte character counting once.
  int CountLineCharacters(int line) const;

  // The frame and the text (layout engine).
  void FitFrameToLines();
  int FitFrameAcross(int force);
  int WidenFrameForLargestSize();
  // Re-wraps the text in the frame without changing a size.
  void Reflow();
  void ScaleText(CDC* dc, double sx, double sy);
  void ScaleStyleSizes(double factor);
  void FitSizesKeepingLines(CDC* dc, double factor);
  void ResizeText(CDC* dc, double sx, double sy);
  void StretchStylesX(CDC* dc, double factor);
  void StretchStylesY(CDC* dc, double factor);
  // The size whose metric (kMetricHeight or kMetricWidth, in shape mode 0)
  // comes closest to target from below.
  enum Metric { kMetricHeight = 0, kMetricWidth = 1 };
  int FindSizeForMetric(CDC* dc, const TEXTBOXSTYLE& style, double target, Metric metric);
  // Replaces the layout block and lays the text out again; 0 when the
  // block is unchanged.
  int SetLayout(CDC* dc, const TEXTBOXLAYOUT& layout);
  void RelayoutAfterStyleChange(CDC* dc);

  // Frame geometry.
  // Resizes the frame by a handle drag; the absolute scale factors of the
  // frame's sides come back.
  void ResizeByHandle(int handle, double dx, double dy, double* sx, double* sy);

  // Drawing: the origins of characters are frame-local (the frame's
  // left-top at 0, 0); cx and cy are the frame's half width and height,
  // angle is in radians.
  void DrawText(CDC* dc, double cx, double cy, double angle, WORD mirror);
  void DrawTextPass(CDC* dc, int fill, int shadow, double cx, double cy, double angle, WORD mirror);
  int DrawGradientText(CDC* dc, double cx, double cy, double angle, WORD mirror);
  // One character as a stroked and filled path with the selected pen and
  // brush; 1 when every contour was drawn.
  int DrawGlyphOutline(CDC* dc, UINT code, double x, double y, double cx, double cy, double angle, WORD mirror,
                       const TEXTBOXSTYLE& style);
  int NeedsOutlinePath(int styleIndex, int shadow, int fill, WORD mirror) const;
  int CreateOutlinePen(CPen* pen, const TEXTBOXSTYLE& style, bool printer) const;
  int CreateFillBrush(CBrush* brush, const TEXTBOXSTYLE& style, int shadow, bool printer) const;

  // Data.
  const TEXTBOXLAYOUT& GetLayout() const { return m_layout; }
  const TEXTBOXGRAD& GetGradation() const { return m_gradation; }
  void SetGradation(const TEXTBOXGRAD& gradation) { m_gradation = gradation; }
  const TEXTBOXSTYLE& GetTypingStyle() const { return m_typingStyle; }
  double GetResolution() const { return m_dResolution; }
  DWORD GetReservedWord() const { return m_dwReserved; }
  DWORD GetDragMode() const { return m_dwDragMode; }
  int GetSubstitutedHandle() const { return m_nSubstitutedHandle; }
  bool IsHorizontal() const { return m_layout.orientation != TEXTBOXLAYOUT::kVertical; }

 protected:
  // One operation on the content: unpacks it on entry and packs it on exit
  // when it made the working buffer; nested operations find the buffer
  // made and leave it to the outer one.
  class WorkScope {
   public:
    explicit WorkScope(CVwTextParts* part) : m_part(part), m_made(part->UnpackContent() != 0) {}
    ~WorkScope() {
      if (m_made) m_part->PackContent();
    }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
    // Null when no buffer could be made.
    TEXTBOX_CONTENT* Work() const { return m_part->Work(); }
    // Packs now; false when the changed content could not be kept.
    bool Finish() {
      if (!m_made) return true;
      m_made = false;
      return m_part->PackContent() != 0;
    }

   private:
    CVwTextParts* m_part;
    bool m_made;
  };

  // The font of the style in use, selected into a context until the next
  // style's or the end of the scope; the context's own font comes back.
  class StyleFont {
   public:
    StyleFont(CVwTextParts* part, CDC* dc, double angle);
    ~StyleFont();
    StyleFont(const StyleFont&) = delete;
    StyleFont& operator=(const StyleFont&) = delete;
    // Makes and selects the style's font and reads its metrics.
    void Select(const TEXTBOXSTYLE& style);
    const TEXTMETRICA& Metrics() const { return m_metrics; }
    // Whether the style's face gave a font.
    bool Made() const { return m_made; }

   private:
    CVwTextParts* m_part;
    CDC* m_dc;
    double m_angle;
    std::unique_ptr<CFont> m_font;
    CFont* m_old = nullptr;
    bool m_made = false;
    TEXTMETRICA m_metrics{};
  };

 private:
  struct PassState;

  DRECT FrameRect() const;
  void SetFrameRect(const DRECT& r);
  // The end of a line's characters, never past the text.
  int LineEnd(int line) const;
  // Whether the byte at i is the lead byte of a double-byte character that
  // ends before end.
  bool IsPairAt(int i, int end) const;
  // Lays out one line's characters from its first (BreakLine with breaking
  // allowed or not); the index of the character it broke before, or -1.
  int LayOutLineCharacters(int line, double available, bool mayBreak);
  void JoinLines(int first);
  void InsertLineAfter(int line, int firstCharacter, int count);
  // Drops the last line and the text on it.
  void DropLastLine();
  void StretchStyles(CDC* dc, double factor, bool alongX);
  void SetUpPassStyle(CDC* dc, PassState* state, int styleIndex, int fill, int shadow, WORD mirror);
  // The origin of a character across its line, as drawn.
  void OffsetInLine(int pathFlag, double thickness, double crossSize, double* x, double* y,
                    const TEXTMETRICA& metrics) const;
  // The bars under a line's runs of underlined characters of one fill
  // colour, upright and frame-local, below the reference across the line.
  void UnderlineBars(int line, double reference, const std::function<void(const DRECT&, COLORREF)>& visit) const;
  void DrawUnderlines(CDC* dc, int line, double reference, double cx, double cy, double angle, WORD mirror);
  void DrawUnderlineBar(CDC* dc, const DRECT& bar, COLORREF colour, double cx, double cy, double angle, WORD mirror);
  // Points turned about (cx, cy) and mirrored as the characters are.
  static void TurnLikeText(DPOINT* points, int count, double cx, double cy, double angle, WORD mirror);
  // The reference under one character for the underlines of its line.
  double UnderlineReference(int pathFlag, double x, double y, const TEXTMETRICA& metrics) const;
  // Adds one character's contours, slanted and mirrored, to the context's
  // open path at the origin; answers how many it added.
  int AddGlyphContours(CDC* dc, UINT code, double x, double y, double cx, double cy, double angle, WORD mirror,
                       const TEXTBOXSTYLE& style);
  // The frame a resize by a handle would make, applied to a copy of the
  // rotated points; the frame corners as GetFrame gives them.
  void FrameAfterResize(int handle, double dx, double dy, DPOINT out[4]);
  // The TrueType families of the context, enumerated at the first font an
  // operation makes and dropped when it packs (or a new one starts).
  const CVwFontList& Families(CDC* dc);

  HWND m_hEditor = nullptr;
  double m_dResolution = 254.0;
  DWORD m_dwReserved = 0;
  TEXTBOXLAYOUT m_layout{};
  TEXTBOXGRAD m_gradation{};
  HGLOBAL m_hContent = nullptr;
  TEXTBOXSTYLE m_typingStyle{};
  std::unique_ptr<TEXTBOX_CONTENT> m_pWork;
  DWORD m_dwDragMode = 0;
  int m_nSubstitutedHandle = -1;
  std::unique_ptr<CVwFontList> m_pFamilies;
};
