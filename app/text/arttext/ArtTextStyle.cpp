/*
 * Converts a text style between its struct and the stored little-endian block. Read and Write
 * visit the same offsets, so a change to one, or to an offset constant, needs the same change in
 * the other. The gradation goes through its own pair of helpers, with its four trailing bytes
 * carried separately. Read repairs an oversized character count and unterminated strings, so a
 * block with those defects is written back changed. SetText replaces the text and its two lengths
 * but leaves the measured advances, descents and box size alone, so these must be measured again
 * afterwards.
 */
#include "app/text/arttext/ArtTextStyle.h"

#include <algorithm>
#include <cstring>

#include "app/text/arttext/ArtShared.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Offsets of the fields read by name; each group ends where the next one
// begins.
constexpr std::size_t kThreeD = 6;
constexpr std::size_t kDepth = 14;
constexpr std::size_t kFace = 38;
constexpr std::size_t kSizeField = 70;
constexpr std::size_t kPen = 74;
constexpr std::size_t kFill = 82;
constexpr std::size_t kGradationAt = 94;
constexpr std::size_t kGradationBytes = 104;
constexpr std::size_t kTextWidth = 198;
constexpr std::size_t kByteLength = 206;
constexpr std::size_t kText = 210;
constexpr std::size_t kAdvances = 274;
constexpr std::size_t kDescents = 402;
constexpr std::size_t kHorizontal = 658;
static_assert(kDepth + 3 * 8 == kFace);
static_assert(kFace + ARTTEXTSTYLE::kFaceBytes == kSizeField);
static_assert(kPen + 8 == kFill && kFill + 12 == kGradationAt);
static_assert(kGradationAt + kGradationBytes == kTextWidth);
static_assert(kFigGradBytes + 4 == kGradationBytes);
// The tail of the block adds up as 210 + 64 = 274, 274 + 2 * 64 = 402, 402 + 4 * 64 = 658 and 658
// + 2 = 660, so changing an array size stops the build instead of shifting stored fields.
static_assert(kText + ARTTEXTSTYLE::kTextBytes == kAdvances);
static_assert(kAdvances + 2 * ARTTEXTSTYLE::kMaxChars == kDescents);
static_assert(kDescents + 4 * ARTTEXTSTYLE::kMaxChars == kHorizontal);
static_assert(kHorizontal + 2 == ARTTEXTSTYLE::kSize);

// The gradation as it lies in memory on the design's platform: shape, bitmap
// size, then the doubles from offset 8 on, the stops, and four bytes of
// padding (kept in gradationTail).
void ReadGradation(const BYTE* p, FIG_GRAD* g) {
  g->shape = static_cast<int>(LoadLE32(p));
  g->dibSize = static_cast<int>(LoadLE32(p + 4));
  g->angle = LoadLEDouble(p + 8);
  g->offsetX = LoadLEDouble(p + 16);
  g->offsetY = LoadLEDouble(p + 24);
  g->stopCount = static_cast<int>(LoadLE32(p + 32));
  // Position i lies at 36 + 4i and its colour at 68 + 4i, so stop 1 is read from 40 and 72. The
  // loop ignores stopCount, which keeps the contents of unused stops for writing back.
  for (int i = 0; i < kFigGradStops; ++i) {
    g->stopPos[i] = static_cast<int>(LoadLE32(p + 36 + 4 * i));
    g->stopColor[i] = LoadLE32(p + 68 + 4 * i);
  }
}

// Fills the first kFigGradBytes of the group; the caller stores the four bytes after them.
void WriteGradation(BYTE* p, const FIG_GRAD& g) {
  StoreLE32(p, static_cast<std::uint32_t>(g.shape));
  StoreLE32(p + 4, static_cast<std::uint32_t>(g.dibSize));
  StoreLEDouble(p + 8, g.angle);
  StoreLEDouble(p + 16, g.offsetX);
  StoreLEDouble(p + 24, g.offsetY);
  StoreLE32(p + 32, static_cast<std::uint32_t>(g.stopCount));
  for (int i = 0; i < kFigGradStops; ++i) {
    StoreLE32(p + 36 + 4 * i, static_cast<std::uint32_t>(g.stopPos[i]));
    StoreLE32(p + 68 + 4 * i, g.stopColor[i]);
  }
}

// N is deduced from the destination array, so the copy length cannot disagree with the field.
// Bytes behind the first NUL are kept as they came.
template <std::size_t N>
void ReadTerminated(const BYTE* p, CHAR (&field)[N]) {
  std::memcpy(field, p, N);
  if (std::find(field, field + N, '\0') == field + N) field[N - 1] = '\0';
}

}  // namespace

