#pragma once
// The label document, as far as the parts containers of its faces use it:
// the owner of the containers and the version of the file it was read from.
//
// Until the document/view frame exists the document has no framework base;
// an archive reaches its document through the archive's document pointer,
// which AsDocument fills and FromArchive reads back (the one place that
// changes when the document derives from the framework's document).

#include "app/document/LbxApp.h"

class CArchive;
class CDocument;

class CLbxDoc {
 public:
  CLbxDoc() = default;
  CLbxDoc(const CLbxDoc&) = delete;
  CLbxDoc& operator=(const CLbxDoc&) = delete;

  // The document pointer an archive of this document carries.
  CDocument* AsDocument();
  // The document of the archive, or nullptr when it has none.
  static CLbxDoc* FromArchive(const CArchive& ar);

  // The version read from the file header (the document version being read
  // during a load); the current version for a new document.
  int m_nFileVersion = CLbxApp::kVersionCurrent;
};
