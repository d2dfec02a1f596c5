#pragma once
// Thumbnails of a folder of pictures, made from the pictures themselves or
// reused from the folder's album file.

#include <vector>

#include "app/browser/albums/ThumbnailList.h"
#include "platform/base/strings/WideString.h"
#include "platform/framework/types/String.h"

// True when the last four characters of the name (any case) are one of
// ".BMP", ".JPG", ".PCD", ".PNG", ".TIF", ".EMF", ".WMF" (what a picture
// part can be made from);
// *metafile tells the last two.
bool IsBrowserPicture(LPCSTR name, int* metafile);

// The names of the regular files of a folder, in the order the file system
// lists them; empty when it cannot be read.
std::vector<CString> ListFolderFiles(const CString& folder);

// Appends a thumbnail (CAlbumObj) for every picture of the folder (ending
// in '/') in the order the file system lists them; a picture that cannot
// be loaded or shrunk is left out.
void BuildFolderThumbnails(const CString& folder, CThumbnailList& list);

// Fills the empty list with the folder's pictures sorted by path
// (CNewAlbumObj): an unchanged file (same name without regard to case,
// same size, same modification time as in the album file) keeps its stored
// thumbnail, others are decoded, vanished ones are dropped. A JPEG's or a
// TIFF's thumbnail stored before thumbnails came the way up the file says
// is decoded again. The album file
// is rewritten only when something changed and the list is not empty.
// A picture that cannot be read is left out, or with keepUnreadable kept
// as an entry without a bitmap that carries what its reader said; such an
// entry is never stored, so the file is tried again at the next visit.
void LoadFolderThroughAlbum(const CString& folder, CThumbnailList& list, bool keepUnreadable = false);

// What the user is told of a picture that cannot be shown: its file's name
// and why, from what its reader said (LoaderResult.h). These texts name a
// file as a person reads its name, so they are UTF-16, as a window takes
// them.
WString CannotShowPictureText(const CString& path, int loadResult);
// What the user is told of a chosen picture that does not load (it may
// have gone or changed since its folder was shown): its file's name and
// why, the system's reason when the file cannot be opened, else that it
// cannot be read.
WString CannotOpenPictureText(const CString& path);
// The note under a folder's thumbnails: empty when every picture can be
// shown, else the first that cannot (and how many more there are).
WString UnreadablePicturesNote(const CThumbnailList& list);
