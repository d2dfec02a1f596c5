// The label document archive in both directions (the layout is in LbxDoc.h).

#include <algorithm>
#include <cstring>

#include "app/document/faces/ChildView.h"
#include "app/document/label/DocumentHeader.h"
#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/application/LbxDocumentHost.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/FaceBlur.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/strings/CodePage.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/MemFile.h"
#include "platform/framework/core/SimpleExceptions.h"

namespace {

constexpr UINT IDP_NOT_A_LABEL_DOCUMENT = 33109;
// Written as the first value of each stored document. LoadArchive reads face records for a kind of
// 1 or more, so a smaller value would store faces that never come back.
constexpr LONG kStoredKind = 1;
// Written as zeros between the print words and the face count, so changing the size moves
// everything behind it.
constexpr int kReservedBytes = 128;

// Shows the wait box for the life of the object.
class WaitBox {
 public:
  WaitBox() : m_host(GetLbxDocumentHost()) {
    if (m_host != nullptr) m_host->ShowWaitBox(TRUE);
  }
  // Runs on exceptions too, so a load that throws still takes the box down.
  ~WaitBox() { Close(); }
  WaitBox(const WaitBox&) = delete;
  WaitBox& operator=(const WaitBox&) = delete;
  // Forgetting the host makes a second call do nothing. LoadArchive can therefore close the box
  // early, and the destructor does not hide it twice.
  void Close() {
    if (m_host != nullptr) m_host->ShowWaitBox(FALSE);
    m_host = nullptr;
  }

 private:
  CLbxDocumentHost* m_host;
};

// The name is taken by value because MakeLower changes it in place. The test looks at the
// extension alone and ignores its case.
bool IsOlderChunkedPath(CString name) {
  name.MakeLower();
  return name.GetLength() >= 4 && name.Right(4) == ".vkq";
}

bool IsOlderChunkedFile(const CArchive& ar) {
  return IsOlderChunkedPath(ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : CString());
}

CChildDoc* FaceAt(CLbxApp* app, INT_PTR index) { return static_cast<CChildDoc*>(app->m_arrFaces[index]); }

}  // namespace

void CLbxDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreArchive(ar);
  } else {
    LoadArchive(ar);
  }
}

