#pragma once
// A label document opened by a command-line tool: the application object
// with the sheet definitions, the complex-script module as the program binds
// it at start-up, the system's font list, and a document host
// that keeps the document's first message instead of showing it, so that a
// tool can name the reason a file could not be read.

#include <memory>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/document/application/ToolDocumentHost.h"
#include "app/drawlib/fonts/VwFontList.h"

class CLbxDoc;

class CToolDocument {
 public:
  CToolDocument();
  ~CToolDocument();
  CToolDocument(const CToolDocument&) = delete;
  CToolDocument& operator=(const CToolDocument&) = delete;

  // Reads the document, from a file or a pipe; false with "cannot read
  // PATH: REASON" in `error`.
  bool Open(const std::string& path, std::string* error);
  int FaceCount() const;
  // Makes face `face` (from 1) the one drawn; false when there is none.
  bool SelectFace(int face);
  CLbxDoc& Document() { return *m_doc; }

 private:
  CLbxApp m_app;
  CVwFontList m_fonts;
  CToolDocumentHost m_host;
  std::unique_ptr<CLbxDoc> m_doc;
};
