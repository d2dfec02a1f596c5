#pragma once
// The thumbnail cache of a folder: the finished thumbnails of the folder in
// one compressed file inside it ("Thumbs.cv3" for picture folders,
// "Template.cv3" for template folders; layout in ThumbnailCacheRecords.h),
// read in place of the pictures the next time.
//
// A cache is trusted without any test of freshness and keyed by file name
// only: every entry read is placed in the folder being loaded. A cache that
// is cut short or damaged counts as no cache at all, so the caller rebuilds
// it; one that reads whole is never rewritten.

#include "app/browser/albums/ThumbnailList.h"
#include "platform/framework/types/String.h"

class CFile;

inline constexpr const char* kThumbsCacheName = "Thumbs.cv3";
inline constexpr const char* kTemplateCacheName = "Template.cv3";

// Compressed data moves through one buffer of this size each way.
inline constexpr unsigned kThumbnailCacheBufferSize = 0x20000;

// Writes the header, then every entry of the list (the first 65535 at
// most, as the count field holds) with its bitmap, deflated at level 9.
// FALSE when the compressor cannot start or fails, or the file cannot be
// written; the file then holds a partial cache that the caller removes.
BOOL WriteThumbnailCache(CFile& file, const CThumbnailList& list);

// Appends the entries of an open cache file to the list; folder ends with
// '/'. Records of metafiles are read past and add nothing. FALSE, with the
// list as it was, for a file that is not a cache, that ends before its
// last record or whose stream is damaged.
BOOL ReadThumbnailCache(CFile& file, const CString& folder, CThumbnailList& list);

// Opens folder + name for reading (others may read, not write) and reads
// it; FALSE when it cannot be opened or read.
BOOL ReadThumbnailCacheFile(const CString& folder, LPCSTR name, CThumbnailList& list);

// Writes folder + name when the folder lies on a fixed disk and the list
// holds an entry. A file that cannot be created, written or compressed
// gives FALSE, and nothing of it stays behind.
BOOL SaveThumbnailCache(const CString& folder, LPCSTR name, const CThumbnailList& list);