// The document holds one face at a time in its containers. Storing therefore saves the working
// face, loads the first face over it for the preview, writes all faces, and loads the working face
// again, whether the writing succeeds or throws.
void CLbxDoc::StoreArchive(CArchive& ar) {
  CLbxApp* app = CLbxApp::GetCurrent();
  const int shownLabel = app->m_nJacketPart;
  // Must come before the clamp, since the upper bound of an empty array is -1 and clamp needs a
  // low end that is not above the high one.
  if (app->m_arrFaces.IsEmpty()) AfxThrowInvalidArgException();
  // m_nCurrentFace counts from one. With three faces, 3 gives index 2, while 0 gives 0 and 5 gives
  // 2.
  const INT_PTR current = std::clamp<INT_PTR>(app->m_nCurrentFace - 1, 0, app->m_arrFaces.GetUpperBound());

  // Zero-filled first, so the title takes kTitleBytes in the file however short kTitle is.
  char title[kTitleBytes] = {};
  std::memcpy(title, kTitle, std::strlen(kTitle));
  ar << kStoredKind;
  ar.Write(title, kTitleBytes);
  ar << static_cast<DWORD>(CLbxApp::kVersionCurrent);
  if (app->m_pFontList != nullptr) {
    app->m_pFontList->Serialize(ar);
  } else {
    // An empty list keeps the place of the font list in the stream filled.
    CVwFontList none;
    none.Serialize(ar);
  }

  CChildDoc* currentFace = FaceAt(app, current);
  currentFace->document = this;
  // The face has to take over the document's state before the first ClearContainers below, or the
  // edits in the containers would be missing from the face record.
  currentFace->StoreFromDocument();
  const auto reloadCurrentFace = [&]() {
    ClearContainers();
    currentFace->LoadIntoDocument(FALSE);
    // Looked up again after the load, because the containers the views held belonged to the set
    // just cleared.
    CVwPartsContainer* shown = GetLabelContainer(shownLabel);
    for (CLbxViewLink* view : GetEditingViews()) {
      view->SetCurrentContainer(shown);
      view->InvalidateView();
    }
  };
  try {
    CChildDoc* first = FaceAt(app, 0);
    ar << static_cast<DWORD>(first->containers.size());

    // The preview shows the first face.
    ClearContainers();
    first->document = this;
    first->LoadIntoDocument(FALSE);
    const std::vector<CLbxViewLink*> views = GetEditingViews();
    // Stands in when no editing view is open, and has to outlive the rendering because sink may
    // point to it.
    CLbxDrawSink ownSink;
    CLbxDrawSink* sink = views.empty() ? &ownSink : views.front()->GetDrawSink();
    // A disc document previews its first label alone, other kinds the whole sheet.
    std::unique_ptr<CDIB> preview = app->m_nLabelKind == CLbxApp::kLabelDisc
                                        ? RenderFaceThumbnail(GetLabelContainer(0), kPreviewSize, kPreviewSize, sink)
                                        : RenderSheetThumbnail(kPreviewSize, kPreviewSize, 1, sink);
    // A failed rendering still writes a picture object, so the values behind it stay in their
    // places.
    if (!preview) preview = std::make_unique<CDIB>();
    preview->Serialize(ar);
    preview.reset();

    // LoadArchive takes these back from the header in the same order, four values and then three
    // words.
    ar << printCountOn << printCountSkipped << printCountAcrossCopies << printOption4;
    ar << printWord1 << printWord2 << printWord3;
    const BYTE reserved[kReservedBytes] = {};
    ar.Write(reserved, kReservedBytes);
    ar << static_cast<DWORD>(app->m_arrFaces.GetSize());
    for (INT_PTR i = 0; i < app->m_arrFaces.GetSize(); ++i) FaceAt(app, i)->Serialize(ar);
    // The counterpart of the trailer string that LoadArchive reads after the last face.
    ar << CString();
  } catch (...) {
    // The first face may be in the containers by now, so the working face is put back before the
    // error travels on.
    reloadCurrentFace();
    throw;
  }
  reloadCurrentFace();
}

