#pragma once
// The layout of a disc-label text part's text for one device context: the
// bytes placed, the lines, and the advance and position of every byte. The
// part keeps one for the last layout and a copy of the last one made for a
// printer. Derived data: cleared and rebuilt by every layout, never stored.

#include "platform/base/types/WinTypes.h"

struct TEXT_LINE {
  double offset;   // shift of the line along the text direction (alignment)
  double top;      // distance from the block's top, across the text direction
  double height;
  double width;    // advances and character spacing, line feed included
  WORD first;      // first byte in the placed text
  WORD count;      // bytes, the terminating line feed included
  WORD reserved1;
  double reserved2;
};

struct TEXT_LAYOUT_AREA {
  // The most a layout places; text beyond either limit is cut there.
  static constexpr int kMaxBytes = 1024;
  static constexpr int kMaxLines = 256;

  WORD byteCount = 0;
  WORD lineCount = 0;
  BYTE text[kMaxBytes] = {};
  TEXT_LINE lines[kMaxLines] = {};
  // Along the text direction: the advance of the character starting at each
  // byte (0 for a trail byte and a line feed), and each byte's offset from
  // the start of its line.
  double advances[kMaxBytes] = {};
  double positions[kMaxBytes] = {};
};
