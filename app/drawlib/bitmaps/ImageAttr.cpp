/*
 * Moves picture attributes between memory and a fixed little-endian block, and answers questions
 * about the adjustments in them. The archive operators go through a local block of kSize bytes,
 * which Write fills and Read takes apart. Read and Write use the same offsets, so a field changed
 * in one must change in the other, or stored documents no longer load correctly.
 */
#include "app/drawlib/bitmaps/ImageAttr.h"

#include <cstring>

#include "platform/base/types/ByteOrder.h"
#include "platform/framework/archive/Archive.h"

// The caller must supply kSize readable bytes, since no length is passed. Values are taken as they
// are stored, without a range check.
void IMAGE_ATTR::Read(const BYTE* p) {
  frameLine = LoadLE32(p);
  frameColor = LoadLE32(p + 4);
  frameWidth = LoadLE32(p + 8);
  transparentOn = LoadLE32(p + 12);
  for (int i = 0; i < 4; ++i) transparent[i] = LoadLE32(p + 16 + 4 * i);
  // The cast restores the sign of a 16-bit field: stored 0xFFFF becomes -1.
  cutOutShape = static_cast<SHORT>(LoadLE16(p + 32));
  reserved1 = static_cast<SHORT>(LoadLE16(p + 34));
  cutOutWidth = static_cast<LONG>(LoadLE32(p + 36));
  cutOutHeight = static_cast<LONG>(LoadLE32(p + 40));
  cutOutOffsetX = static_cast<LONG>(LoadLE32(p + 44));
  cutOutOffsetY = static_cast<LONG>(LoadLE32(p + 48));
  reserved2 = LoadLE32(p + 52);
  rotation = LoadLEDouble(p + 56);
  brightness = static_cast<LONG>(LoadLE32(p + 64));
  contrast = static_cast<LONG>(LoadLE32(p + 68));
  gamma = LoadLEDouble(p + 72);
  washOut = LoadLE32(p + 80);
  blur = static_cast<LONG>(LoadLE32(p + 84));
  colorize = LoadLE32(p + 88);
  colorizeColor = LoadLE32(p + 92);
  mosaic = static_cast<LONG>(LoadLE32(p + 96));
  reserved4 = LoadLE32(p + 100);
}

// Needs room for kSize bytes at p. The reserved fields are written too, so a block that was read
// goes back unchanged.
void IMAGE_ATTR::Write(BYTE* p) const {
  StoreLE32(p, frameLine);
  StoreLE32(p + 4, frameColor);
  StoreLE32(p + 8, frameWidth);
  StoreLE32(p + 12, transparentOn);
  for (int i = 0; i < 4; ++i) StoreLE32(p + 16 + 4 * i, transparent[i]);
  StoreLE16(p + 32, static_cast<WORD>(cutOutShape));
  StoreLE16(p + 34, static_cast<WORD>(reserved1));
  StoreLE32(p + 36, static_cast<DWORD>(cutOutWidth));
  StoreLE32(p + 40, static_cast<DWORD>(cutOutHeight));
  StoreLE32(p + 44, static_cast<DWORD>(cutOutOffsetX));
  StoreLE32(p + 48, static_cast<DWORD>(cutOutOffsetY));
  StoreLE32(p + 52, reserved2);
  StoreLEDouble(p + 56, rotation);
  StoreLE32(p + 64, static_cast<DWORD>(brightness));
  StoreLE32(p + 68, static_cast<DWORD>(contrast));
  StoreLEDouble(p + 72, gamma);
  StoreLE32(p + 80, washOut);
  StoreLE32(p + 84, static_cast<DWORD>(blur));
  StoreLE32(p + 88, colorize);
  StoreLE32(p + 92, colorizeColor);
  StoreLE32(p + 96, static_cast<DWORD>(mosaic));
  StoreLE32(p + 100, reserved4);
}

// Touches only the cut-out and the rotation; frame, transparency and adjustments keep their
// values.
void IMAGE_ATTR::SetCutOutDefaults() {
  rotation = 0;
  cutOutShape = 5;
  cutOutWidth = 100;
  cutOutHeight = 100;
  cutOutOffsetX = 0;
  cutOutOffsetY = 0;
}

// The colorize colour counts only while colorize is on, so two blocks with it off match even if
// their colours differ. Testing one side is enough because the flags were already found equal.
bool IMAGE_ATTR::SameAdjustment(const IMAGE_ATTR& o) const {
  return brightness == o.brightness && contrast == o.contrast && gamma == o.gamma && washOut == o.washOut &&
         blur == o.blur && colorize == o.colorize && mosaic == o.mosaic &&
         (!colorize || colorizeColor == o.colorizeColor);
}

bool IMAGE_ATTR::IsNeutral() const {
  return brightness == 0 && contrast == 0 && gamma == 1.0 && washOut == 0 && blur == 0 && !colorize && mosaic == 0;
}

// Turns the setting into three steps: 30 gives 0.5, 50 gives 1.0, and 75 or more gives 5.0.
double IMAGE_ATTR::BlurStrength() const {
  if (blur <= 0) return 0;
  return blur < 50 ? 0.5 : blur < 75 ? 1.0 : 5.0;
}

CArchive& operator<<(CArchive& ar, const IMAGE_ATTR& a) {
  BYTE block[IMAGE_ATTR::kSize];
  a.Write(block);
  ar.Write(block, sizeof block);
  return ar;
}

CArchive& operator>>(CArchive& ar, IMAGE_ATTR& a) {
  BYTE block[IMAGE_ATTR::kSize];
  // The block is read whole first, so the fields of a are assigned only once ReadExact has
  // returned.
  ar.ReadExact(block, sizeof block);
  a.Read(block);
  return ar;
}
