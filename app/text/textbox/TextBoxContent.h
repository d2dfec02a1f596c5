#pragma once
// The content of a text box: its characters (bytes of the ANSI code page, a
// double-byte character taking two), the style index of each, the style
// table, the line table, and per character its advance and its position
// along its line.
//
// At rest the content is one block of movable global memory, packed with no
// gaps and stored in documents as it stands (little-endian):
//   WORD n, WORD s, WORD l                   characters, styles, lines
//   n bytes                                  the characters
//   n bytes                                  their style indices
//   s x TEXTBOXSTYLE (136 bytes)             the style table
//   l x TEXTBOXLINE (48 bytes)               the line table
//   n doubles                                the advances
//   n doubles                                the positions
// 6 + 18n + 136s + 48l bytes in all.
//
// While an operation works on it the content is unpacked into a working
// buffer of fixed capacity (TEXTBOX_CONTENT): 8192 characters, 256 styles,
// 512 lines. The position array holds one entry more than the characters
// (the end of the last line), so a content has at most 8191 characters.

#include <cstddef>

#include "app/text/textbox/TextBoxBlocks.h"
#include "platform/base/types/WinTypes.h"

struct TEXTBOX_CONTENT {
  static constexpr int kMaxBytes = 8192;
  static constexpr int kMaxCharacters = kMaxBytes - 1;
  static constexpr int kMaxStyles = 256;
  static constexpr int kMaxLines = 512;

  WORD count;
  WORD styleCount;
  WORD lineCount;
  BYTE text[kMaxBytes];
  BYTE styleIndex[kMaxBytes + 2];
  TEXTBOXSTYLE styles[kMaxStyles];
  TEXTBOXLINE lines[kMaxLines];
  double advances[kMaxBytes];
  double positions[kMaxBytes];
};
static_assert(sizeof(TEXTBOX_CONTENT) == 206856);

// The three counts at the head of a content block.
struct TEXTBOX_COUNTS {
  static constexpr std::size_t kSize = 6;
  WORD count;
  WORD styleCount;
  WORD lineCount;

  // The block that holds them: 6 + 18n + 136s + 48l bytes.
  std::size_t BlockSize() const;
  // Whether the working buffer can hold them: n <= 8191, s <= 256, l <= 512.
  bool FitWorkingBuffer() const;
};

TEXTBOX_COUNTS ReadContentCounts(const BYTE* block);
// Whether the body of a block whose counts fit the working buffer is one
// the layout can work on: every style index names a style of the table and
// every line's characters lie within the text.
bool IsContentBodySound(const BYTE* block, const TEXTBOX_COUNTS& counts);

// A new content block (movable, zero-initialised) holding the working
// buffer, or null when it cannot be made.
HGLOBAL PackContentBlock(const TEXTBOX_CONTENT& content);
// Fills the working buffer (zero-filled by the caller) from a block; false
// when the block cannot be locked or is shorter than its counts say.
bool UnpackContentBlock(HGLOBAL block, TEXTBOX_CONTENT* content);
// A new block with the same bytes (as many as its counts say), or null for a
// null block or when memory runs out.
HGLOBAL DuplicateContentBlock(HGLOBAL block);
