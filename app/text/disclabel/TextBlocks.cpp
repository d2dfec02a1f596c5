/*
 * Moves the style, fill, layout and format blocks between their packed little-endian bytes and the
 * structs, field by field at fixed offsets, so that neither struct padding nor the host's byte
 * order matters. A style read takes the face, the text fill, the shadow with its own fill and then
 * the outline, and hands the two stored image slot values to the caller, as the image pointers are
 * left null. Older, shorter blocks are read into the same structs, while writing produces the
 * current form alone. The functions take no length, so the caller must supply buffers of the full
 * block size.
 */
#include "app/text/disclabel/TextBlocks.h"

#include <algorithm>
#include <cstring>

#include "platform/base/types/ByteOrder.h"

namespace {

// Offsets of the fields that the code reads by name, checked against the
// block sizes: each block's fields end where the next begins.
constexpr std::size_t kStyleFill = 48;
constexpr std::size_t kStyleShadow = 152;
constexpr std::size_t kStyleShadowFill = 160;
constexpr std::size_t kStyleOutline = 264;
static_assert(kStyleShadowFill + TEXTFILL::kSize == kStyleOutline);
// The outline's fields take 12 bytes and the style's last four reserved bytes follow them: 264 +
// 12 + 4 = 280.
static_assert(kStyleOutline + 16 == TEXTSTYLE::kSize);
// The 8 bytes between the two fills are the shadow's own fields (on, x, y, two reserved bytes): 48
// + 104 + 8 = 160.
static_assert(kStyleFill + TEXTFILL::kSize + 8 == kStyleShadowFill);
// In the older style block the shadow and outline sit 8 bytes earlier.
constexpr std::size_t kOlderFill = 40;
constexpr std::size_t kOlderShadow = 144;
constexpr std::size_t kOlderOutline = 256;
static_assert(kOlderShadow + 8 + TEXTFILL::kSize == kOlderOutline);
static_assert(kOlderOutline + 16 == TEXTSTYLE::kOlderSize);

constexpr std::size_t kLayoutEnvelope = 8;
constexpr std::size_t kLayoutCurves = 16;
constexpr std::size_t kLayoutStrength = 272;
constexpr std::size_t kLayoutArcSide = 280;
constexpr std::size_t kLayoutArcCentre = 288;
// Sixteen points of two doubles each take 256 bytes: 16 + 256 = 272.
static_assert(kLayoutCurves + 16 * 16 == kLayoutStrength);
static_assert(kLayoutArcCentre + 16 == TEXTLAYOUT::kSize);

// Serves both style sizes, since the shadow part is laid out alike in them and only its start
// differs.
void ReadShadow(const BYTE* p, TEXTSTYLE& s, DWORD* slot) {
  s.shadowOn = LoadLE16(p);
  // The cast restores the sign: a stored 0xFFF6 is an offset of -10.
  s.shadowX = static_cast<SHORT>(LoadLE16(p + 2));
  s.shadowY = static_cast<SHORT>(LoadLE16(p + 4));
  std::memcpy(s.reserved2, p + 6, 2);
  s.shadowFill.Read(p + 8, slot);
}

// The outline block: on, width kind, explicit width, two reserved bytes,
// colour.
void ReadOutline(const BYTE* p, TEXTSTYLE& s) {
  s.outlineOn = LoadLE16(p);
  s.outlineKind = LoadLE16(p + 2);
  s.outlineWidth = LoadLE16(p + 4);
  std::memcpy(s.reserved3, p + 6, 2);
  s.outlineColor = LoadLE32(p + 8);
}

// The face field with a terminator where it lacks one.
void ReadFace(const BYTE* p, CHAR* face) {
  // The whole field is copied, bytes after the terminator included, so that Write returns them
  // unchanged.
  std::memcpy(face, p, TEXTSTYLE::kFaceBytes);
  if (std::find(face, face + TEXTSTYLE::kFaceBytes, '\0') == face + TEXTSTYLE::kFaceBytes)
    face[TEXTSTYLE::kFaceBytes - 1] = '\0';
}

}  // namespace

