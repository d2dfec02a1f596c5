#pragma once
// What every art-text engine needs of an ARTTEXTSTYLE: its font at an
// angle, its outline pen and fill brush, the pen and fill records of the
// figure drawing context (for gradation fills through the characters), the
// per-character metrics, the characters of its text one by one, and the
// measuring that fills its metric fields. Callers make one on the stack
// with their own scale (logical units per inch) and drop it.

#include "app/text/arttext/ArtTextStyle.h"
#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"

class CBrush;
class CDC;
class CFont;
class CPen;

class CArtShared : public CObject {
  DECLARE_DYNCREATE(CArtShared)
 public:
  // Made by class name only; the scale must be given before use.
  CArtShared() = default;
  explicit CArtShared(double scale) : m_dScale(scale) {}

  // The style's font turned by angle (radians, counter-clockwise) with its
  // character set and pitch from the application's font list (a face the
  // list lacks takes the default ones). Non-zero when a font was made.
  BOOL CreateStyleFont(CFont* font, const ARTTEXTSTYLE& style, double angle) const;
  // A solid pen of the style's width and colour for pen kind 1; nothing
  // (0) for any other kind.
  BOOL CreateOutlinePen(CPen* pen, const ARTTEXTSTYLE& style) const;
  // Fill kind 1: a solid brush of the fill colour; kind 2: a hatch brush of
  // the hatch colour; nothing (0) for other kinds or a hatch above 5.
  BOOL CreateFillBrush(CBrush* brush, const ARTTEXTSTYLE& style) const;
  // The style's pen and fill as figure records; the gradation's angle is
  // negated into [0, 360), and a printer gets 256-pixel gradations.
  void ToFigAttributes(FIG_PEN* pen, FIG_FILL* fill, const ARTTEXTSTYLE& style, BOOL printer) const;
  // Per character: the stored advance and the font height. The arrays hold
  // at least the character count.
  void GetCharMetrics(double* advances, double* heights, const ARTTEXTSTYLE& style) const;
  // The code of the character at *index as glyph calls take it (a
  // double-byte character as lead x 256 + trail, *index then moved onto its
  // trail byte); 0 past the text field. The caller moves on by one byte.
  static UINT NextChar(const ARTTEXTSTYLE& style, int* index);
  // Characters of a string, a double-byte character counting once.
  static int CountChars(LPCSTR text);
  // Writes the measured fields of the style (advances, descents, text width
  // and height) in its font on the context. 0 when no font could be made.
  BOOL Measure(CDC* dc, ARTTEXTSTYLE* style) const;
  // size x scale / 720.
  double FontHeight(const ARTTEXTSTYLE& style) const { return style.size * m_dScale / 720.0; }

 private:
  double m_dScale = 0;
};
