#pragma once
// Spool records as the graphics driver writes them, for test pages.

#include <vector>

#include "driver/gfx/RecordBuilder.h"

namespace rec {

inline std::vector<BYTE> PageStart() { return CRecordBuilder().U8(0x13).U8(0).U16(0).Get(); }
inline std::vector<BYTE> PageEnd(BYTE flags = 0, BYTE sizeClass = 0) {
  return CRecordBuilder().U8(0x14).U8(flags).U8(sizeClass).U8(0).Get();
}
// A solid brush of a colour word (red in the low byte).
inline std::vector<BYTE> SolidBrush(DWORD colour) {
  return CRecordBuilder().U8(0x62).U8(0).U8(0).U8(0).U32(colour).U32(0).Get();
}
inline std::vector<BYTE> Pen(DWORD colour, WORD width = 1, WORD style = 0) {
  return CRecordBuilder().U8(0x61).U8(0).U16(style).U16(0).U16(width).U32(colour).U32(0).Get();
}
inline std::vector<BYTE> Colour(DWORD colour) {
  return CRecordBuilder().U8(0x63).U8(colour).U8(colour >> 8).U8(colour >> 16).Get();
}
inline std::vector<BYTE> Mix(WORD mix) { return CRecordBuilder().U8(0x64).U8(0).U16(mix).Get(); }
// A standalone sub-path of 16-bit points.
inline std::vector<BYTE> SubPath(BYTE flags, WORD type, const std::vector<LONG>& xy) {
  CRecordBuilder r;
  r.U8(0x32).U8(flags).U16(type).U32(static_cast<DWORD>(xy.size() / 2));
  for (LONG v : xy) r.I16(v);
  return r.Get();
}
inline std::vector<BYTE> FilledRect(LONG l, LONG t, LONG r, LONG b) { return SubPath(0x08, 6, {l, t, r, b}); }
inline std::vector<BYTE> Line(LONG x1, LONG y1, LONG x2, LONG y2) { return SubPath(0x04, 18, {x1, y1, x2, y2}); }
inline std::vector<BYTE> PathStart(BYTE flags, LONG l, LONG t, LONG r, LONG b) {
  return CRecordBuilder().U8(0x31).U8(flags | 0x01).U16(0).I16(l).I16(t).I16(r).I16(b).Get();
}
inline std::vector<BYTE> PathEnd(BYTE flags) { return CRecordBuilder().U8(0x33).U8(flags).U16(0).Get(); }
inline std::vector<BYTE> ClipRect(LONG l, LONG t, LONG r, LONG b) {
  return CRecordBuilder().U8(0x51).U8(0x01).U16(0).I16(l).I16(t).I16(r).I16(b).Get();
}
// A clip to the path just sent.
inline std::vector<BYTE> ClipToPath() { return CRecordBuilder().U8(0x51).U8(0).U16(0).Get(); }
inline std::vector<BYTE> ClipOff() { return CRecordBuilder().U8(0x52).U8(0).U16(0).Get(); }
// A glyph record carrying a short-form definition of a width x height
// 1-bit bitmap with the given first word (the glyph number).
inline std::vector<BYTE> Glyph(WORD number, SHORT x, SHORT y, SHORT width, SHORT height, BYTE fill = 0xFF) {
  const WORD rowBytes = static_cast<WORD>((width + 7) / 8);
  const WORD data = static_cast<WORD>(rowBytes * height);
  const WORD definition = static_cast<WORD>((8 + data + 3) / 4 * 4);
  CRecordBuilder r;
  r.U8(0x23).U8(0).U16(definition).I16(x).I16(y);
  r.U16(number).U16(data).I16(width).I16(height);
  for (WORD i = 0; i < data; ++i) r.U8(fill);
  r.Pad4();
  return r.Get();
}
// A glyph record referring to glyph `number` defined earlier.
inline std::vector<BYTE> GlyphReference(WORD number, SHORT x, SHORT y) {
  return CRecordBuilder().U8(0x23).U8(0).I16(-static_cast<SHORT>(number)).I16(x).I16(y).Get();
}

}  // namespace rec

namespace rec {

// A packed bitmap: header, palette entries (blue, green, red, 0 words) and rows.
inline std::vector<BYTE> Bitmap(WORD kind, DWORD width, DWORD height, DWORD stride, const std::vector<DWORD>& palette,
                                const std::vector<BYTE>& rows, WORD compression = 0) {
  CRecordBuilder b;
  b.U16(kind).U16(compression).U32(width).U32(height).U32(stride).U32(static_cast<DWORD>(4 * palette.size()));
  b.U32(static_cast<DWORD>(rows.size())).U32(0);
  for (DWORD entry : palette) b.U32(entry);
  b.Bytes(rows.data(), rows.size());
  return b.Pad4().Get();
}

// An image record with 16-bit rectangles and a bitmap part.
inline std::vector<BYTE> Image(LONG l, LONG t, LONG r, LONG b, LONG sl, LONG st, LONG sr, LONG sb,
                               const std::vector<BYTE>& bitmap, BYTE rop = 0xCC) {
  CRecordBuilder i;
  i.U8(0x41).U8(0x01).U8(rop).U8(rop).I16(l).I16(t).I16(r).I16(b);
  i.I16(sl).I16(st).I16(sr).I16(sb).U32(static_cast<DWORD>(bitmap.size())).Bytes(bitmap.data(), bitmap.size());
  return i.Pad4().Get();
}

// An image record whose bitmap is in the named file.
inline std::vector<BYTE> FileImage(LONG l, LONG t, LONG r, LONG b, DWORD width, DWORD height, const std::string& name) {
  CRecordBuilder i;
  i.U8(0x41).U8(0x01).U8(0xCC).U8(0xCC).I16(l).I16(t).I16(r).I16(b);
  i.I16(0).I16(0).I16(static_cast<LONG>(width)).I16(static_cast<LONG>(height)).U32(1);
  i.Bytes(name.c_str(), name.size() + 1);
  return i.Pad4().Get();
}

}  // namespace rec
