/*
 * Converts the face background's fill and frame blocks to and from fixed little-endian records.
 * The stream operators move a whole record through a stack buffer, and Read and Write map its
 * bytes to fields. Each Read and its Write must keep the same offsets, or stored documents change
 * meaning.
 */
#include "app/drawlib/background/BackgroundBlocks.h"

#include <cstring>

#include "platform/base/types/ByteOrder.h"
#include "platform/framework/archive/Archive.h"

namespace {

// The stop list from offset 48 of either block: count, nine positions,
// eight colours.
void ReadStops(const BYTE* p, BG_PAINT& paint) {
  // The count ends at 50, nine 2-byte positions end at 68 and eight 4-byte colours end at 100,
  // where the fields of the single blocks go on.
  paint.stopCount = LoadLE16(p + 48);
  for (int i = 0; i < 9; ++i) paint.stopPos[i] = LoadLE16(p + 50 + 2 * i);
  for (int i = 0; i < 8; ++i) paint.stopColor[i] = LoadLE32(p + 68 + 4 * i);
}

void WriteStops(BYTE* p, const BG_PAINT& paint) {
  StoreLE16(p + 48, paint.stopCount);
  for (int i = 0; i < 9; ++i) StoreLE16(p + 50 + 2 * i, paint.stopPos[i]);
  for (int i = 0; i < 8; ++i) StoreLE32(p + 68 + 4 * i, paint.stopColor[i]);
}

}  // namespace

void BG_FILL::Read(const BYTE* p) {
  paint.kind = LoadLE16(p);
  // The unused fields are kept and written back, so a record that is read and stored again stays
  // the same byte for byte.
  unused1 = LoadLE16(p + 2);
  paint.hatch = LoadLE32(p + 4);
  paint.color = LoadLE32(p + 8);
  paint.backColor = LoadLE32(p + 12);
  paint.gradKind = LoadLE32(p + 16);
  unused2 = LoadLE32(p + 20);
  paint.angle = LoadLEDouble(p + 24);
  paint.centreX = LoadLEDouble(p + 32);
  paint.centreY = LoadLEDouble(p + 40);
  ReadStops(p, paint);
  tile = LoadLE32(p + 100);
  tileSize = LoadLE32(p + 104);
  alternate = LoadLE32(p + 108);
}

void BG_FILL::Write(BYTE* p) const {
  StoreLE16(p, paint.kind);
  StoreLE16(p + 2, unused1);
  StoreLE32(p + 4, paint.hatch);
  StoreLE32(p + 8, paint.color);
  StoreLE32(p + 12, paint.backColor);
  StoreLE32(p + 16, paint.gradKind);
  StoreLE32(p + 20, unused2);
  StoreLEDouble(p + 24, paint.angle);
  StoreLEDouble(p + 32, paint.centreX);
  StoreLEDouble(p + 40, paint.centreY);
  WriteStops(p, paint);
  StoreLE32(p + 100, tile);
  StoreLE32(p + 104, tileSize);
  StoreLE32(p + 108, alternate);
}

// A frame starts black on white, the reverse of the colours BG_PAINT gives a fill.
BG_FRAME::BG_FRAME() {
  paint.color = 0;
  paint.backColor = 0xFFFFFF;
}

void BG_FRAME::Read(const BYTE* p) {
  // The width pushes the first fields four bytes further than in a fill, but no unused DWORD
  // follows the gradation kind, so the doubles start at 24 in both.
  width = LoadLE32(p);
  paint.kind = LoadLE16(p + 4);
  unused1 = LoadLE16(p + 6);
  paint.hatch = LoadLE32(p + 8);
  paint.color = LoadLE32(p + 12);
  paint.backColor = LoadLE32(p + 16);
  paint.gradKind = LoadLE32(p + 20);
  paint.angle = LoadLEDouble(p + 24);
  paint.centreX = LoadLEDouble(p + 32);
  paint.centreY = LoadLEDouble(p + 40);
  ReadStops(p, paint);
  unused2 = LoadLE32(p + 100);
}

void BG_FRAME::Write(BYTE* p) const {
  StoreLE32(p, width);
  StoreLE16(p + 4, paint.kind);
  StoreLE16(p + 6, unused1);
  StoreLE32(p + 8, paint.hatch);
  StoreLE32(p + 12, paint.color);
  StoreLE32(p + 16, paint.backColor);
  StoreLE32(p + 20, paint.gradKind);
  StoreLEDouble(p + 24, paint.angle);
  StoreLEDouble(p + 32, paint.centreX);
  StoreLEDouble(p + 40, paint.centreY);
  WriteStops(p, paint);
  StoreLE32(p + 100, unused2);
}

CArchive& operator<<(CArchive& ar, const BG_FILL& f) {
  // Not cleared beforehand: Write covers all 112 bytes, unused fields included.
  BYTE block[BG_FILL::kSize];
  f.Write(block);
  ar.Write(block, sizeof block);
  return ar;
}

CArchive& operator>>(CArchive& ar, BG_FILL& f) {
  BYTE block[BG_FILL::kSize];
  ar.ReadExact(block, sizeof block);
  f.Read(block);
  return ar;
}

CArchive& operator<<(CArchive& ar, const BG_FRAME& f) {
  BYTE block[BG_FRAME::kSize];
  f.Write(block);
  ar.Write(block, sizeof block);
  return ar;
}

CArchive& operator>>(CArchive& ar, BG_FRAME& f) {
  BYTE block[BG_FRAME::kSize];
  ar.ReadExact(block, sizeof block);
  f.Read(block);
  return ar;
}
