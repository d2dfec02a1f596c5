/*
 * Keeps a folder's thumbnails in one file: a plain header, then a single zlib stream of records
 * and bitmaps. SaveThumbnailCache creates the file and WriteThumbnailCache fills it through
 * CacheWriter; ReadThumbnailCacheFile opens it and ReadThumbnailCache takes it apart through
 * CacheReader. Both helpers hold a zlib stream and one buffer of compressed bytes, and need a
 * successful Start before anything else. A failed read cuts the list back to its former length,
 * and a failed save removes the file.
 */
#include "app/browser/albums/ThumbnailCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/browser/albums/PictureLoaders.h"
#include "app/browser/albums/ThumbnailCacheRecords.h"
#include "app/document/application/DocumentPaths.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/Exception.h"
#include "platform/framework/files/File.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/system/files/DriveType.h"
#include "app/drawlib/view/WaitCursor.h"

namespace {

constexpr int kDeflateLevel = 9;
// No deflate stream expands by more than this factor: a stored bitmap size
// that would need more than the compressed bytes left can hold is damage.
constexpr ULONGLONG kMaxInflateRatio = 1032;

// The part of a stored path after its last separator; caches written on
// Windows hold backslashes. The trail byte of a double-byte character is
// never taken for one.
CString StoredFileName(const CString& stored) {
  const int length = stored.GetLength();
  // Index just past the last separator seen: for "C:\Pics\a.bmp" it moves to 3, then to 8, which
  // leaves "a.bmp". Without a separator it stays 0 and the whole text is returned.
  int start = 0;
  for (int i = 0; i < length; ++i) {
    const BYTE c = static_cast<BYTE>(stored[i]);
    // In some double-byte code pages a trail byte can be 0x5C, the same value as a backslash, so
    // both bytes of a pair are stepped over together.
    if (IsDBCSLeadByte(c) && i + 1 < length && _ismbbtrail(static_cast<BYTE>(stored[i + 1]))) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') start = i + 1;
  }
  return stored.Mid(start);
}

// The deflater with the work buffer; whatever it makes goes to the file.
class CacheWriter {
 public:
  explicit CacheWriter(CFile& file) : m_file(file) {}
  ~CacheWriter() {
    if (m_started) Z_deflateEnd(&m_z);
  }
  bool Start() {
    m_buffer.reset(new (std::nothrow) BYTE[kThumbnailCacheBufferSize]);
    if (!m_buffer) return false;
    // zlib reads the allocator fields of the stream during initialization; null there selects its
    // own allocators.
    std::memset(&m_z, 0, sizeof m_z);
    m_started = Z_deflateInit(&m_z, kDeflateLevel) == Z_OK;
    return m_started;
  }
  // Compresses the bytes; false on a compression error.
  bool Put(const BYTE* data, DWORD size) {
    m_z.next_in = const_cast<BYTE*>(data);
    m_z.avail_in = size;
    // Consumed input may still sit inside the deflater when the loop ends; Finish brings out the
    // rest.
    while (m_z.avail_in > 0) {
      if (!Step(Z_NO_FLUSH)) return false;
    }
    return true;
  }
  bool Finish() {
    for (;;) {
      // Z_OK here means the buffer filled up before the stream was complete, so another round is
      // needed.
      const int rc = Run(Z_FINISH);
      if (rc == Z_STREAM_END) return true;
      if (rc != Z_OK) return false;
    }
  }

 private:
  bool Step(int flush) {
    const int rc = Run(flush);
    return rc == Z_OK || rc == Z_BUF_ERROR;
  }
  // One call of the deflater; its output is written out at once.
  int Run(int flush) {
    m_z.next_out = m_buffer.get();
    m_z.avail_out = kThumbnailCacheBufferSize;
    const int rc = Z_deflate(&m_z, flush);
    const UINT produced = kThumbnailCacheBufferSize - m_z.avail_out;
    if (produced > 0) m_file.Write(m_buffer.get(), produced);
    // No output and input still waiting means no progress. Step accepts Z_BUF_ERROR, so without
    // this change of code Put would loop forever.
    if (rc == Z_BUF_ERROR && produced == 0 && m_z.avail_in > 0) return Z_STREAM_ERROR;
    return rc;
  }