// The caller must supply kSize readable bytes; no length is passed or checked here.
void ARTTEXTSTYLE::Read(const BYTE* p) {
  std::memcpy(reserved0, p, 2);
  preset = LoadLE16(p + 2);
  upright = p[4];
  reserved5 = p[5];
  threeD = LoadLE32(p + kThreeD);
  sideRed = p[10];
  sideGreen = p[11];
  sideBlue = p[12];
  reserved13 = p[13];
  depth = LoadLEDouble(p + kDepth);
  tiltX = LoadLEDouble(p + kDepth + 8);
  tiltY = LoadLEDouble(p + kDepth + 16);
  ReadTerminated(p + kFace, face);
  size = LoadLE16(p + kSizeField);
  styleBits = p[72];
  reserved73 = p[73];
  penKind = LoadLE16(p + kPen);
  penWidth = LoadLE16(p + kPen + 2);
  penColor = LoadLE32(p + kPen + 4);
  fillKind = LoadLE16(p + kFill);
  hatch = LoadLE16(p + kFill + 2);
  fillColor = LoadLE32(p + kFill + 4);
  hatchColor = LoadLE32(p + kFill + 8);
  ReadGradation(p + kGradationAt, &gradation);
  std::memcpy(gradationTail, p + kGradationAt + kFigGradBytes, 4);
  textWidth = static_cast<LONG>(LoadLE32(p + kTextWidth));
  textHeight = static_cast<LONG>(LoadLE32(p + kTextWidth + 4));
  byteLength = static_cast<SHORT>(LoadLE16(p + kByteLength));
  // A stored count of 70 becomes 64, which keeps loops over charCount inside advances and
  // descents.
  charCount = std::min<WORD>(LoadLE16(p + kByteLength + 2), kMaxChars);
  ReadTerminated(p + kText, text);
  // Each slot is read, also those past charCount, so leftover metrics survive a load and save.
  for (int i = 0; i < kMaxChars; ++i) {
    advances[i] = static_cast<SHORT>(LoadLE16(p + kAdvances + 2 * i));
    descents[i] = static_cast<LONG>(LoadLE32(p + kDescents + 4 * i));
  }
  horizontal = p[kHorizontal];
  reserved659 = p[kHorizontal + 1];
}

// Each byte of the block is assigned, so the caller's buffer needs no clearing first.
void ARTTEXTSTYLE::Write(BYTE* p) const {
  std::memcpy(p, reserved0, 2);
  StoreLE16(p + 2, preset);
  p[4] = upright;
  p[5] = reserved5;
  StoreLE32(p + kThreeD, threeD);
  p[10] = sideRed;
  p[11] = sideGreen;
  p[12] = sideBlue;
  p[13] = reserved13;
  StoreLEDouble(p + kDepth, depth);
  StoreLEDouble(p + kDepth + 8, tiltX);
  StoreLEDouble(p + kDepth + 16, tiltY);
  std::memcpy(p + kFace, face, kFaceBytes);
  StoreLE16(p + kSizeField, size);
  p[72] = styleBits;
  p[73] = reserved73;
  StoreLE16(p + kPen, penKind);
  StoreLE16(p + kPen + 2, penWidth);
  StoreLE32(p + kPen + 4, penColor);
  StoreLE16(p + kFill, fillKind);
  StoreLE16(p + kFill + 2, hatch);
  StoreLE32(p + kFill + 4, fillColor);
  StoreLE32(p + kFill + 8, hatchColor);
  WriteGradation(p + kGradationAt, gradation);
  std::memcpy(p + kGradationAt + kFigGradBytes, gradationTail, 4);
  StoreLE32(p + kTextWidth, static_cast<std::uint32_t>(textWidth));
  StoreLE32(p + kTextWidth + 4, static_cast<std::uint32_t>(textHeight));
  StoreLE16(p + kByteLength, static_cast<std::uint16_t>(byteLength));
  StoreLE16(p + kByteLength + 2, charCount);
  std::memcpy(p + kText, text, kTextBytes);
  for (int i = 0; i < kMaxChars; ++i) {
    StoreLE16(p + kAdvances + 2 * i, static_cast<std::uint16_t>(advances[i]));
    StoreLE32(p + kDescents + 4 * i, static_cast<std::uint32_t>(descents[i]));
  }
  p[kHorizontal] = horizontal;
  p[kHorizontal + 1] = reserved659;
}

// The old text is cleared before the copy, so value must not point into text itself.
void ARTTEXTSTYLE::SetText(LPCSTR value) {
  std::memset(text, 0, kTextBytes);
  // Copying at most 63 bytes leaves the last zero from the memset in place as the terminator.
  std::strncpy(text, value, kTextBytes - 1);
  // Both lengths come from the cut copy, not from value: 100 single bytes give a byte length of
  // 63.
  byteLength = static_cast<SHORT>(std::strlen(text));
  charCount = static_cast<WORD>(std::min(CArtShared::CountChars(text), kMaxChars));
}
