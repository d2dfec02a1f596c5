#pragma once
// The layout of DrawText: prefix characters, line breaks, word wrapping
// within the rectangle, horizontal alignment, vertical alignment of a single
// line, and the rectangle DT_CALCRECT answers. It measures through a
// callback, so the drawing call supplies the context's own measuring
// (character extra and mapping included) and then draws each line.

#include <functional>
#include <vector>

#include "platform/base/strings/WideString.h"

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

class DrawTextLayout {
 public:
  // Width of a piece of text in logical units.
  using Measure = std::function<int(WStringView)>;

  struct Line {
    WString text;
    int x, y;            // left-top of the line's cell
    int width;
    int prefixIndex;     // character to underline (after "&"), or -1
  };

  DrawTextLayout(WStringView text, const RECT& rect, UINT format, int lineHeight, const Measure& measure);

  const std::vector<Line>& Lines() const { return m_lines; }
  // What DrawText answers: the text's height, or with DT_VCENTER/DT_BOTTOM
  // on a single line the distance from the rectangle's top to its bottom.
  int Result() const { return m_result; }
  // The rectangle DT_CALCRECT writes back.
  const RECT& CalculatedRect() const { return m_calcRect; }

 private:
  std::vector<Line> m_lines;
  int m_result = 0;
  RECT m_calcRect{};
};