  CFile& m_file;
  std::unique_ptr<BYTE[]> m_buffer;
  z_stream m_z{};
  bool m_started = false;
};

// The inflater fed from the file through the work buffer.
class CacheReader {
 public:
  explicit CacheReader(CFile& file) : m_file(file) {}
  ~CacheReader() {
    if (m_started) Z_inflateEnd(&m_z);
  }
  bool Start() {
    m_buffer.reset(new (std::nothrow) BYTE[kThumbnailCacheBufferSize]);
    if (!m_buffer) return false;
    std::memset(&m_z, 0, sizeof m_z);
    m_started = Z_inflateInit(&m_z) == Z_OK;
    return m_started;
  }
  // Exactly size bytes of the stream into out (null: dropped); false when
  // the file or the stream ends first or the stream is damaged.
  bool Get(BYTE* out, ULONGLONG size) {
    BYTE scratch[4096];
    while (size > 0) {
      // Works in parts because avail_out is narrower than the 64-bit size, and dropped bytes must
      // fit in scratch: dropping 10000 bytes takes parts of 4096, 4096 and 1808.
      const ULONGLONG room = out ? 0x40000000ull : sizeof scratch;
      const UINT part = static_cast<UINT>(std::min<ULONGLONG>(size, room));
      m_z.next_out = out ? out : scratch;
      m_z.avail_out = part;
      while (m_z.avail_out > 0) {
        // Reached only while output is still owed, so a request that ends exactly with the stream
        // succeeds.
        if (m_ended) return false;
        // The file is read only once the buffer is used up; input left over from one Get serves
        // the next.
        if (m_z.avail_in == 0) {
          const UINT got = m_file.Read(m_buffer.get(), kThumbnailCacheBufferSize);
          if (got == 0) return false;
          m_z.next_in = m_buffer.get();
          m_z.avail_in = got;
        }
        const int rc = Z_inflate(&m_z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
          m_ended = true;
        } else if (rc != Z_OK) {
          return false;
        }
      }
      if (out) out += part;
      size -= part;
    }
    return true;
  }
  // Compressed bytes not yet inflated.
  ULONGLONG CompressedLeft() const {
    // Adds what the file still holds to what is already in the buffer but not yet inflated.
    const ULONGLONG length = m_file.GetLength();
    const ULONGLONG position = m_file.GetPosition();
    return (length > position ? length - position : 0) + m_z.avail_in;
  }

 private:
  CFile& m_file;
  std::unique_ptr<BYTE[]> m_buffer;
  z_stream m_z{};
  bool m_started = false;
  bool m_ended = false;
};

// Reads the records after the header; false on damage.
bool ReadRecords(CacheReader& reader, WORD count, const CString& folder, CThumbnailList& list) {
  BYTE bytes[ThumbnailCacheRecord::kSize];
  for (WORD i = 0; i < count; ++i) {
    if (!reader.Get(bytes, sizeof bytes)) return false;
    ThumbnailCacheRecord record;
    record.Read(bytes);
    // A record with a zero flag has no bitmap after it, so the next record follows directly.
    if (record.bitmapFlag == 0) continue;
    const DWORD size = record.bitmapSize;
    // Tested before allocating: with 1000 compressed bytes left, a size above 1032000 is refused.
    if (size > reader.CompressedLeft() * kMaxInflateRatio) return false;
    const CString stored = record.Path();
    if (IsMetafilePath(stored)) {
      // The bitmap still has to be inflated, or the next record would be read from the middle of
      // it.
      if (!reader.Get(nullptr, size)) return false;
      continue;
    }
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) {
      // Out of memory costs this entry only.
      if (!reader.Get(nullptr, size)) return false;
      continue;
    }
    bool read = false;
    if (BYTE* p = static_cast<BYTE*>(GlobalLock(block))) {
      read = reader.Get(p, size);
      GlobalUnlock(block);
    }
    auto entry = std::make_unique<CAlbumObj>();
    // The block is freed here because the entry has not taken it; Attach is not tried on a bitmap
    // that was only partly read.
    if (!read || !entry->Attach(block)) {
      GlobalFree(block);
      return false;
    }
    // Only the file name of the stored path counts, so a cache moved along with its folder yields
    // paths in the new place.
    entry->m_strPath = folder + StoredFileName(stored);
    entry->m_bMetafile = 0;
    list.Append(std::move(entry));
  }
  return true;
}

}  // namespace

