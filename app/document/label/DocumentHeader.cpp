/*
 * Reads the leading fields of a label document archive in their stored order. Kind and title can
 * be read alone, to recognise a file early; the full reader starts with the same step and goes on
 * only if it succeeds. The archive is read in sequence, so fields nobody wants must still be
 * consumed, and the version decides which fields are there.
 */
#include "app/document/label/DocumentHeader.h"

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "platform/framework/archive/Archive.h"

namespace {

constexpr LONG kOlderProductKind = 4;
constexpr int kReservedBytes = 128;
// The fixed part of an earlier preview block before its byte count.
constexpr UINT kEarlierPreviewHeadBytes = 8;

// Reads n bytes and drops them, without holding them all at once.
void SkipBytes(CArchive& ar, DWORD n) {
  ar.CheckCount(n, 1);
  BYTE chunk[4096];
  while (n > 0) {
    const UINT part = std::min<DWORD>(n, sizeof chunk);
    ar.ReadExact(chunk, part);
    n -= part;
  }
}

}  // namespace

BOOL ReadDocumentKindAndTitle(CArchive& ar, DOCUMENT_HEADER* header) {
  ar >> header->kind;
  // One zeroed byte longer than what is read, so the comparisons below stop even if the file's
  // title has no terminator.
  char title[CLbxDoc::kTitleBytes + 1] = {};
  const UINT titleBytes = ar.Read(title, CLbxDoc::kTitleBytes);
  const bool terminated = std::memchr(title, '\0', CLbxDoc::kTitleBytes) != nullptr;
  const bool current = std::strcmp(title, CLbxDoc::kTitle) == 0;
  header->olderProductTitle = std::strcmp(title, CLbxDoc::kOlderProductTitle) == 0;
  return titleBytes == static_cast<UINT>(CLbxDoc::kTitleBytes) && terminated &&
         (current || header->olderProductTitle);
}

BOOL ReadDocumentHeader(CArchive& ar, CVwFontList* fonts, bool blurWithOlderProduct, DOCUMENT_HEADER* header) {
  if (!ReadDocumentKindAndTitle(ar, header)) return FALSE;

  DWORD version = 0;
  ar >> version;
  // Capped so that a stored value above 0x7FFFFFFF does not become a negative version.
  header->version = static_cast<int>(std::min<DWORD>(version, 0x7FFFFFFF));
  CLbxApp::GetCurrent()->m_nDocVersion = header->version;
  header->olderProduct =
      header->kind == kOlderProductKind && header->olderProductTitle && header->version == CLbxApp::kVersion768;

  if (fonts != nullptr) {
    fonts->Serialize(ar);
  } else {
    // Read into a temporary list just to move the archive past it.
    CVwFontList dropped;
    dropped.Serialize(ar);
  }

  if (header->kind >= 1) {
    DWORD containerTotal = 0;
    ar >> containerTotal;
    if (header->version >= CLbxApp::kVersion1025) {
      CDIB preview;
      preview.Serialize(ar);
    } else {
      // The earlier preview is a fixed head, a byte count and that many bytes; all are skipped.
      BYTE head[kEarlierPreviewHeadBytes];
      ar.ReadExact(head, sizeof head);
      DWORD n = 0;
      ar >> n;
      SkipBytes(ar, n);
    }
  }

  const bool earlier = header->version >= CLbxApp::kVersion768 && header->version <= CLbxApp::kVersion1024;
  if (earlier || (blurWithOlderProduct && header->olderProduct)) {
    DWORD values[4] = {};
    ReadFourDwords(ar, values);
    header->blur = FACE_BLUR{values[0], values[1], values[2], values[3]};
  }
  for (DWORD& v : header->printValues) ar >> v;
  for (WORD& w : header->printWords) ar >> w;
  BYTE reserved[kReservedBytes];
  ar.ReadExact(reserved, kReservedBytes);
  ar >> header->faceCount;
  return TRUE;
}
