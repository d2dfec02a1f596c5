#pragma once
// The layout of a disc-label text part's text for one device context: the
// bytes placed, the lines, and the advance and position of every byte. The
// part keeps one for the last layout and a copy of the last one made for a
// printer. Derived data: cleared and rebuilt by every layout, never stored.

#include <cstddef>
#include <vector>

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
  // Held for what the text can place, not for the limits: a part keeps two
  // of these, and a label of a thousand text parts kept sixty megabytes of
  // them. Entries a layout did not place read as 0 through the accessors
  // below (an empty line), up to the limits.
  std::vector<BYTE> text;
  std::vector<TEXT_LINE> lines;
  // Along the text direction: the advance of the character starting at each
  // byte (0 for a trail byte and a line feed), and each byte's offset from
  // the start of its line.
  std::vector<double> advances;
  std::vector<double> positions;

  // Empties the area and makes room for a layout of at most `bytes` bytes
  // on at most `lines` lines (each cut to the limits).
  void Reset(int bytes, int lineLimit);
  BYTE TextAt(int i) const { return At(text, i); }
  double AdvanceAt(int i) const { return At(advances, i); }
  double PositionAt(int i) const { return At(positions, i); }
  const TEXT_LINE& LineAt(int line) const;

 private:
  template <class T>
  static T At(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : T{};
  }
};
