/*
 * Converts the four fixed records of a text box between their stored little-endian bytes and the
 * structs in memory. Compile-time checks pin the size of each struct and the offsets of selected
 * fields, while Read and Write address the bytes by literal offsets, so a change of layout has to
 * be made in the struct, the checks and both functions together. Each Write mirrors its Read field
 * for field, reserved bytes included. The functions take no length: the caller supplies kSize
 * bytes to read from or to write into.
 */
#include "app/text/textbox/TextBoxBlocks.h"

#include <cstring>

#include "platform/base/types/ByteOrder.h"

// The in-memory records lie as the stored ones: no padding, every field at
// its offset.
static_assert(sizeof(TEXTBOXLAYOUT) == TEXTBOXLAYOUT::kSize);
// Two LONGs come first, 4 + 4 = 8; after this one the two SHORTs fill bytes 12 to 15, which makes
// 16.
static_assert(offsetof(TEXTBOXLAYOUT, characterAlignment) == 8);
static_assert(offsetof(TEXTBOXLAYOUT, lineSpacing) == 14);

// The sum is 4 + 4 + 3 x 8 + 4 + 32 + 32 + 4 = 104, a multiple of 8 as the doubles demand.
static_assert(sizeof(TEXTBOXGRAD) == TEXTBOXGRAD::kSize);
static_assert(offsetof(TEXTBOXGRAD, angle) == 8);
static_assert(offsetof(TEXTBOXGRAD, stopCount) == 32);
static_assert(offsetof(TEXTBOXGRAD, stopPos) == 36);
static_assert(offsetof(TEXTBOXGRAD, stopColor) == 68);
// The eight colours end at 68 + 32 = 100. Were these four bytes not named, alignment would still
// pad the struct to 104, but Read and Write would lose what they hold.
static_assert(offsetof(TEXTBOXGRAD, reserved2) == 100);

static_assert(sizeof(TEXTBOXSTYLE) == TEXTBOXSTYLE::kSize);
static_assert(offsetof(TEXTBOXSTYLE, sizeUnit) == 32);
static_assert(offsetof(TEXTBOXSTYLE, size) == 36);
static_assert(offsetof(TEXTBOXSTYLE, shapeMode) == 40);
static_assert(offsetof(TEXTBOXSTYLE, widthSize) == 48);
static_assert(offsetof(TEXTBOXSTYLE, flags) == 50);
static_assert(offsetof(TEXTBOXSTYLE, slantMode) == 52);
// 56 is a multiple of 8, so the double needs no padding before it; a field inserted ahead of it
// would have to keep that.
static_assert(offsetof(TEXTBOXSTYLE, slantAngle) == 56);
static_assert(offsetof(TEXTBOXSTYLE, fillKind) == 64);
static_assert(offsetof(TEXTBOXSTYLE, fillExtra) == 80);
static_assert(offsetof(TEXTBOXSTYLE, outlineOn) == 84);
static_assert(offsetof(TEXTBOXSTYLE, outlineExtra) == 88);
// The DWORD at 88 and the four reserved bytes at 92 lead up to 96.
static_assert(offsetof(TEXTBOXSTYLE, outlineWidth) == 96);
static_assert(offsetof(TEXTBOXSTYLE, outlineColor) == 100);
static_assert(offsetof(TEXTBOXSTYLE, shadowOn) == 104);
static_assert(offsetof(TEXTBOXSTYLE, shadowFillKind) == 112);
static_assert(offsetof(TEXTBOXSTYLE, shadowExtra) == 128);
// The last four bytes bring the size to 136 = 17 x 8, so no tail padding arises that SameAs would
// compare without Read having set it.
static_assert(offsetof(TEXTBOXSTYLE, reserved6) == 132);

// Four doubles take 32 bytes, three WORDs and two reserved bytes reach 40, and the last double
// ends at 48.
static_assert(sizeof(TEXTBOXLINE) == TEXTBOXLINE::kSize);
static_assert(offsetof(TEXTBOXLINE, first) == 32);
static_assert(offsetof(TEXTBOXLINE, kind) == 36);
static_assert(offsetof(TEXTBOXLINE, spacing) == 40);

