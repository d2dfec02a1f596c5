#pragma once
// The preview picture a label template (".tc4", a label document under
// another extension) carries at its front, read without the rest of the
// document. Front of the file, little-endian:
//
//   LONG preview count     a preview follows when greater than 0
//   64 bytes               title (not looked at)
//   DWORD version          the document version
//   font list              as the font list stores itself
//   DWORD total            only with a preview
//   preview                version 1024 or lower: 8 bytes, DWORD n, n
//                          bytes of packed bitmap (n = 0: none); later
//                          versions: a picture as CDIB stores it

#include "platform/base/types/WinTypes.h"

class CArchive;

// The packed preview bitmap (owned by the caller) of a template file, or
// null when the file cannot be opened, is empty, holds no preview or is
// cut short or damaged. The application's document version is the same
// before and after.
HGLOBAL ReadTemplatePreview(LPCSTR path);

// The same from a loading archive placed at the front of a document; null
// for a storing archive. Raises the archive's exceptions on damage.
HGLOBAL ReadDocumentPreview(CArchive& ar);
