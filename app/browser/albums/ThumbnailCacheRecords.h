#pragma once
// The two fixed records of a thumbnail cache file ("Thumbs.cv3",
// "Template.cv3"):
//
//   header (284 bytes, uncompressed at the start of the file)
//     0    16  "FPB Ver.2", NUL, zeros
//     16   264 zero
//     280  2   entry count (16 bits)
//     282  2   zero
//   then one zlib stream of records, each followed by its bitmap:
//   record (284 bytes)
//     0    260 the entry's path, NUL-terminated, zero-padded
//     260  16  zero
//     276  4   byte size of the bitmap that follows
//     280  4   non-zero when the bitmap (exactly that many bytes of packed
//              bitmap) follows the record; we write 1
//
// All numbers little-endian.

#include <cstddef>

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/String.h"

inline constexpr char kThumbnailCacheMagic[] = "FPB Ver.2";
inline constexpr size_t kThumbnailPathBytes = 260;

struct ThumbnailCacheHeader {
  char magic[16] = {};
  BYTE reserved[264] = {};
  WORD entryCount = 0;
  WORD reserved2 = 0;

  static constexpr size_t kSize = 284;
  // A header with the magic and the count.
  static ThumbnailCacheHeader For(WORD count);
  // True when the magic and its NUL begin the field.
  bool HasMagic() const;
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(ThumbnailCacheHeader) == ThumbnailCacheHeader::kSize);
static_assert(offsetof(ThumbnailCacheHeader, reserved) == 16);
static_assert(offsetof(ThumbnailCacheHeader, entryCount) == 280);

struct ThumbnailCacheRecord {
  char path[kThumbnailPathBytes] = {};
  BYTE reserved[16] = {};
  DWORD bitmapSize = 0;
  DWORD bitmapFlag = 0;

  static constexpr size_t kSize = 284;
  // The stored path up to its NUL (the whole field when it has none).
  CString Path() const;
  // Stores the path; one that does not fit with its NUL is stored as its
  // file name, which is all a reader keeps of it.
  void SetPath(const CString& path);
  void Read(const BYTE* p);
  void Write(BYTE* p) const;
};
static_assert(sizeof(ThumbnailCacheRecord) == ThumbnailCacheRecord::kSize);
static_assert(offsetof(ThumbnailCacheRecord, reserved) == 260);
static_assert(offsetof(ThumbnailCacheRecord, bitmapSize) == 276);
static_assert(offsetof(ThumbnailCacheRecord, bitmapFlag) == 280);