void TEXTFILL::Read(const BYTE* p, DWORD* slot) {
  kind = LoadLE16(p);
  std::memcpy(reserved1, p + 2, 2);
  hatch = LoadLE32(p + 4);
  faceColor = LoadLE32(p + 8);
  backColor = LoadLE32(p + 12);
  gradShape = LoadLE32(p + 16);
  std::memcpy(reserved2, p + 20, 4);
  gradAngle = LoadLEDouble(p + 24);
  centreX = LoadLEDouble(p + 32);
  centreY = LoadLEDouble(p + 40);
  stopCount = LoadLE16(p + 48);
  // All eight stops are read whatever stopCount says, so unused entries survive a rewrite. The
  // positions take bytes 50 to 65 and the colours bytes 68 to 99, which leaves the slot at 100 as
  // the last four of the 104.
  for (int i = 0; i < kStops; ++i) stopPos[i] = LoadLE16(p + 50 + 2 * i);
  std::memcpy(reserved3, p + 66, 2);
  for (int i = 0; i < kStops; ++i) stopColor[i] = LoadLE32(p + 68 + 4 * i);
  *slot = LoadLE32(p + 100);
  // The stored slot is only a flag and must not be taken for a pointer. An image held before the
  // read is not released here, just no longer referred to by this block.
  image = nullptr;
}

void TEXTFILL::Write(BYTE* p) const {
  StoreLE16(p, kind);
  std::memcpy(p + 2, reserved1, 2);
  StoreLE32(p + 4, hatch);
  StoreLE32(p + 8, faceColor);
  StoreLE32(p + 12, backColor);
  StoreLE32(p + 16, gradShape);
  std::memcpy(p + 20, reserved2, 4);
  StoreLEDouble(p + 24, gradAngle);
  StoreLEDouble(p + 32, centreX);
  StoreLEDouble(p + 40, centreY);
  StoreLE16(p + 48, stopCount);
  for (int i = 0; i < kStops; ++i) StoreLE16(p + 50 + 2 * i, stopPos[i]);
  std::memcpy(p + 66, reserved3, 2);
  for (int i = 0; i < kStops; ++i) StoreLE32(p + 68 + 4 * i, stopColor[i]);
  // The pointer itself never reaches the file. A slot that was read as some other non-zero value
  // goes back as 1 once an image is attached, and as 0 if none was.
  StoreLE32(p + 100, image != nullptr ? 1 : 0);
}

void TEXTSTYLE::Read(const BYTE* p, DWORD slots[2]) {
  ReadFace(p, face);
  size = LoadLE16(p + 32);
  styleBits = LoadLE16(p + 34);
  proportion = static_cast<LONG>(LoadLE32(p + 36));
  condensedRatio = LoadLE16(p + 40);
  flattenedRatio = LoadLE16(p + 42);
  std::memcpy(reserved1, p + 44, 4);
  fill.Read(p + kStyleFill, &slots[0]);
  ReadShadow(p + kStyleShadow, *this, &slots[1]);
  ReadOutline(p + kStyleOutline, *this);
  std::memcpy(reserved4, p + 276, 4);
}

void TEXTSTYLE::Write(BYTE* p) const {
  std::memcpy(p, face, kFaceBytes);
  StoreLE16(p + 32, size);
  StoreLE16(p + 34, styleBits);
  StoreLE32(p + 36, static_cast<DWORD>(proportion));
  StoreLE16(p + 40, condensedRatio);
  StoreLE16(p + 42, flattenedRatio);
  std::memcpy(p + 44, reserved1, 4);
  fill.Write(p + kStyleFill);
  StoreLE16(p + kStyleShadow, shadowOn);
  StoreLE16(p + kStyleShadow + 2, static_cast<WORD>(shadowX));
  StoreLE16(p + kStyleShadow + 4, static_cast<WORD>(shadowY));
  std::memcpy(p + kStyleShadow + 6, reserved2, 2);
  shadowFill.Write(p + kStyleShadowFill);
  StoreLE16(p + kStyleOutline, outlineOn);
  StoreLE16(p + kStyleOutline + 2, outlineKind);
  StoreLE16(p + kStyleOutline + 4, outlineWidth);
  std::memcpy(p + kStyleOutline + 6, reserved3, 2);
  StoreLE32(p + kStyleOutline + 8, outlineColor);
  std::memcpy(p + 276, reserved4, 4);
}

