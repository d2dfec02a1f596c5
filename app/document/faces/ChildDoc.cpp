/*
 * Keeps one face of a label document and moves it between its own members, the document's working
 * form and the archive. StoreFromDocument and LoadIntoDocument run the Take and Put steps for
 * containers, sheet and settings; containers are copied through the document, so face and working
 * form never share one. Serialize writes one layout but reads older ones too, chosen by the
 * version the application holds, which has to be set before reading. Print flags are not stored
 * but rebuilt from the sheet's label count.
 */
#include "app/document/faces/ChildDoc.h"

#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/files/File.h"

namespace {

// The face name of faces made from a sheet definition by the older-format
// import: the older product's Japanese gothic face, in Shift-JIS.
const char kImportedHeaderFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// The smallest parts-container record: an empty part list (WORD count) and
// the has-background DWORD.
constexpr ULONGLONG kContainerMinBytes = 2 + 4;

// The disc is centred on the sheet: 500 + 1160 + 500 = 2160 across and 855 + 1160 + 855 = 2870
// down. A change to one size needs new positions to keep it so.
FORMDATA BuiltInFaceSheet() {
  FORMDATA form;
  CSheetDefinition& s = form.definition;
  s.Reset();
  s.unit = sheet_unit::kTenthMillimetre;
  s.typeParam = 2;
  s.orientation = 0;
  s.width = 2160.0;
  s.height = 2870.0;
  s.layoutKind = sheet_layout::kFixed;
  FORMDATA_FIXED disc;
  disc.shape = sheet_shape::kDisc;
  disc.width = disc.height = 1160.0;
  disc.horizontalPositions = {500.0};
  disc.verticalPositions = {855.0};
  s.fixedRecords.push_back(disc);
  form.orientation = 1;
  form.formFlag = 1;
  return form;
}

CLbxDoc* CurrentDocument() { return CLbxApp::GetCurrent()->m_pDocument; }

}  // namespace

FORMDATA DefaultFaceSheet() { return BuiltInFaceSheet(); }

// The sheet is set before the body runs, because BuildContainers counts the containers from it.
CChildDoc::CChildDoc() : document(CurrentDocument()), sheet(BuiltInFaceSheet()) {
  BuildContainers(FALSE);
  settings.headerFaceName = DefaultHeaderFaceName();
  settings.ResetPrintFlags(sheet.definition.GetLabelCount());
}

CChildDoc::CChildDoc(const FORMDATA& form) : document(CurrentDocument()), sheet(form) {
  settings.headerFaceName = kImportedHeaderFace;
  settings.ResetPrintFlags(sheet.definition.GetLabelCount());
}

CChildDoc::~CChildDoc() = default;

void CChildDoc::ClearContainers() { containers.clear(); }

// With the flag, only a sheet of orientation 0 is turned, so the built-in sheet, which has 1,
// stays as it is. The orientation is not changed here, so a second call with the flag rotates the
// definition once more.
void CChildDoc::BuildContainers(BOOL flag) {
  const int count = ContainerCountOf(sheet);
  if (flag && sheet.orientation == 0) {
    sheet.definition.Rotate(static_cast<BOOL>(CLbxApp::GetCurrent()->GetProfileInt("Config", "LabelReverse", 0)));
  }
  ClearContainers();
  for (int i = 0; i < count; ++i) containers.push_back(std::make_unique<CVwPartsContainer>(CurrentDocument()));
}

// The settings come last: TakeSheetDefinition sets every print flag to 1, and TakeSettings then
// overwrites them with the document's own choice of labels. In the other order that choice would
// be lost.
void CChildDoc::StoreFromDocument() {
  TakeContainers();
  TakeSheetDefinition();
  TakeSettings();
}

void CChildDoc::LoadIntoDocument(BOOL flag) {
  PutSheetDefinition();
  PutContainers();
  PutSettings();
  if (!flag) return;
  // The views are given a container only now, after PutContainers has made the new copies for them
  // to show.
  CVwPartsContainer* shown = document->GetLabelContainer(CLbxApp::GetCurrent()->m_nJacketPart);
  for (CLbxViewLink* view : document->GetEditingViews()) view->SetCurrentContainer(shown);
}

void CChildDoc::TakeContainers() {
  ClearContainers();
  for (const auto& working : document->containers) {
    auto copy = std::make_unique<CVwPartsContainer>(document);
    document->CopyContainer(copy.get(), working.get(), TRUE);
    copy->SetInPlacePart(nullptr);
    containers.push_back(std::move(copy));
  }
}

// Appends without clearing, unlike TakeContainers: with two containers left in the document and
// two here, the document would end up with four.
void CChildDoc::PutContainers() {
  for (const auto& own : containers) {
    auto copy = std::make_unique<CVwPartsContainer>(document);
    document->CopyContainer(copy.get(), own.get(), TRUE);
    copy->SetInPlacePart(nullptr);
    document->containers.push_back(std::move(copy));
  }
}

void CChildDoc::TakeSheetDefinition() {
  sheet = document->sheet;
  settings.ResetPrintFlags(sheet.definition.GetLabelCount());
}

