#pragma once
// The folder album file "ViewerX.alb": the thumbnails of a folder the user
// picked, each with the size and modification time its file had, so that a
// later visit reuses the thumbnails of unchanged files. It is the
// framework's archive of one object array: the count, then per element an
// object record of class "CNewAlbumObj" (the first with its class name,
// the others by class index) followed by the element's fields.

#include <memory>
#include <vector>

#include "app/browser/albums/NewAlbumObj.h"
#include "app/browser/albums/ThumbnailList.h"

inline constexpr const char* kAlbumFileName = "ViewerX.alb";

using AlbumEntries = std::vector<std::unique_ptr<CNewAlbumObj>>;

// Loads the folder's album file into entries (emptied first). FALSE, with
// entries empty, when it cannot be opened or is damaged or foreign; an
// empty file reads as an empty album.
BOOL ReadAlbumFile(const CString& folder, AlbumEntries& entries);

// Stores the list (all CNewAlbumObj) as the folder's album file, unless
// thumbnails are not to be saved (the "SaveThumbnail" setting), the folder
// is the desktop, it is not on a fixed disk or the list is empty. Entries
// kept for pictures that cannot be read are left out. FALSE when nothing
// was written; a failed write leaves no file behind.
BOOL WriteAlbumFile(const CString& folder, const CThumbnailList& list);
