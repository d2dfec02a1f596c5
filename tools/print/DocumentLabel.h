#pragma once
// A label document printed as the designer prints it: a face drawn as
// printed (no outlines or guides, no hidden parts) at the printer's
// resolution, its sheet's top-left corner on the paper's; opened as the
// designer opens it, with the designer's settings (ToolDocument.h).

#include <string>

#include "app/document/application/ToolDocument.h"
#include "platform/base/types/WinTypes.h"

class CDocumentLabel {
 public:
  // Reads the document, from a file or a pipe; false with "cannot read
  // PATH: REASON" in `error` (for the document, or for the designer's
  // settings).
  bool Open(const std::string& path, std::string* error) { return m_document.Open(path, error); }
  int FaceCount() const { return m_document.FaceCount(); }
  // CLbxApp::kLabelDisc or kLabelJacket.
  int LabelKind() const;
  CLbxDoc& Document() { return m_document.Document(); }
  // Draws face `face` (from 1) into a printer context; false with why in
  // `error`, which names the font file and the reason where a face of the
  // label, or the font alias table, could not be read.
  bool Draw(HDC dc, int face, std::string* error);

 private:
  const CProfileStore m_designer = CLbxApp::DesignerProfile();
  CToolDocument m_document{&m_designer};
};