// The casts to SHORT bring back the sign of the percentages: a stored 0xFFF6 becomes -10.
void TEXTBOXLAYOUT::Read(const BYTE* p) {
  orientation = static_cast<LONG>(LoadLE32(p));
  alignment = static_cast<LONG>(LoadLE32(p + 4));
  characterAlignment = static_cast<LONG>(LoadLE32(p + 8));
  charSpacing = static_cast<SHORT>(LoadLE16(p + 12));
  lineSpacing = static_cast<SHORT>(LoadLE16(p + 14));
}

// Casting to the unsigned type of the same width keeps the bits, so -10 goes out as 0xFFF6 again.
void TEXTBOXLAYOUT::Write(BYTE* p) const {
  StoreLE32(p, static_cast<DWORD>(orientation));
  StoreLE32(p + 4, static_cast<DWORD>(alignment));
  StoreLE32(p + 8, static_cast<DWORD>(characterAlignment));
  StoreLE16(p + 12, static_cast<WORD>(charSpacing));
  StoreLE16(p + 14, static_cast<WORD>(lineSpacing));
}

void TEXTBOXGRAD::Read(const BYTE* p) {
  on = LoadLE16(p);
  std::memcpy(reserved1, p + 2, 2);
  shape = static_cast<LONG>(LoadLE32(p + 4));
  angle = LoadLEDouble(p + 8);
  centreX = LoadLEDouble(p + 16);
  centreY = LoadLEDouble(p + 24);
  stopCount = static_cast<LONG>(LoadLE32(p + 32));
  // The count does not steer these two loops: all eight slots are carried, so entries beyond it
  // survive a round trip. The last position lies at 36 + 4 x 7 = 64 and ends at 68, where the
  // colours begin.
  for (int i = 0; i < kStops; ++i) stopPos[i] = static_cast<LONG>(LoadLE32(p + 36 + 4 * i));
  for (int i = 0; i < kStops; ++i) stopColor[i] = LoadLE32(p + 68 + 4 * i);
  std::memcpy(reserved2, p + 100, 4);
}

void TEXTBOXGRAD::Write(BYTE* p) const {
  StoreLE16(p, on);
  std::memcpy(p + 2, reserved1, 2);
  StoreLE32(p + 4, static_cast<DWORD>(shape));
  StoreLEDouble(p + 8, angle);
  StoreLEDouble(p + 16, centreX);
  StoreLEDouble(p + 24, centreY);
  StoreLE32(p + 32, static_cast<DWORD>(stopCount));
  for (int i = 0; i < kStops; ++i) StoreLE32(p + 36 + 4 * i, static_cast<DWORD>(stopPos[i]));
  for (int i = 0; i < kStops; ++i) StoreLE32(p + 68 + 4 * i, stopColor[i]);
  std::memcpy(p + 100, reserved2, 4);
}

void TEXTBOXSTYLE::Read(const BYTE* p) {
  // The whole array is copied rather than the string up to its terminator, because SameAs also
  // compares the bytes behind it.
  std::memcpy(face, p, kFaceBytes);
  sizeUnit = static_cast<LONG>(LoadLE32(p + 32));
  size = LoadLE16(p + 36);
  std::memcpy(reserved1, p + 38, 2);
  shapeMode = static_cast<LONG>(LoadLE32(p + 40));
  widthPercent = LoadLE16(p + 44);
  heightPercent = LoadLE16(p + 46);
  widthSize = LoadLE16(p + 48);
  flags = LoadLE16(p + 50);
  slantMode = static_cast<LONG>(LoadLE32(p + 52));
  slantAngle = LoadLEDouble(p + 56);
  fillKind = static_cast<LONG>(LoadLE32(p + 64));
  hatch = static_cast<LONG>(LoadLE32(p + 68));
  fillColor = LoadLE32(p + 72);
  hatchBackColor = LoadLE32(p + 76);
  fillExtra = LoadLE32(p + 80);
  outlineOn = LoadLE16(p + 84);
  std::memcpy(reserved2, p + 86, 2);
  outlineExtra = LoadLE32(p + 88);
  std::memcpy(reserved3, p + 92, 4);
  outlineWidth = LoadLE16(p + 96);
  std::memcpy(reserved4, p + 98, 2);
  outlineColor = LoadLE32(p + 100);
  shadowOn = LoadLE16(p + 104);
  // The shadow offsets are signed, unlike the other 16-bit fields of this record, so a shadow can
  // fall to either side.
  shadowX = static_cast<SHORT>(LoadLE16(p + 106));
  shadowY = static_cast<SHORT>(LoadLE16(p + 108));
  std::memcpy(reserved5, p + 110, 2);
  shadowFillKind = static_cast<LONG>(LoadLE32(p + 112));
  shadowHatch = static_cast<LONG>(LoadLE32(p + 116));
  shadowFillColor = LoadLE32(p + 120);
  shadowHatchBackColor = LoadLE32(p + 124);
  shadowExtra = LoadLE32(p + 128);
  std::memcpy(reserved6, p + 132, 4);
}

