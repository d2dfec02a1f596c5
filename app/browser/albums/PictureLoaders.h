#pragma once
// The browser's picture loaders: each picks its decoder by the last four
// characters of the path, compared without regard to case.
//
// Thumbnails (DecodePictureForThumbnail) know the four-letter extensions
// ("JPEG", "TIFF"), read Photo CD images at their small resolution and have
// the JPEG decoder reduce a picture to no less than the thumbnail's side. The
// full-size loader (LoadPictureFile) serves the enlarged preview, the check
// that a picture still loads and the collage; it leaves metafiles to the
// callers and sends four-letter extensions to the BMP reader.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/String.h"

class CDIB;

// Upper-cased last four characters of a path (the whole path when shorter).
CString LastFourUpper(LPCSTR path);
// True for paths ending in ".WMF" or ".EMF" (any case).
bool IsMetafilePath(LPCSTR path);

// A packed bitmap of the picture for a thumbnail, owned by the caller, or
// null when the file cannot be read or decoded; *result (when given) is
// the reader's code (LoaderResult.h). Metafiles are rendered at the
// screen's resolution.
HGLOBAL DecodePictureForThumbnail(LPCSTR path, int* result = nullptr);

// The picture at full size in a new CDIB owned by the caller, or null
// (metafiles give null).
CDIB* LoadPictureFile(LPCSTR path);

// A collage picture: metafiles rendered at the screen's resolution, every
// other file through LoadPictureFile. Null when it cannot be loaded.
CDIB* LoadCollagePicture(LPCSTR path);