void TEXTSTYLE::ReadOlder(const BYTE* p, DWORD slots[2]) {
  *this = TEXTSTYLE{};
  // The older face is taken up to its terminator; the rest of the field
  // stays zero.
  const BYTE* end = std::find(p, p + kFaceBytes, 0);
  std::memcpy(face, p, static_cast<std::size_t>(end - p));
  if (end == p + kFaceBytes) face[kFaceBytes - 1] = '\0';
  size = LoadLE16(p + 32);
  styleBits = LoadLE16(p + 34);
  // Bytes 36 to 39 of the older block are passed over, and the reserved fields not read here stay
  // zero from the reset above.
  proportion = 0;
  condensedRatio = 75;
  flattenedRatio = 75;
  fill.Read(p + kOlderFill, &slots[0]);
  ReadShadow(p + kOlderShadow, *this, &slots[1]);
  ReadOutline(p + kOlderOutline, *this);
}

void TEXTLAYOUT::Read(const BYTE* p) {
  mode = LoadLE16(p);
  std::memcpy(reserved1, p + 2, 6);
  envelope.preset = LoadLE16(p + kLayoutEnvelope);
  envelope.kind = LoadLE16(p + kLayoutEnvelope + 2);
  // ENVELOPE_BLOCK is filled member by member because the stored form has reserved bytes among its
  // fields; these are kept in the layout's own arrays.
  std::memcpy(reserved2, p + 12, 4);
  for (int i = 0; i < 16; ++i) {
    // Point i starts at 16 + 16 * i, so the last one, i = 15, fills bytes 256 to 271, right up to
    // the strength.
    envelope.curves[i].x = LoadLEDouble(p + kLayoutCurves + 16 * i);
    envelope.curves[i].y = LoadLEDouble(p + kLayoutCurves + 16 * i + 8);
  }
  envelope.strength = LoadLE16(p + kLayoutStrength);
  std::memcpy(reserved3, p + kLayoutStrength + 2, 6);
  arcSide = static_cast<LONG>(LoadLE32(p + kLayoutArcSide));
  std::memcpy(reserved4, p + kLayoutArcSide + 4, 4);
  arcCentreX = LoadLEDouble(p + kLayoutArcCentre);
  arcCentreY = LoadLEDouble(p + kLayoutArcCentre + 8);
}

void TEXTLAYOUT::Write(BYTE* p) const {
  StoreLE16(p, mode);
  std::memcpy(p + 2, reserved1, 6);
  StoreLE16(p + kLayoutEnvelope, envelope.preset);
  StoreLE16(p + kLayoutEnvelope + 2, envelope.kind);
  std::memcpy(p + 12, reserved2, 4);
  for (int i = 0; i < 16; ++i) {
    StoreLEDouble(p + kLayoutCurves + 16 * i, envelope.curves[i].x);
    StoreLEDouble(p + kLayoutCurves + 16 * i + 8, envelope.curves[i].y);
  }
  StoreLE16(p + kLayoutStrength, envelope.strength);
  std::memcpy(p + kLayoutStrength + 2, reserved3, 6);
  StoreLE32(p + kLayoutArcSide, static_cast<DWORD>(arcSide));
  std::memcpy(p + kLayoutArcSide + 4, reserved4, 4);
  StoreLEDouble(p + kLayoutArcCentre, arcCentreX);
  StoreLEDouble(p + kLayoutArcCentre + 8, arcCentreY);
}

void TEXTFORMAT::Read(const BYTE* p) {
  // Must come before the loop: it zeroes the reserved words that the loop then fills from bytes 14
  // to 19.
  ReadOlder(p);
  for (int i = 0; i < 3; ++i) reserved[i] = LoadLE16(p + 14 + 2 * i);
}

void TEXTFORMAT::ReadOlder(const BYTE* p) {
  horizontal = static_cast<LONG>(LoadLE32(p));
  alignment = static_cast<LONG>(LoadLE32(p + 4));
  charSpacing = static_cast<SHORT>(LoadLE16(p + 8));
  lineSpacing = static_cast<SHORT>(LoadLE16(p + 10));
  autoSize = LoadLE16(p + 12);
  // Clears what an earlier read may have left, so that Write does not put stale words after an
  // older block's fields.
  reserved[0] = reserved[1] = reserved[2] = 0;
}

void TEXTFORMAT::Write(BYTE* p) const {
  StoreLE32(p, static_cast<DWORD>(horizontal));
  StoreLE32(p + 4, static_cast<DWORD>(alignment));
  StoreLE16(p + 8, static_cast<WORD>(charSpacing));
  StoreLE16(p + 10, static_cast<WORD>(lineSpacing));
  StoreLE16(p + 12, autoSize);
  for (int i = 0; i < 3; ++i) StoreLE16(p + 14 + 2 * i, reserved[i]);
}