// A field left out here would put whatever the caller's buffer held into the record, since nothing
// clears the buffer first.
void TEXTBOXSTYLE::Write(BYTE* p) const {
  std::memcpy(p, face, kFaceBytes);
  StoreLE32(p + 32, static_cast<DWORD>(sizeUnit));
  StoreLE16(p + 36, size);
  std::memcpy(p + 38, reserved1, 2);
  StoreLE32(p + 40, static_cast<DWORD>(shapeMode));
  StoreLE16(p + 44, widthPercent);
  StoreLE16(p + 46, heightPercent);
  StoreLE16(p + 48, widthSize);
  StoreLE16(p + 50, flags);
  StoreLE32(p + 52, static_cast<DWORD>(slantMode));
  StoreLEDouble(p + 56, slantAngle);
  StoreLE32(p + 64, static_cast<DWORD>(fillKind));
  StoreLE32(p + 68, static_cast<DWORD>(hatch));
  StoreLE32(p + 72, fillColor);
  StoreLE32(p + 76, hatchBackColor);
  StoreLE32(p + 80, fillExtra);
  StoreLE16(p + 84, outlineOn);
  std::memcpy(p + 86, reserved2, 2);
  StoreLE32(p + 88, outlineExtra);
  std::memcpy(p + 92, reserved3, 4);
  StoreLE16(p + 96, outlineWidth);
  std::memcpy(p + 98, reserved4, 2);
  StoreLE32(p + 100, outlineColor);
  StoreLE16(p + 104, shadowOn);
  StoreLE16(p + 106, static_cast<WORD>(shadowX));
  StoreLE16(p + 108, static_cast<WORD>(shadowY));
  std::memcpy(p + 110, reserved5, 2);
  StoreLE32(p + 112, static_cast<DWORD>(shadowFillKind));
  StoreLE32(p + 116, static_cast<DWORD>(shadowHatch));
  StoreLE32(p + 120, shadowFillColor);
  StoreLE32(p + 124, shadowHatchBackColor);
  StoreLE32(p + 128, shadowExtra);
  std::memcpy(p + 132, reserved6, 4);
}

// Doubles are compared by their bits: slant angles of 0.0 and -0.0 count as different although
// they are equal as numbers.
bool TEXTBOXSTYLE::SameAs(const TEXTBOXSTYLE& other) const {
  // The record has no padding (see the offsets above), so its bytes are
  // its fields.
  return std::memcmp(this, &other, kSize) == 0;
}

void TEXTBOXLINE::Read(const BYTE* p) {
  start = LoadLEDouble(p);
  cross = LoadLEDouble(p + 8);
  thickness = LoadLEDouble(p + 16);
  length = LoadLEDouble(p + 24);
  first = LoadLE16(p + 32);
  count = LoadLE16(p + 34);
  kind = LoadLE16(p + 36);
  // Carried along unread so that the record goes back unchanged; they also bring the double that
  // follows to offset 40.
  std::memcpy(reserved, p + 38, 2);
  spacing = LoadLEDouble(p + 40);
}

void TEXTBOXLINE::Write(BYTE* p) const {
  StoreLEDouble(p, start);
  StoreLEDouble(p + 8, cross);
  StoreLEDouble(p + 16, thickness);
  StoreLEDouble(p + 24, length);
  StoreLE16(p + 32, first);
  StoreLE16(p + 34, count);
  StoreLE16(p + 36, kind);
  std::memcpy(p + 38, reserved, 2);
  StoreLEDouble(p + 40, spacing);
}
