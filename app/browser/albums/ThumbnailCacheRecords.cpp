/*
 * Converts the cache's header and record to and from their 284-byte images, field by field at
 * fixed offsets, with numbers in little-endian order. Reading checks nothing: the caller tests
 * HasMagic after Read, and Path copes with a field that lacks its NUL.
 */
#include "app/browser/albums/ThumbnailCacheRecords.h"

#include <algorithm>
#include <cstring>

#include "app/document/application/DocumentPaths.h"
#include "platform/base/types/ByteOrder.h"

ThumbnailCacheHeader ThumbnailCacheHeader::For(WORD count) {
  ThumbnailCacheHeader header;
  // Copies ten bytes, the nine characters and their NUL; the other six stay zero from the
  // initializer.
  std::memcpy(header.magic, kThumbnailCacheMagic, sizeof kThumbnailCacheMagic);
  header.entryCount = count;
  return header;
}

bool ThumbnailCacheHeader::HasMagic() const {
  // The NUL is compared too, so a longer text with the same beginning does not match.
  return std::memcmp(magic, kThumbnailCacheMagic, sizeof kThumbnailCacheMagic) == 0;
}

void ThumbnailCacheHeader::Read(const BYTE* p) {
  std::memcpy(magic, p, sizeof magic);
  std::memcpy(reserved, p + 16, sizeof reserved);
  entryCount = LoadLE16(p + 280);
  reserved2 = LoadLE16(p + 282);
}

void ThumbnailCacheHeader::Write(BYTE* p) const {
  std::memcpy(p, magic, sizeof magic);
  std::memcpy(p + 16, reserved, sizeof reserved);
  StoreLE16(p + 280, entryCount);
  StoreLE16(p + 282, reserved2);
}

CString ThumbnailCacheRecord::Path() const {
  const void* end = std::memchr(path, '\0', sizeof path);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - path) : sizeof path;
  return CString(path, static_cast<int>(length));
}

void ThumbnailCacheRecord::SetPath(const CString& value) {
  std::memset(path, 0, sizeof path);
  // A path of 259 characters still fits with its NUL; one of 260 is cut down to its file name.
  const CString stored = static_cast<size_t>(value.GetLength()) < sizeof path ? value : GetFileNameOfPath(value);
  // At most 259 bytes are copied, so the last byte stays zero even when the file name alone is too
  // long.
  std::memcpy(path, stored.GetString(), std::min(static_cast<size_t>(stored.GetLength()), sizeof path - 1));
}

void ThumbnailCacheRecord::Read(const BYTE* p) {
  std::memcpy(path, p, sizeof path);
  std::memcpy(reserved, p + 260, sizeof reserved);
  bitmapSize = LoadLE32(p + 276);
  bitmapFlag = LoadLE32(p + 280);
}

void ThumbnailCacheRecord::Write(BYTE* p) const {
  std::memcpy(p, path, sizeof path);
  std::memcpy(p + 260, reserved, sizeof reserved);
  StoreLE32(p + 276, bitmapSize);
  StoreLE32(p + 280, bitmapFlag);
}
