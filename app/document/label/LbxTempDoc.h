#pragma once
// The load-only label document through which File > Template reads a
// template file: the first face of the file goes straight into its working
// form. It is not the application's document and never touches the
// application's faces.

#include "app/document/label/LbxDoc.h"

class CLbxTempDoc : public CLbxDoc {
  DECLARE_DYNCREATE(CLbxTempDoc)
 public:
  CLbxTempDoc();

  // Reads the template file; a file that cannot be opened or read is
  // reported ("Failed to open document.") and FALSE answered, with the
  // document left empty.
  BOOL LoadTemplate(LPCSTR path);
  // Loading only; storing does nothing.
  void Serialize(CArchive& ar) override;
  // Empties the working form only.
  void DeleteContents() override;
};
