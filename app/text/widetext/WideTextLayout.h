#pragma once
// The layout of a wide-character text part's text for one device context:
// its lines, and per UTF-16 unit the advance, the position along its line
// and the length of the cluster that starts there, with the order the
// clusters are drawn in and how they join. A working block made for one
// layout and dropped by whoever asked for it; never stored.

#include "platform/base/types/WinTypes.h"

struct WIDE_TEXT_LINE {
  double offset;    // shift of the line along the text direction (alignment)
  double position;  // distance from the first line across the text direction
  double height;
  double width;     // advances and character spacing
  WORD first;       // first unit of the line
  WORD count;       // units, the line's closing CR included
};

struct WIDE_TEXT_LAYOUT {
  // The text holds at most this many units and the text sheet this many
  // lines; a longer text is laid out up to them.
  static constexpr int kMaxUnits = 1024;
  static constexpr int kMaxLines = 256;

  WORD unitCount = 0;
  WORD lineCount = 0;
  const WCHAR* text = nullptr;  // the part's own buffer, not a copy
  WIDE_TEXT_LINE lines[kMaxLines] = {};
  // The advance of the cluster that starts at the unit (0 for the other
  // units of a cluster and for CR), its offset from the line's start, and
  // its length in units (0 inside a cluster).
  double advances[kMaxUnits] = {};
  double positions[kMaxUnits] = {};
  WORD clusterLengths[kMaxUnits] = {};
  // Per line, from its first unit on, the starts of its clusters (its CR
  // left out) in the order they follow each other along the text
  // direction: their logical order, turned round where the line holds
  // right-to-left text.
  WORD visualOrder[kMaxUnits] = {};
  // Per cluster start, where its letters join those of the cluster before
  // or after it in logical order (a joining script's letters in one word).
  static constexpr BYTE kJoinsBefore = 1;
  static constexpr BYTE kJoinsAfter = 2;
  BYTE joins[kMaxUnits] = {};
};
