/*
 * Decodes the records of older documents from an archive and turns embedded pictures into packed
 * bitmaps. The record methods are built on U8, U16 and U32, which go through ReadExact, so a short
 * read ends in Fail. They hold no position of their own: each call moves the archive on, and
 * fields must be read in file order. The function at the end uses the same reader to walk the
 * chunks as far as the paper file.
 */
#include "app/document/olderformats/OlderChunkReader.h"

#include <cstdint>
#include <cstring>

#include "app/document/label/TemporaryCopy.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/FileException.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

constexpr DWORD kHeaderRest = 20;
constexpr DWORD kPaperTag = OlderTag("PAPR");
constexpr int kNoPaperFile = 3;
constexpr std::size_t kSkipChunk = 4096;

bool StartsWith(const std::vector<BYTE>& bytes, const BYTE* prefix, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

}  // namespace

void COlderChunkReader::Fail() const { Throw(CArchiveException::badIndex); }

void COlderChunkReader::Throw(int cause) const {
  const CFile* file = m_ar.GetFile();
  AfxThrowArchiveException(cause, file != nullptr ? file->GetFilePath().GetString() : nullptr);
}

void COlderChunkReader::ReadExact(void* buffer, UINT n) {
  if (m_ar.Read(buffer, n) != n) Fail();
}

void COlderChunkReader::ReadHeader() {
  if (U32() != kOlderMagic) Throw(CArchiveException::badClass);
  if (U32() != kOlderVersion) Throw(CArchiveException::badSchema);
  Skip(kHeaderRest);
}

BYTE COlderChunkReader::U8() {
  BYTE b = 0;
  ReadExact(&b, 1);
  return b;
}

WORD COlderChunkReader::U16() {
  BYTE b[2];
  ReadExact(b, 2);
  return static_cast<WORD>(b[0] << 8 | b[1]);
}

DWORD COlderChunkReader::U32() {
  BYTE b[4];
  ReadExact(b, 4);
  return static_cast<DWORD>(b[0]) << 24 | static_cast<DWORD>(b[1]) << 16 | static_cast<DWORD>(b[2]) << 8 | b[3];
}

// Reads the bytes away in pieces instead of seeking, so a length past the end of the file is
// noticed as a short read: 10000 bytes go as 4096, 4096 and 1808.
void COlderChunkReader::Skip(DWORD n) {
  BYTE chunk[kSkipChunk];
  while (n > 0) {
    const UINT part = n < kSkipChunk ? n : static_cast<UINT>(kSkipChunk);
    ReadExact(chunk, part);
    n -= part;
  }
}

LONGLONG COlderChunkReader::BytesLeft() const { return m_ar.GetBytesLeft(); }

std::vector<BYTE> COlderChunkReader::Bytes(DWORD n) {
  const LONGLONG left = m_ar.GetBytesLeft();
  // When the archive cannot tell what is left (-1), this test is passed over and a short read is
  // caught by ReadExact.
  if (left >= 0 && n > static_cast<ULONGLONG>(left)) Fail();
  std::vector<BYTE> bytes(n);
  if (n > 0) ReadExact(bytes.data(), n);
  return bytes;
}

COLORREF COlderChunkReader::Colour() {
  const WORD r = U16();
  const WORD g = U16();
  const WORD b = U16();
  return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

OlderTagged COlderChunkReader::Tagged() {
  OlderTagged t;
  t.type = U16();
  t.length = U32();
  return t;
}

OlderGradation COlderChunkReader::Gradation() {
  OlderGradation g;
  g.kind = U16();
  Skip(5 * 4);
  const BYTE count = U8();
  // The count is a single byte, so damage can ask for 255 stops at most.
  for (BYTE i = 0; i < count; ++i) {
    OlderGradationStop stop{};
    stop.red = U8();
    stop.green = U8();
    stop.blue = U8();
    stop.position = U8();
    g.stops.push_back(stop);
  }
  return g;
}

OlderFrame COlderChunkReader::Frame() {
  OlderFrame f;
  f.x = I32();
  f.y = I32();
  f.w = I32();
  f.h = I32();
  f.r = I32();
  Skip(4);
  // Its corners are a part's points: a frame reaching past where parts can
  // lie (its far corner may be no 32-bit number at all) is damage.
  const std::int64_t corners[] = {f.x, f.y, std::int64_t{f.x} + f.w, std::int64_t{f.y} + f.h};
  // The sums are made in 64 bits: x and w of 2000000000 each give 4000000000, which a LONG cannot
  // hold.
  for (const std::int64_t corner : corners) {
    if (!IsPartCoordinate(static_cast<double>(corner))) Fail();
  }
  return f;
}

OlderAdjustment COlderChunkReader::Adjustment() {
  OlderAdjustment a;
  a.blurCode = U16();
  a.colourMode = U16();
  a.colour = Colour();
  a.brightness = U16();
  a.contrast = U16();
  a.gamma = U16();
  return a;
}

OlderCutOut COlderChunkReader::CutOut() {
  OlderCutOut c;
  c.shape = U16();
  c.x = I32();
  c.y = I32();
  c.w = I32();
  c.h = I32();
  c.r = I32();
  return c;
}

HGLOBAL COlderChunkReader::Picture(DWORD n) {
  const std::vector<BYTE> bytes = Bytes(n);
  static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static const BYTE kJpeg[2] = {0xFF, 0xD8};
  static const BYTE kTiffIntel[4] = {'I', 'I', '*', 0};
  static const BYTE kTiffMotorola[4] = {'M', 'M', 0, '*'};
  // Fail does not return, so a loader is set whenever the chain below is left.
  int (*loader)(LPCSTR, HGLOBAL*) = nullptr;
  if (StartsWith(bytes, kPng, sizeof kPng)) {
    loader = LoadPNG;
  } else if (StartsWith(bytes, kJpeg, sizeof kJpeg)) {
    loader = LoadJPEG;
  } else if (StartsWith(bytes, kTiffIntel, 4) || StartsWith(bytes, kTiffMotorola, 4)) {
    loader = LoadTIFF;
  } else {
    Fail();
  }
  // The loaders take a path, so the temporary file must outlive the call below.
  const CTemporaryCopy copy(bytes);
  HGLOBAL dib = nullptr;
  // A loader succeeds with 0; a success without a bitmap counts as damage too.
  if (!copy.Ok() || loader(copy.Path(), &dib) != 0 || dib == nullptr) Fail();
  return dib;
}

int ReadOlderDocumentApplicationFlag(LPCSTR path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, &error)) {
    error.ThrowCopy();
  }
  CArchive ar(&file, CArchive::load);
  COlderChunkReader reader(ar);
  reader.ReadHeader();
  // The end tag carries no length, so the length is read only inside the loop.
  for (DWORD tag = reader.U32(); tag != kOlderEndTag; tag = reader.U32()) {
    const DWORD length = reader.U32();
    if (tag != kPaperTag) {
      reader.Skip(length);
      continue;
    }
    // The first paper chunk decides; what follows it is not read.
    const CTemporaryCopy paper(reader.Bytes(length));
    if (!paper.Ok()) return kNoPaperFile;
    return static_cast<int>(GetPrivateProfileIntA("Paper Information File", "ApplicationFlag", kNoPaperFile,
                                                  paper.Path()));
  }
  return kNoPaperFile;
}
