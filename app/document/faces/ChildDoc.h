#pragma once
// A face: one printable sheet of a label document with its sheet
// definition, one parts container per label position, and the print values
// that go with it. The application holds the faces of the open document;
// the document edits the current face in a working form of its own, and the
// face copies itself to and from that form.
//
// Face record (inside the label document's archive):
//   sheet definition record (documents up to version 1024 hold instead
//     DWORD outer and DWORD inner disc diameter in millimetres, except those
//     of the older product, which hold the definition)
//   DWORD orientation, DWORD form flag, DWORD container count, DWORD n,
//   n parts-container records, DWORD select labels, LONG offset x, LONG
//   offset y (both read and dropped), DWORD header alignment, DWORD header
//   offset, string header text, DWORD footer alignment, DWORD footer
//   offset, string footer text, string face name, DWORD colour, DWORD
//   point size.

#include <memory>
#include <vector>

#include "app/document/faces/FaceSettings.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "platform/framework/core/Object.h"

class CArchive;
class CLbxDoc;
class CVwPartsContainer;

using ContainerList = std::vector<std::unique_ptr<CVwPartsContainer>>;

// The smallest face record: two diameters, four DWORDs, no containers,
// three DWORDs, two DWORDs and a string, two DWORDs, two strings, two DWORDs.
constexpr ULONGLONG kFaceRecordMinBytes = 8 + 16 + 12 + 9 + 9 + 2 + 8;

// The built-in sheet of a new face: one fixed disc label of 116 mm.
FORMDATA DefaultFaceSheet();

class CChildDoc : public CObject {
 public:
  // A face with the built-in default sheet (one fixed disc label) and one
  // empty container.
  CChildDoc();
  // A face with a copy of the sheet and no containers (its maker adds them).
  explicit CChildDoc(const FORMDATA& form);
  ~CChildDoc() override;

  void Serialize(CArchive& ar) override;
  // Replaces the containers by empty ones for the sheet; with the flag set
  // a sheet used turned is turned first.
  void BuildContainers(BOOL flag);
  void ClearContainers();
  // Copies the document's working form into this face: containers, sheet,
  // print values.
  void StoreFromDocument();
  // Copies this face into the document's working form (whose container list
  // the caller has emptied). With the flag set the document's views show
  // the label the application remembers.
  void LoadIntoDocument(BOOL flag);

  void TakeContainers();
  void PutContainers();
  void TakeSheetDefinition();
  void PutSheetDefinition();
  void TakeSettings();
  void PutSettings();

  // The application's current document when the face was made.
  CLbxDoc* document;
  FORMDATA sheet;
  FACE_SETTINGS settings;
  ContainerList containers;

 private:
  // The disc diameters of a face of a document up to version 1024.
  void ReadOlderSheet(CArchive& ar);
};
