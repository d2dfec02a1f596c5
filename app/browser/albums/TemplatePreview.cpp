/*
 * Pulls the preview bitmap from the front of a template by reading the fields before it in their
 * stored order. ReadTemplatePreview opens the file, wraps it in a loading archive and turns
 * exceptions into null; ReadDocumentPreview does the parsing and lets them through. While it
 * parses, the application's document version is the file's own, and a guard object puts the former
 * one back on every way out.
 */
#include "app/browser/albums/TemplatePreview.h"

#include <algorithm>
#include <cstring>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/view/WaitCursor.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/Exception.h"
#include "platform/framework/files/File.h"
#include "platform/framework/core/SimpleExceptions.h"

namespace {

constexpr UINT kTitleBytes = 64;
constexpr UINT kEarlierPreviewHeadBytes = 8;
constexpr int kArchiveBufferSize = 4096;

// The document version being read goes back to what it was, whatever
// happens while a template is read.
class SavedDocumentVersion {
 public:
  SavedDocumentVersion() : m_saved(CLbxApp::GetCurrent()->m_nDocVersion) {}
  ~SavedDocumentVersion() { CLbxApp::GetCurrent()->m_nDocVersion = m_saved; }
  SavedDocumentVersion(const SavedDocumentVersion&) = delete;
  SavedDocumentVersion& operator=(const SavedDocumentVersion&) = delete;

 private:
  int m_saved;
};

}  // namespace

HGLOBAL ReadDocumentPreview(CArchive& ar) {
  if (ar.IsStoring()) return nullptr;
  SavedDocumentVersion saved;
  LONG previewCount = 0;
  ar >> previewCount;
  BYTE title[kTitleBytes];
  ar.ReadExact(title, sizeof title);
  DWORD version = 0;
  ar >> version;
  // Set before the font list and the preview are read. The cap keeps a large stored value from
  // turning negative as an int: 0xFFFFFFFF becomes 0x7FFFFFFF.
  CLbxApp::GetCurrent()->m_nDocVersion = static_cast<int>(std::min<DWORD>(version, 0x7FFFFFFF));
  CVwFontList fonts;
  // Read only to bring the archive to the field after the list; the fonts themselves are dropped.
  fonts.Serialize(ar);
  if (previewCount <= 0) return nullptr;
  DWORD total = 0;
  ar >> total;
  if (version <= static_cast<DWORD>(CLbxApp::kVersion1024)) {
    BYTE head[kEarlierPreviewHeadBytes];
    ar.ReadExact(head, sizeof head);
    DWORD n = 0;
    ar >> n;
    if (n == 0) return nullptr;
    // The size must fit in what the file still holds before anything is
    // allocated for it.
    ar.CheckCount(n, 1);
    HGLOBAL block = GlobalAlloc(GHND, n);
    if (!block) AfxThrowMemoryException();
    try {
      BYTE* p = static_cast<BYTE*>(GlobalLock(block));
      if (!p) AfxThrowMemoryException();
      ar.ReadExact(p, n);
      GlobalUnlock(block);
    } catch (...) {
      // Nobody else knows the block yet, so it is freed before the exception travels on.
      GlobalFree(block);
      throw;
    }
    return block;
  }
  CDIB preview;
  preview.Serialize(ar);
  return preview.Detach();
}

HGLOBAL ReadTemplatePreview(LPCSTR path) {
  CWaitCursorScope wait;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return nullptr;
  try {
    if (file.GetLength() == 0) return nullptr;
    CArchive ar(&file, CArchive::load, kArchiveBufferSize);
    HGLOBAL preview = ReadDocumentPreview(ar);
    ar.Close();
    return preview;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}
