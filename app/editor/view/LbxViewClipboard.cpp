// Copy, Cut and Paste of parts through the private format "KaveloParts"
// (an archive of the parts as an object list) and Paste of a bitmap from
// any program as a new picture part. Pasted parts land 3 mm further right
// and up with each paste, or centred on the point last clicked.

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/PendingParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwWmfParts.h"
#include "app/editor/view/LbxView.h"
#include "app/res/resource.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/Exception.h"
#include "platform/framework/files/MemFile.h"
#include "platform/framework/files/SharedFile.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/frames/CmdUI.h"

namespace {

// Each further paste lands this far right and up (0.1 mm).
constexpr DPOINT kCascade{30.0, -30.0};
// The largest archive the older systems could put on the clipboard.
constexpr SIZE_T kOlderClipboardLimit = 0xF00000;

}  // namespace

HGLOBAL CLbxView::WriteClipboardParts(const std::vector<CVwParts*>& parts) {
  CSharedFile file(GMEM_MOVEABLE, 4096);
  try {
    CArchive ar(&file, CArchive::store, 4096);
    CObList list(10);
    for (CVwParts* part : parts) list.AddTail(part);
    WritePartList(ar, list);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return file.Detach();
}

std::vector<CVwParts*> CLbxView::ReadClipboardParts(const BYTE* bytes, size_t size, CLbxDoc* document) {
  if (bytes == nullptr || size == 0) return {};
  std::vector<BYTE> copy(bytes, bytes + size);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  PendingParts read;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = document != nullptr ? document->AsDocument() : nullptr;
    // Only drawing parts are made: a record of any other class, or bytes
    // that are no such archive, give nothing.
    read.ReadList(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return {};
  }
  return read.Release();
}

DPOINT CLbxView::PictureNaturalSize(CVwParts* part) {
  DPOINT size{0, 0};
  if (auto* image = dynamic_cast<CVwImageParts*>(part)) {
    const CDIB* dib = image->GetProcessedDib();
    if (dib == nullptr && image->GetItem() != nullptr) dib = image->GetItem()->GetFullDib();
    if (dib != nullptr) size = {static_cast<double>(dib->GetWidth()), static_cast<double>(dib->GetHeight())};
  } else if (auto* metafile = dynamic_cast<CVwWmfParts*>(part); metafile != nullptr && metafile->GetMetafile()) {
    size = {static_cast<double>(metafile->GetMetafile()->GetWidth()),
            static_cast<double>(metafile->GetMetafile()->GetHeight())};
  }
  if (size.x > kPictureSide || size.y > kPictureSide) {
    const double scale = std::max(size.x / kPictureSide, size.y / kPictureSide);
    size = {size.x / scale, size.y / scale};
  }
  return size;
}

CVwParts* CLbxView::MakePicturePart(HGLOBAL dib, DPOINT at) {
  auto* part = new CVwImageParts;
  if (!part->SetDib(dib)) {
    delete part;
    GlobalFree(dib);
    return nullptr;
  }
  const DPOINT size = PictureNaturalSize(part);
  const DRECT frame{at.x, at.y, at.x + size.x, at.y + size.y};
  part->SetFrameDRect(&frame);
  part->UpdateTransformedPoints();
  part->RestoreStandardRatio();
  return part;
}

void CLbxView::OnEditCopy() {
  if (m_pCurrent == nullptr || m_pCurrent->GetSelection().IsEmpty()) return;
  // The part selected first comes first.
  std::vector<CVwParts*> parts;
  const CPtrList& selection = m_pCurrent->GetSelection();
  for (POSITION pos = selection.GetTailPosition(); pos != nullptr;) {
    parts.push_back(static_cast<CVwParts*>(selection.GetPrev(pos)));
  }
  HGLOBAL block = WriteClipboardParts(parts);
  if (block == nullptr) {
    AfxMessageBox(AfxLoadStringOr(IDS_CANNOT_STORE_CLIPBOARD, "Could not store data on the clipboard!"), MB_OK);
    return;
  }
  if (CLbxApp::GetCurrent()->m_dwPlatformId == CLbxApp::kPlatformWin9x && GlobalSize(block) > kOlderClipboardLimit) {
    GlobalFree(block);
    AfxMessageBox(AfxLoadStringOr(IDS_CANNOT_STORE_CLIPBOARD, "Could not store data on the clipboard!"), MB_OK);
    return;
  }
  if (!::OpenClipboard(m_hWnd)) {
    GlobalFree(block);
    AfxMessageBox(AfxLoadStringOr(IDS_CANNOT_OPEN_CLIPBOARD, "Could not open Clipboard!"), MB_OK);
  } else {
    ::EmptyClipboard();
    if (::SetClipboardData(m_nClipboardFormat, block) == nullptr) {
      GlobalFree(block);
      AfxMessageBox(AfxLoadStringOr(IDS_CANNOT_STORE_CLIPBOARD, "Could not store data on the clipboard!"), MB_OK);
    }
    ::CloseClipboard();
  }
  m_ptPaste = kCascade;
  m_bPasteRestart = FALSE;
}

void CLbxView::OnEditCut() {
  if (m_pCurrent == nullptr || m_pCurrent->GetSelection().IsEmpty()) return;
  OnEditCopy();
  OnEditClear();
}

void CLbxView::OnEditPaste() {
  if (m_pCurrent == nullptr) return;
  std::vector<CVwParts*> pasted;
  if (::OpenClipboard(m_hWnd)) {
    if (HANDLE data = ::GetClipboardData(m_nClipboardFormat); data != nullptr) {
      const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
      pasted = ReadClipboardParts(bytes, GlobalSize(data), GetDocument());
      GlobalUnlock(data);
    } else if (HANDLE dib = ::GetClipboardData(CF_DIB); dib != nullptr) {
      const SIZE_T size = GlobalSize(dib);
      HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
      if (copy != nullptr) {
        std::memcpy(GlobalLock(copy), GlobalLock(dib), size);
        GlobalUnlock(dib);
        GlobalUnlock(copy);
        if (CVwParts* part = MakePicturePart(copy, DPOINT{0, 0})) pasted.push_back(part);
      }
    }
    ::CloseClipboard();
  }
  std::vector<CVwParts*> placed;
  for (CVwParts* part : pasted) {
    if (part->ShouldDiscard()) {
      delete part;
      continue;
    }
    auto* narrow = dynamic_cast<CRodurevTextParts*>(part);
    if (narrow != nullptr && dynamic_cast<CCDWTextParts*>(part) == nullptr) {
      CVwParts* wide = new CCDWTextParts(*narrow, 1, 0);
      delete part;
      part = wide;
    }
    placed.push_back(part);
  }
  // A paste that places nothing leaves the face, its selection, the undo
  // list and the document's changed mark as they were: only once there is
  // something to place is the undo copy taken and the selection emptied.
  if (!placed.empty()) {
    m_event.SaveUndoState();
    DeselectAll();
  }
  // The list's first part ends in front.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    m_pCurrent->AddPart(*it);
    m_pCurrent->Select(*it, 0);
  }
  if (!placed.empty()) {
    DPOINT offset = m_ptPaste;
    if (!m_bPasteRestart) {
      m_ptPaste = {m_ptPaste.x + kCascade.x, m_ptPaste.y + kCascade.y};
    } else {
      DRECT bounds{};
      m_pCurrent->GetSelectionBounds(&bounds);
      offset = {m_ptPaste.x - (bounds.left + bounds.right) / 2, m_ptPaste.y - (bounds.top + bounds.bottom) / 2};
      m_bPasteRestart = FALSE;
      m_ptPaste = {offset.x + kCascade.x, offset.y + kCascade.y};
    }
    const CPtrList& selection = m_pCurrent->GetSelection();
    for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
      auto* part = static_cast<CVwParts*>(selection.GetNext(pos));
      part->Move(offset.x, offset.y);
      part->Invalidate(&m_event, 1);
    }
    SetDocumentModified();
    // The copies where they landed, not the parts they were copied from.
    ShowSelectionText();
  } else {
    AfxMessageBox(AfxLoadStringOr(IDS_CLIPBOARD_NOT_SUPPORTED, "This Clipboard data is not supported."),
                  MB_OK | MB_ICONEXCLAMATION);
  }
  if (CLbxDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 3, nullptr);
}

void CLbxView::OnUpdateEditCopy(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(0) && m_pCurrent->GetInPlacePart() == nullptr && !SelectionHasLocked() &&
                !SelectionHasExcluded());
}

void CLbxView::OnUpdateEditPaste(CCmdUI* cmdUI) {
  const BOOL offered = ::IsClipboardFormatAvailable(m_nClipboardFormat) || ::IsClipboardFormatAvailable(CF_DIB);
  if (m_pCurrent == nullptr) {
    cmdUI->Enable(offered);
    return;
  }
  cmdUI->Enable(offered && m_pCurrent->GetInPlacePart() == nullptr && !SelectionHasLocked());
}
