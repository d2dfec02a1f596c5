#include "app/document/application/ToolDocument.h"

#include "app/document/faces/ChildDoc.h"
#include "app/document/label/LbxDoc.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/system/files/ToolFiles.h"

CToolDocument::CToolDocument() {
  m_app.LoadFormDefinitions();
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
  // A pipe is looked at by its first bytes before it is read whole.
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
  m_doc = std::make_unique<CLbxDoc>();
  m_doc->m_bAutoDelete = FALSE;
  m_host.message.clear();
  if (!m_doc->OnOpenDocument(input.Path().c_str())) {
    // The message's last line names the reason.
    const std::size_t newline = m_host.message.find_last_of('\n');
    *error = "cannot read " + path + ": " +
             (newline == std::string::npos ? m_host.message : m_host.message.substr(newline + 1));
    m_doc.reset();
    return false;
  }
  if (m_doc->sheet.definition.groupName == sheet_group::kJacket) m_app.m_nLabelKind = CLbxApp::kLabelJacket;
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