BOOL WriteThumbnailCache(CFile& file, const CThumbnailList& list) {
  CacheWriter writer(file);
  if (!writer.Start()) return FALSE;
  const WORD count = static_cast<WORD>(list.GetCount() & 0xFFFF);
  BYTE bytes[ThumbnailCacheHeader::kSize];
  ThumbnailCacheHeader::For(count).Write(bytes);
  // Goes straight to the file, ahead of any deflated output, because the header is not part of the
  // stream.
  file.Write(bytes, sizeof bytes);
  for (int i = 0; i < count; ++i) {
    const CAlbumObj* entry = list.GetAt(i);
    ThumbnailCacheRecord record;
    record.SetPath(entry->m_strPath);
    // An entry without a bitmap still gets a record, with size and flag 0, so the records agree
    // with the header's count.
    const bool withBitmap = entry->m_hDib != nullptr && entry->m_dwSize > 0;
    record.bitmapSize = withBitmap ? entry->m_dwSize : 0;
    record.bitmapFlag = withBitmap ? 1 : 0;
    record.Write(bytes);
    if (!writer.Put(bytes, sizeof bytes)) return FALSE;
    if (!withBitmap) continue;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(entry->m_hDib));
    if (!p) return FALSE;
    // The size check keeps the deflater from reading past the end of a block smaller than the
    // entry claims.
    const bool put = GlobalSize(entry->m_hDib) >= entry->m_dwSize && writer.Put(p, entry->m_dwSize);
    GlobalUnlock(entry->m_hDib);
    if (!put) return FALSE;
  }
  return writer.Finish() ? TRUE : FALSE;
}

BOOL ReadThumbnailCache(CFile& file, const CString& folder, CThumbnailList& list) {
  CWaitCursorScope wait;
  BYTE bytes[ThumbnailCacheHeader::kSize];
  if (file.Read(bytes, sizeof bytes) != sizeof bytes) return FALSE;
  ThumbnailCacheHeader header;
  header.Read(bytes);
  if (!header.HasMagic()) return FALSE;
  CacheReader reader(file);
  if (!reader.Start()) return FALSE;
  const int before = list.GetCount();
  if (!ReadRecords(reader, header.entryCount, folder, list)) {
    // Entries appended before the damage was met go too, so the caller never sees half a cache.
    list.Truncate(before);
    return FALSE;
  }
  return TRUE;
}

BOOL ReadThumbnailCacheFile(const CString& folder, LPCSTR name, CThumbnailList& list) {
  CFile file;
  if (!file.Open(folder + name, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  const int before = list.GetCount();
  try {
    return ReadThumbnailCache(file, folder, list);
  } catch (CException* e) {
    e->Delete();
    // An exception skips the Truncate in ReadThumbnailCache, so the list is cut back here as well.
    list.Truncate(before);
    return FALSE;
  }
}

BOOL SaveThumbnailCache(const CString& folder, LPCSTR name, const CThumbnailList& list) {
  CWaitCursorScope wait;
  const CString target = folder + name;
  // Tested before opening, since modeCreate would empty a cache that already exists.
  if (list.IsEmpty() || GetDriveTypeA(folder) != DRIVE_FIXED) return FALSE;
  CFile file;
  if (!file.Open(target, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) return FALSE;
  BOOL written = FALSE;
  try {
    written = WriteThumbnailCache(file, list);
    // Closed inside the try, so an error raised while closing also counts as a failed write.
    file.Close();
  } catch (CException* e) {
    e->Delete();
    written = FALSE;
  }
  if (!written) {
    // The file has to be closed before it is removed, because Windows does not delete a file held
    // open this way.
    file.Abort();
    std::remove(target);
  }
  return written;
}
