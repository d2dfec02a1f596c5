#include "app/document/application/ToolDocument.h"

#include "app/document/faces/ChildDoc.h"
#include "app/document/label/LbxDoc.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/framework/files/MemFile.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/system/files/ToolFiles.h"

namespace {

// Bytes held in memory read as a file of the given name: a memory file over
// them, of any length (a caller's block is otherwise counted in 32 bits),
// which never frees or grows them.
class CHeldFile : public CMemFile {
 public:
  CHeldFile(std::span<const std::uint8_t> bytes, LPCSTR name) : CMemFile(0) {
    m_lpBuffer = const_cast<BYTE*>(bytes.data());
    m_nBufferSize = m_nFileSize = bytes.size();
    m_bAutoDelete = FALSE;
    SetFilePath(name);
  }
};

// A label document read from a tool's input: a file as any document reads
// it, a pipe from the bytes the input holds of it, which stand in for the
// file of the pipe's name while the document is read.
class CInputDocument : public CLbxDoc {
 public:
  BOOL OpenInput(const NamedToolInput& input) {
    m_held = input.Held() ? &input : nullptr;
    const BOOL opened = OnOpenDocument(input.Path().c_str());
    m_held = nullptr;
    return opened;
  }
  CFile* GetFile(LPCSTR name, UINT flags, CFileException* error) override {
    if (m_held == nullptr || m_held->Path() != name) return CLbxDoc::GetFile(name, flags, error);
    return new CHeldFile(m_held->Bytes(), name);
  }

 private:
  const NamedToolInput* m_held = nullptr;
};

}  // namespace

CToolDocument::CToolDocument(const CProfileStore* designer) : m_pDesigner(designer) {
  m_app.LoadFormDefinitions(&m_failure);
  // Text of complex scripts is laid out and drawn as the designer does it,
  // and pictures are read as it reads them.
  m_app.BindComplexScripts();
  if ((!m_app.m_script.Complete() || !LoadImageLoaderLibraries()) && m_failure.empty()) {
    m_failure = FailureInWords(GetLastError(), GetLastErrorPlace(), {});
  }
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  m_fonts.Enumerate(&screen);
  m_app.m_pFontList = &m_fonts;
  AfxSetDocumentHost(&m_host);
}

CToolDocument::~CToolDocument() {
  m_doc.reset();
  AfxSetDocumentHost(nullptr);
}

bool CToolDocument::Open(const std::string& path, std::string* error) {
  if (!m_failure.empty()) {
    *error = m_failure;
    return false;
  }
  // A pipe is looked at by its first bytes before it is held whole.
  const ToolInputFormat labelDocument{CLbxDoc::kHeadBytes,
                                      [](std::span<const std::uint8_t> head) {
                                        return CLbxDoc::StartsAsLabelDocument(head);
                                      },
                                      CLbxDoc::NotLabelDocumentText().GetString()};
  NamedToolInput input;
  if (!input.Open(path, labelDocument, error)) {
    m_doc.reset();
    return false;
  }
  auto* document = new CInputDocument;
  m_doc.reset(document);
  m_doc->m_bAutoDelete = FALSE;
  m_host.message.clear();
  if (!document->OpenInput(input)) {
    // The message's last line names the reason.
    const std::size_t newline = m_host.message.find_last_of('\n');
    *error = "cannot read " + path + ": " +
             (newline == std::string::npos ? m_host.message : m_host.message.substr(newline + 1));
    m_doc.reset();
    return false;
  }
  if (m_pDesigner) {
    // The designer's settings are read once the document is, so that a
    // document that is not read leaves no settings behind: the jacket
    // layouts take the designer's jackets' paper, as they do at its start.
    m_app.SetSheetType(CLbxApp::StartingSheetType(*m_pDesigner));
    *error = CLbxApp::DesignerSettingsFailure();
    if (!error->empty()) {
      m_doc.reset();
      return false;
    }
  }
  m_app.TakeOpenedLabel(m_doc.get(), m_pDesigner != nullptr);
  return true;
}

int CToolDocument::FaceCount() const { return m_app.m_arrFaces.GetSize(); }

bool CToolDocument::SelectFace(int face) {
  if (!m_doc || face < 1 || face > FaceCount()) return false;
  if (face == m_app.m_nCurrentFace) return true;
  m_doc->ClearContainers();
  static_cast<CChildDoc*>(m_app.m_arrFaces[face - 1])->LoadIntoDocument(FALSE);
  m_app.m_nCurrentFace = face;
  return true;
}
