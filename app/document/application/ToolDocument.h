#pragma once
// A label document opened by a command-line tool: the application object
// with the sheet definitions, the complex-script module as the program binds
// it at start-up and the picture modules, the system's font list, and a
// document host that keeps the document's first message instead of showing
// it, so that a tool can name the reason a file could not be read. Without
// one of its modules a tool opens no document: its drawing would differ
// from the designer's (right-to-left text reversed and unjoined, pictures
// missing) where it should fail. Nor does it with sheet definitions that
// are there but cannot be read, which the designer tells as well. A tool
// that prints a label as the designer prints it opens it as the designer
// does: with the jackets' paper the designer starts with, on which an
// opened jacket is laid; a tool that draws the label as saved leaves a
// jacket on the paper it was laid out on.

#include <memory>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/document/application/ToolDocumentHost.h"
#include "app/drawlib/fonts/VwFontList.h"

class CLbxDoc;
class CProfileStore;

class CToolDocument {
 public:
  // With `designer`, the designer's settings (which outlive the object,
  // and are only read): the jackets' paper is the one they keep, and where
  // they cannot be read no document is opened (Open tells where and why).
  explicit CToolDocument(const CProfileStore* designer = nullptr);
  ~CToolDocument();
  CToolDocument(const CToolDocument&) = delete;
  CToolDocument& operator=(const CToolDocument&) = delete;

  // Reads the document, from a file or a pipe; false with "cannot read
  // PATH: REASON" in `error` (for the document, for the sheet definitions
  // that are there but cannot be read, or for the designer's settings
  // where the tool was given them), or which module the
  // drawing needs cannot be loaded and why ("cannot load the module
  // USP10.DLL: not found in ...").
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
  // The designer's settings, by which an opened jacket is laid on the
  // jackets' paper as the designer lays it; null for a tool that draws a
  // label as saved.
  const CProfileStore* m_pDesigner = nullptr;
  // Why no document can be drawn as the designer draws it: the sheet
  // definitions cannot be read, or a module the drawing needs cannot be
  // loaded; empty when neither.
  std::string m_failure;
};