void CLbxDoc::LoadArchive(CArchive& ar) {
  CLbxApp* app = CLbxApp::GetCurrent();
  // The older format is chosen by the file's extension, not by its content, and has its own
  // importer.
  if (IsOlderChunkedFile(ar)) {
    WaitBox wait;
    ImportOlderDocument(ar);
    wait.Close();
    fileFontList = app->m_pFontList;
    return;
  }

  WaitBox wait;
  DOCUMENT_HEADER header;
  if (!ReadDocumentHeader(ar, fileFontList, true, &header)) {
    // The box goes down before the message waits for the user.
    wait.Close();
    ShowNotLabelDocument(ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : CString());
    AfxThrowUserException();
  }
  // Holds the file's version while the faces are read and is set to the current one at the end.
  version = header.version;
  if (header.olderProduct) app->m_bOlderProduct = TRUE;
  printCountOn = header.printValues[0];
  printCountSkipped = header.printValues[1];
  printCountAcrossCopies = header.printValues[2];
  printOption4 = header.printValues[3];
  printWord1 = header.printWords[0];
  printWord2 = header.printWords[1];
  printWord3 = header.printWords[2];
  const LONG kind = header.kind;
  const DWORD faceCount = header.faceCount;
  const std::optional<FACE_BLUR>& blur = header.blur;

  // Faces of the previous document never outlive a load.
  app->DeleteFaces();
  app->m_nFaceCount = 0;
  if (kind >= 1) {
    // The count comes from the file, so it is checked against the smallest possible record before
    // the loop allocates anything.
    ar.CheckCount(faceCount, kFaceRecordMinBytes);
    for (DWORD i = 0; i < faceCount; ++i) {
      auto* face = new CChildDoc;
      face->document = this;
      try {
        face->Serialize(ar);
      } catch (...) {
        // The face belongs to this function until it is added to m_arrFaces. Faces added earlier
        // stay in the array when a later one throws.
        delete face;
        throw;
      }
      app->m_arrFaces.Add(face);
      app->m_arrFaceViews.Add(new CChildView);
      // Updated on each pass, so it matches the array even if the next face fails.
      app->m_nFaceCount = static_cast<int>(app->m_arrFaces.GetSize());
    }
    CString trailer;
    ar >> trailer;
    if (faceCount == 0) AfxThrowInvalidArgException();
  }

  ClearContainers();
  if (!app->m_arrFaces.IsEmpty()) FaceAt(app, 0)->LoadIntoDocument(TRUE);
  // Counted from one, so this is the face at index 0 that was just loaded.
  app->m_nCurrentFace = 1;
  // A blur from the header goes to the labels of the first face, the only ones in the containers
  // now.
  if (blur) {
    for (const auto& container : containers) container->SetBlur(*blur);
  }
  wait.Close();
  settings.selectLabels = 0;
  settings.ResetPrintFlags(sheet.definition.GetLabelCount());

  app->m_nJacketPart = 0;
  version = CLbxApp::kVersionCurrent;
  app->m_nDocVersion = CLbxApp::kVersionCurrent;
  app->m_bOlderProduct = FALSE;
}

// True means that the file is refused and the user has already been told. A file that cannot be
// opened gives false without a message.
bool CLbxDoc::RefusedAtItsStart(LPCSTR path) {
  CFile* file = GetFile(path, CFile::modeRead | CFile::shareDenyWrite, nullptr);
  if (file == nullptr) return false;
  bool starts = false;
  try {
    BYTE head[kHeadBytes];
    // An empty file is refused whatever its name. An older document passes by its extension
    // without being read, and otherwise only the bytes actually read are examined.
    starts = file->GetLength() != 0 &&
             (IsOlderChunkedPath(path) || StartsAsLabelDocument(std::span<const BYTE>(head, file->Read(head, kHeadBytes))));
  } catch (CException* e) {
    ReleaseFile(file, TRUE);
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return true;
  }
  // The file is given back before the message box waits for the user.
  ReleaseFile(file, TRUE);
  if (!starts) ShowNotLabelDocument(path);
  return !starts;
}

bool CLbxDoc::StartsAsLabelDocument(std::span<const BYTE> head) {
  // CMemFile works on a writable buffer, so the constant bytes are copied, and the copy has to
  // outlive the archive.
  std::vector<BYTE> bytes(head.begin(), head.end());
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    DOCUMENT_HEADER header;
    return ReadDocumentKindAndTitle(ar, &header) != FALSE;
  } catch (CException* e) {
    // Shorter than its kind.
    e->Delete();
    return false;
  }
}

CString CLbxDoc::NotLabelDocumentText() {
  return AfxLoadStringOr(IDP_NOT_A_LABEL_DOCUMENT, "This is not an Ondix Kavelo file or the file is damaged.");
}

void CLbxDoc::ShowNotLabelDocument(LPCSTR path) {
  CLbxApp* app = CLbxApp::GetCurrent();
  WString message = DisplayName(path);
  if (!message.empty()) message += u'\n';
  message += AnsiToWide(NotLabelDocumentText().GetString());
  // Raised just while the box is open, since MessageBoxW returns when the user has closed it.
  app->m_bReadErrorShown = TRUE;
  AfxGetDocumentHost()->MessageBoxW(message, MB_OK);
  app->m_bReadErrorShown = FALSE;
}
