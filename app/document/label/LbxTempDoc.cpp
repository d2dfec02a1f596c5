/*
 * Loads a label file as a template into a document that is only read, never stored. LoadTemplate
 * opens the file, empties the document and runs Serialize, which reads the header and then one
 * face through a temporary child document whose contents it takes over. Missing fonts are replaced
 * last, while the file's font list still exists. A failed read leaves the document empty.
 */
#include "app/document/label/LbxTempDoc.h"

#include "app/document/label/DocumentHeader.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/FileException.h"
#include "platform/framework/core/SimpleExceptions.h"

IMPLEMENT_DYNCREATE(CLbxTempDoc, CLbxDoc)

namespace {
constexpr UINT kArchiveBuffer = 4096;
}

CLbxTempDoc::CLbxTempDoc() : CLbxDoc(TemplateMarker{}) {
  // The framework must not delete this document when its last view closes; its owner does.
  m_bAutoDelete = FALSE;
  BuildContainers(FALSE);
}

void CLbxTempDoc::DeleteContents() { ClearContainers(); }

BOOL CLbxTempDoc::LoadTemplate(LPCSTR path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  CVwFontList fonts;
  // The list is a local, so both ways out below must clear the pointer.
  fileFontList = &fonts;
  try {
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    archive.m_pDocument = this;
    // An empty file is no error: the document stays without containers and TRUE is returned.
    if (file.GetLength() != 0) Serialize(archive);
    archive.Close();
    file.Close();
  } catch (CException* e) {
    fileFontList = nullptr;
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  // The template's text takes installed faces for those that are not, as
  // a label opened does.
  ReplaceMissingFonts();
  fileFontList = nullptr;
  return TRUE;
}

void CLbxTempDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  const int versionBefore = app->m_nDocVersion;
  // Whatever happens, the application reads the next document as it did.
  struct RestoreVersion {
    CLbxApp* app;
    int version;
    ~RestoreVersion() { app->m_nDocVersion = version; }
  } restore{app, versionBefore};

  DOCUMENT_HEADER header;
  if (!ReadDocumentHeader(ar, fileFontList, true, &header)) AfxThrowUserException();
  version = header.version;
  printWord2 = header.printWords[1];
  printWord3 = header.printWords[2];
  if (header.kind >= 1 && header.faceCount >= 1) {
    CChildDoc face;
    face.document = this;
    face.Serialize(ar);
    // Cleared only after the face was read completely; its containers are then moved, not copied.
    ClearContainers();
    sheet = face.sheet;
    containers = std::move(face.containers);
    settings = face.settings;
    settings.selectLabels = 0;
    // The label count comes from the sheet just taken over, so this has to follow that assignment.
    settings.ResetPrintFlags(sheet.definition.GetLabelCount());
    if (header.blur) {
      for (const auto& container : containers) container->SetBlur(*header.blur);
    }
  }
  version = CLbxApp::kVersionCurrent;
}
