#pragma once
// Reading the older product's chunked documents (".vkq"): big-endian
// numbers and the records its chunks share, over a loading archive. Every
// read that comes short, and every length that the bytes left cannot hold,
// raises the archive exception with the bad-index cause before anything is
// allocated for it.
//
// File: "VRKQ" (a big-endian number), version 0x00010000, 20 bytes not
// used, then chunks: a 4-character tag, unless the tag is 0xFFFFFFFF (the
// end), a 32-bit length and the body.
//
// Records inside chunks:
//   colour        three 16-bit numbers red, green, blue; the low byte of
//                 each is the channel
//   tagged value  16-bit type (1 none, 2 a colour follows, 3 a gradation
//                 follows, 4 n bytes of picture follow), 32-bit n
//   gradation     16-bit kind, five 32-bit numbers, byte s, s stops of four
//                 bytes (red, green, blue, position 0..100)
//   frame         five signed 32-bit x, y, w, h, r (thousandths of a
//                 degree), two 16-bit numbers
//   adjustment    16-bit blur code, 16-bit colour-mode code, colour, three
//                 16-bit brightness, contrast, gamma (16 bytes)
//   cut-out       16-bit shape code, five signed 32-bit x, y, w, h, r

#include <vector>

#include "platform/base/types/WinTypes.h"

class CArchive;

constexpr DWORD OlderTag(const char (&name)[5]) {
  return static_cast<DWORD>(static_cast<BYTE>(name[0])) << 24 | static_cast<DWORD>(static_cast<BYTE>(name[1])) << 16 |
         static_cast<DWORD>(static_cast<BYTE>(name[2])) << 8 | static_cast<DWORD>(static_cast<BYTE>(name[3]));
}
constexpr DWORD kOlderMagic = OlderTag("VRKQ");
constexpr DWORD kOlderVersion = 0x00010000;
constexpr DWORD kOlderEndTag = 0xFFFFFFFF;

namespace tagged_type {
constexpr WORD kNone = 1;
constexpr WORD kColour = 2;
constexpr WORD kGradation = 3;
constexpr WORD kPicture = 4;
}  // namespace tagged_type

struct OlderTagged {
  WORD type = 0;
  DWORD length = 0;
};

struct OlderGradationStop {
  BYTE red, green, blue, position;
};

struct OlderGradation {
  WORD kind = 0;
  std::vector<OlderGradationStop> stops;
};

struct OlderFrame {
  LONG x = 0, y = 0, w = 0, h = 0, r = 0;
};

struct OlderAdjustment {
  WORD blurCode = 0;
  WORD colourMode = 0;
  COLORREF colour = 0;
  WORD brightness = 0, contrast = 0, gamma = 0;
};

struct OlderCutOut {
  WORD shape = 0;
  LONG x = 0, y = 0, w = 0, h = 0, r = 0;
};

class COlderChunkReader {
 public:
  explicit COlderChunkReader(CArchive& ar) : m_ar(ar) {}

  // Checks the magic (bad class) and the version (bad schema) and skips the
  // rest of the file header.
  void ReadHeader();

  BYTE U8();
  WORD U16();
  DWORD U32();
  LONG I32() { return static_cast<LONG>(U32()); }
  void Skip(DWORD n);
  // What the archive can still give, or -1 when it cannot tell.
  LONGLONG BytesLeft() const;
  // n bytes, checked against the bytes left first.
  std::vector<BYTE> Bytes(DWORD n);

  COLORREF Colour();
  OlderTagged Tagged();
  OlderGradation Gradation();
  // Refused (as damage) when a corner lies past where parts can lie.
  OlderFrame Frame();
  OlderAdjustment Adjustment();
  OlderCutOut CutOut();

  // The picture of n bytes of an embedded file, loaded by its signature
  // (PNG, JPEG, TIFF); anything else, or a loader that refuses, raises the
  // bad-index exception. The caller owns the packed bitmap.
  HGLOBAL Picture(DWORD n);

  // Raises the archive exception (bad index), naming the file.
  [[noreturn]] void Fail() const;
  [[noreturn]] void Throw(int cause) const;

 private:
  void ReadExact(void* buffer, UINT n);
  CArchive& m_ar;
};

// The "ApplicationFlag" of the embedded paper file of an older document (2
// a disc label, 4 a jacket), 3 when the document has none. Raises the
// archive exceptions of the header check and of a damaged file.
int ReadOlderDocumentApplicationFlag(LPCSTR path);