void CChildDoc::PutSheetDefinition() { document->sheet = sheet; }

void CChildDoc::TakeSettings() { settings = document->settings; }

void CChildDoc::PutSettings() { document->settings = settings; }

void CChildDoc::Serialize(CArchive& ar) {
  CLbxApp* app = CLbxApp::GetCurrent();
  if (ar.IsStoring()) {
    sheet.definition.Serialize(ar);
    ar << static_cast<DWORD>(sheet.orientation) << static_cast<DWORD>(sheet.formFlag);
    // The record has two count fields; reading skips the first and loops by the second.
    ar << static_cast<DWORD>(containers.size()) << static_cast<DWORD>(containers.size());
    for (const auto& c : containers) c->Serialize(ar);
    ar << static_cast<DWORD>(settings.selectLabels) << settings.printOffsetX << settings.printOffsetY;
    ar << static_cast<DWORD>(settings.headerAlign) << static_cast<DWORD>(settings.headerOffset) << settings.headerText;
    ar << static_cast<DWORD>(settings.footerAlign) << static_cast<DWORD>(settings.footerOffset) << settings.footerText;
    ar << settings.headerFaceName << static_cast<DWORD>(settings.headerColor)
       << static_cast<DWORD>(settings.headerPointSize);
    return;
  }

  if (app->m_nDocVersion >= CLbxApp::kVersion1025) {
    sheet.definition.Serialize(ar);
  } else {
    ReadOlderSheet(ar);
  }
  DWORD value = 0;
  ar >> value;
  sheet.orientation = static_cast<LONG>(value);
  ar >> value;
  sheet.formFlag = static_cast<LONG>(value);
  ar >> value;  // the container count again
  DWORD count = 0;
  ar >> count;
  ar.CheckCount(count, kContainerMinBytes);
  ClearContainers();
  for (DWORD i = 0; i < count; ++i) {
    auto container = std::make_unique<CVwPartsContainer>(CurrentDocument());
    container->Serialize(ar);
    containers.push_back(std::move(container));
  }
  LONG ignored = 0;
  // The three values must still be read to keep the archive in step with the fields after them.
  // Zeros replace them, so a loaded face prints all its labels without an offset.
  ar >> value >> ignored >> ignored;  // select labels, then the two offsets
  settings.selectLabels = 0;
  settings.printOffsetX = settings.printOffsetY = 0;
  ar >> value;
  settings.headerAlign = static_cast<LONG>(value);
  ar >> value;
  settings.headerOffset = static_cast<LONG>(value);
  ar >> settings.headerText;
  ar >> value;
  settings.footerAlign = static_cast<LONG>(value);
  ar >> value;
  settings.footerOffset = static_cast<LONG>(value);
  ar >> settings.footerText >> settings.headerFaceName;
  ar >> value;
  settings.headerColor = value;
  ar >> value;
  settings.headerPointSize = static_cast<LONG>(value);
  if (!containers.empty()) containers.front()->SetInPlacePart(nullptr);
  settings.ResetPrintFlags(sheet.definition.GetLabelCount());
}

void CChildDoc::ReadOlderSheet(CArchive& ar) {
  CLbxApp* app = CLbxApp::GetCurrent();
  int outer = -1;
  int inner = -1;
  if (app->m_bOlderProduct) {
    // The stored definition is read in full to move past it, but only the two diameters taken from
    // its first decoration reach the face's sheet.
    CSheetDefinition stored;
    stored.Serialize(ar);
    const std::vector<FORMDATA_DECO>* decorations = nullptr;
    if (stored.layoutKind == sheet_layout::kFixed && !stored.fixedRecords.empty()) {
      decorations = &stored.fixedRecords.front().decorations;
    } else if (stored.layoutKind == sheet_layout::kFree && !stored.freeRecords.empty()) {
      decorations = &stored.freeRecords.front().decorations;
    }
    // Without a first decoration the diameters stay the application's.
    if (decorations != nullptr && !decorations->empty()) {
      const double a = decorations->front().left;
      const double b = decorations->front().right;
      // With left 500 and right 680, outer is 1180 / 10 = 118 and inner is 180 / 10 = 18.
      outer = RoundHalfAway((a + b) / 10.0);
      inner = RoundHalfAway((b - a) / 10.0);
    }
  } else {
    DWORD storedOuter = 0;
    DWORD storedInner = 0;
    ar >> storedOuter >> storedInner;
    // Capped before the cast, since a stored 0xFFFFFFFF would otherwise become -1, the value that
    // stands for no stored diameter.
    outer = static_cast<int>(std::min<DWORD>(storedOuter, 0x7FFFFFFF));
    inner = static_cast<int>(std::min<DWORD>(storedInner, 0x7FFFFFFF));
  }
  app->ApplyDiscDiameters(&sheet, -1, outer, inner);
  // The face keeps the stored diameters as they are, but a disc larger than
  // any sheet can be is damage.
  if (!sheet.definition.HasSheetLengths()) {
    const CFile* file = ar.GetFile();
    AfxThrowArchiveException(CArchiveException::genericException,
                             file != nullptr ? static_cast<LPCSTR>(file->GetFilePath()) : nullptr);
  }
}
