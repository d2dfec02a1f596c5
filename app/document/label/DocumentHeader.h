#pragma once
// The part of a label document archive before its face records, as the
// three readers of label documents (the document, the template document
// and the test-print sample) read it: kind, title, version, font list, the
// preview, the blur record of earlier versions, the print values and the
// face count. The layout is in LbxDoc.h.

#include <optional>

#include "app/drawlib/container/FaceBlur.h"
#include "platform/base/types/WinTypes.h"

class CArchive;
class CVwFontList;

struct DOCUMENT_HEADER {
  LONG kind = 0;
  // The title is the older product's, and the file is one of its documents
  // (kind 4, that title, version 768).
  bool olderProductTitle = false;
  bool olderProduct = false;
  int version = 0;
  std::optional<FACE_BLUR> blur;
  DWORD printValues[4] = {};
  WORD printWords[3] = {};
  DWORD faceCount = 0;
};

// Reads only kind and title; FALSE when the file is no label document (a
// title that is neither accepted text, has no terminating zero within its
// 64 bytes, or is cut off). A file shorter than its kind throws the
// archive's end-of-file error.
BOOL ReadDocumentKindAndTitle(CArchive& ar, DOCUMENT_HEADER* header);

// Reads kind and title; FALSE when the file is no label document (a title
// that is neither accepted text, has no terminating zero within its 64
// bytes, or is cut off), and nothing more is read then. Otherwise reads the
// rest of the header, making the version the application's version being
// read before anything that depends on it; the font list goes into fonts
// (or is dropped). blurWithOlderProduct: the older product's documents
// carry the blur record.
BOOL ReadDocumentHeader(CArchive& ar, CVwFontList* fonts, bool blurWithOlderProduct, DOCUMENT_HEADER* header);
