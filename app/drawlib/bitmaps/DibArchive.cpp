// The archive form of a packed bitmap: DWORD width, DWORD height, DWORD size
// N, then the N bytes of the block. Documents on disk (archives with a file
// name) hold the block as one zlib stream behind its DWORD length L; memory
// archives (clipboard, undo) and documents of version 1024 or older hold the
// N bytes raw.

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/LockedDib.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/imaging/ImageLoaderLibraries.h"

namespace {

constexpr UINT kWorkBufferSize = 0x20000;
// No deflate stream expands by more than this factor, so a stored size that
// claims more is damaged and is not allocated for.
constexpr ULONGLONG kMaxInflateRatio = 1032;
constexpr DWORD kLastRawVersion = 1024;

// A locked block for the life of the object; throws when it cannot be locked.
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL block) : m_block(block), m_p(static_cast<BYTE*>(GlobalLock(block))) {
    if (!m_p) AfxThrowMemoryException();
  }
  ~BlockLock() { GlobalUnlock(m_block); }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  BYTE* Get() const { return m_p; }

 private:
  HGLOBAL m_block;
  BYTE* m_p;
};

// A zlib stream that is ended whatever happens to its user.
class ZStream {
 public:
  ZStream() { std::memset(&m_stream, 0, sizeof m_stream); }
  ~ZStream() {
    if (m_deflating) Z_deflateEnd(&m_stream);
    if (m_inflating) Z_inflateEnd(&m_stream);
  }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  bool StartDeflate() { return m_deflating = Z_deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
  bool StartInflate() { return m_inflating = Z_inflateInit(&m_stream) == Z_OK; }
  z_stream* operator->() { return &m_stream; }
  z_stream* Get() { return &m_stream; }

 private:
  z_stream m_stream;
  bool m_deflating = false;
  bool m_inflating = false;
};

[[noreturn]] void ThrowCompressionFailure(const CArchive& ar) {
  AfxThrowArchiveException(CArchiveException::genericException, ar.GetFile()->GetFilePath());
}

// Writes the length placeholder, the stream and then the real length over the
// placeholder. A compressor that cannot start or fails part way raises, so
// the document writer never takes a cut-off body for a saved one.
void WriteCompressed(CArchive& ar, const BYTE* data, DWORD size) {
  ar.Flush();
  CFile* file = ar.GetFile();
  const ULONGLONG start = file->GetPosition();
  ar << DWORD(0);
  ZStream z;
  if (!z.StartDeflate()) ThrowCompressionFailure(ar);
  std::vector<BYTE> out(kWorkBufferSize);
  z->next_in = const_cast<BYTE*>(data);
  z->avail_in = size;
  for (;;) {
    z->next_out = out.data();
    z->avail_out = kWorkBufferSize;
    const int rc = Z_deflate(z.Get(), z->avail_in > 0 ? Z_NO_FLUSH : Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) ThrowCompressionFailure(ar);
    ar.Write(out.data(), kWorkBufferSize - z->avail_out);
    if (rc == Z_STREAM_END) break;
  }
  ar.Flush();
  const ULONGLONG end = file->GetPosition();
  const ULONGLONG length = end - start - 4;
  if (length > 0xFFFFFFFFull) ThrowCompressionFailure(ar);
  BYTE field[4];
  StoreLE32(field, static_cast<DWORD>(length));
  file->Seek(static_cast<LONGLONG>(start), CFile::begin);
  file->Write(field, 4);
  file->Seek(static_cast<LONGLONG>(end), CFile::begin);
}

void SkipBytes(CArchive& ar, ULONGLONG count, std::vector<BYTE>& buffer) {
  while (count > 0) {
    const UINT chunk = static_cast<UINT>(std::min<ULONGLONG>(count, buffer.size()));
    ar.ReadExact(buffer.data(), chunk);
    count -= chunk;
  }
}

// Inflates the L stored bytes into `out` (N bytes). Always consumes the L
// bytes, so that the records after the bitmap stay aligned; false when the
// stream is damaged, ends early or would need input beyond L.
bool ReadCompressed(CArchive& ar, DWORD compressedLength, BYTE* out, DWORD size) {
  std::vector<BYTE> in(kWorkBufferSize);
  ULONGLONG left = compressedLength;
  ZStream z;
  if (!z.StartInflate()) {
    SkipBytes(ar, left, in);
    return false;
  }
  z->next_out = out;
  z->avail_out = size;
  bool ok = size == 0;
  while (!ok && left > 0) {
    const UINT chunk = static_cast<UINT>(std::min<ULONGLONG>(left, kWorkBufferSize));
    ar.ReadExact(in.data(), chunk);
    left -= chunk;
    z->next_in = in.data();
    z->avail_in = chunk;
    const int rc = Z_inflate(z.Get(), Z_NO_FLUSH);
    if (z->avail_out == 0) {
      ok = true;
      break;
    }
    if (rc != Z_OK) break;  // damaged, or the stream ended before N bytes
  }
  SkipBytes(ar, left, in);
  return ok;
}

}  // namespace

void CDIB::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    SerializeStore(ar);
  else
    SerializeLoad(ar);
}

void CDIB::SerializeStore(CArchive& ar) {
  ar << static_cast<DWORD>(m_nWidth) << static_cast<DWORD>(m_nHeight) << m_dwSize;
  const BYTE* data = nullptr;
  std::unique_ptr<BlockLock> lock;
  if (m_hDib && m_dwSize > 0) {
    lock = std::make_unique<BlockLock>(m_hDib);
    data = lock->Get();
  }
  if (!ar.HasFileName()) {
    if (m_dwSize > 0) ar.Write(data, m_dwSize);
    return;
  }
  WriteCompressed(ar, data, data ? m_dwSize : 0);
}

void CDIB::SerializeLoad(CArchive& ar) {
  Free();
  DWORD width = 0, height = 0, size = 0;
  ar >> width >> height >> size;
  const bool compressed = ar.HasFileName() && CLbxApp::GetCurrent()->m_nDocVersion > int(kLastRawVersion);
  DWORD compressedLength = 0;
  if (compressed) {
    ar >> compressedLength;
    ar.CheckCount(compressedLength, 1);
  } else {
    ar.CheckCount(size, 1);
  }
  if (size == 0) {
    std::vector<BYTE> buffer(kWorkBufferSize);
    SkipBytes(ar, compressedLength, buffer);
    return;
  }
  if (compressed && size > compressedLength * kMaxInflateRatio + 64) {
    std::vector<BYTE> buffer(kWorkBufferSize);
    SkipBytes(ar, compressedLength, buffer);
    return;
  }
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) AfxThrowMemoryException();
  bool ok;
  try {
    BlockLock lock(block);
    if (compressed) {
      ok = ReadCompressed(ar, compressedLength, lock.Get(), size);
    } else {
      ar.ReadExact(lock.Get(), size);
      ok = true;
    }
  } catch (...) {
    GlobalFree(block);
    throw;
  }
  // The header must agree with the stored sizes and fit in the block before
  // anything indexes the rows.
  if (ok) {
    LockedDib dib(block);
    ok = dib.Ok() && DWORD(dib.Width()) == width && DWORD(dib.Height()) == height;
  }
  if (!ok) {
    GlobalFree(block);
    return;
  }
  LockedDib dib(block);
  const DibHeader header = dib.Header();
  m_hDib = block;
  m_dwSize = size;
  m_nWidth = static_cast<int>(width);
  m_nHeight = static_cast<int>(height);
  m_nBitCount = header.bitCount;
}
