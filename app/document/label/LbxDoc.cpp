/*
 * Keeps the open label document: its sheet definition, the containers with the parts of its
 * labels, and its settings, and moves them between the views, the application's faces and the
 * file. Containers are owned here, while views and currentContainer hold plain pointers to them,
 * so those are cleared before containers are destroyed. A read over an open document first
 * exchanges its contents for empty ones, which are later dropped or put back. Saving first stores
 * the containers into the current face, since the file is written from the faces. The faces, the
 * current face number and the disc diameters live in the shared application object.
 */
#include "app/document/label/LbxDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/document/faces/ChildView.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/document/application/LbxDocumentHost.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/FontSubstitution.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/documents/DocumentView.h"
#include "platform/framework/core/MessageMap.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/framework/collections/StringList.h"
#include "platform/gdi/text/fonts/FontReadFailure.h"
#include "platform/system/files/KaveloFolders.h"

IMPLEMENT_DYNCREATE(CLbxDoc, CDocument)

namespace {

constexpr UINT IDS_DEFAULT_TEXT_FACE = 32940;
constexpr UINT IDP_OVERWRITE = 33298;
constexpr UINT IDP_DISCARD_FOR_NEW = 33299;
constexpr UINT IDS_FILE_CHANGED_ON_DISK = 33440;
constexpr UINT IDS_FONTS_NOT_READ = 33442;
constexpr UINT IDS_SAVE_FILTER = 33208;
// Commands the document handles, and the select tool it returns to.
constexpr UINT ID_BAR_SAVE = 32874;
constexpr UINT ID_ADJUST_PRINT_POSITION = 32773;
constexpr UINT ID_TOOL_SELECTION = 32848;
constexpr LPCSTR kFolderSection = "UseFolderList";
constexpr LPCSTR kFolderEntry = "DefFolder";

CVwParts* AsPart(CObject* object) { return static_cast<CVwParts*>(object); }

}  // namespace

BEGIN_MESSAGE_MAP(CLbxDoc, CDocument)
ON_COMMAND(ID_BAR_SAVE, &CLbxDoc::OnFileSaveChecked)
ON_COMMAND(ID_ADJUST_PRINT_POSITION, &CLbxDoc::OnAdjustPrintPosition)
END_MESSAGE_MAP()

const FORMDATA_DECO* LabelRecord::Hole() const {
  // Only the first decoration is looked at; a hole further down the list is not found. The pointer
  // returned points into the sheet's own record.
  if (decorations == nullptr || decorations->empty()) return nullptr;
  const FORMDATA_DECO& first = decorations->front();
  return first.kind == sheet_shape::kHole ? &first : nullptr;
}

// Sets up sheet, header font and default attributes but builds no containers and does not register
// with the application, so a derived document can exist beside the open one.
CLbxDoc::CLbxDoc(TemplateMarker) : sheet(DiscLabelSheet()), version(CLbxApp::kVersionCurrent) {
  settings.headerFaceName = DefaultHeaderFaceName();
  LoadDefaultAttributes();
}

CLbxDoc::CLbxDoc() : CLbxDoc(TemplateMarker{}) {
  CLbxApp* app = CLbxApp::GetCurrent();
  BuildContainers(FALSE);
  app->m_pDocument = this;
  if (!app->m_arrFaces.IsEmpty()) {
    // The current face counts from 1, the array from 0, and the clamp keeps a stale number inside
    // it: with three faces, 0 gives index 0 and 7 gives index 2.
    const INT_PTR index = std::clamp<INT_PTR>(app->m_nCurrentFace - 1, 0, app->m_arrFaces.GetUpperBound());
    auto* face = static_cast<CChildDoc*>(app->m_arrFaces[index]);
    face->document = this;
    ClearContainers();
    face->LoadIntoDocument(FALSE);
    face->StoreFromDocument();
  }
}

// What the open document holds while a file is read over it.
struct CLbxDoc::ContentsSetAside {
  // Replaced by the read: exchanged with what the document holds.
  FORMDATA sheet;
  ContainerList containers;
  FACE_SETTINGS settings;
  CVwPartsContainer* currentContainer = nullptr;
  DWORD printCountOn = 0;
  DWORD printCountSkipped = 0;
  DWORD printCountAcrossCopies = 1;
  DWORD printOption4 = 1;
  WORD printWord1 = 0;
  WORD printWord2 = 0;
  WORD printWord3 = 1;
  std::vector<CObject*> faces;
  std::vector<CObject*> faceViews;
  int faceCount = 0;
  int currentFace = 1;
  // Read, or only partly reset, by the read: kept as copies.
  LabelPrintState labelPrintState;
  JacketPrintState jacketPrintState;
  int jacketPart = 0;
  int bore = 0;
  int external = 0;
  std::vector<std::pair<CLbxViewLink*, CVwPartsContainer*>> shownLabels;

  ContentsSetAside() = default;
  // The struct owns the raw face and view pointers, so a copy would delete them twice.
  ContentsSetAside(const ContentsSetAside&) = delete;
  ContentsSetAside& operator=(const ContentsSetAside&) = delete;
  // Deletes whatever faces and views wait here at that moment: the former ones after a successful
  // read, none after a restore, which has emptied both lists by then.
  ~ContentsSetAside() {
    for (CObject* face : faces) delete face;
    for (CObject* view : faceViews) delete view;
  }
};

CLbxDoc::~CLbxDoc() {
  CLbxApp* app = CLbxApp::GetCurrent();
  // Another document may have registered itself meanwhile; its entry must stay.
  if (app->m_pDocument == this) app->m_pDocument = nullptr;
}

// Null when the archive belongs to no label document, so callers have to test the result.
CLbxDoc* CLbxDoc::FromArchive(const CArchive& ar) { return dynamic_cast<CLbxDoc*>(ar.m_pDocument); }

FORMDATA CLbxDoc::DiscLabelSheet() const {
  FORMDATA form = DefaultFaceSheet();
  CLbxApp::GetCurrent()->ApplyDiscDiameters(&form);
  return form;
}

std::vector<CLbxViewLink*> CLbxDoc::GetEditingViews() const {
  std::vector<CLbxViewLink*> views;
  for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
    if (auto* view = dynamic_cast<CLbxViewLink*>(GetNextView(pos))) views.push_back(view);
  }
  return views;
}

DPOINT CLbxDoc::GetSheetSize() const { return DPOINT{sheet.definition.width, sheet.definition.height}; }

DRECT CLbxDoc::GetSheetRect() const {
  // The sheet's middle is the origin: a sheet 2100 wide runs from -1050 to 1050.
  const DPOINT size = GetSheetSize();
  return DRECT{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
}

void CLbxDoc::ClearContainers() {
  // The views let go of their containers first; clearing the list destroys them and would leave
  // the views with dangling pointers.
  for (CLbxViewLink* view : GetEditingViews()) view->SetCurrentContainer(nullptr);
  currentContainer = nullptr;
  containers.clear();
}

int CLbxDoc::BuildContainers(BOOL flag) {
  // Both counts are taken before the sheet may be turned. They can differ, because one container
  // can serve all the positions of a fixed record.
  const int count = ContainerCountOf(sheet);
  const int labels = sheet.definition.GetLabelCount();
  // A free sheet turns the other way round.
  if (flag && sheet.orientation == 0) sheet.definition.Rotate(sheet.definition.layoutKind == sheet_layout::kFree);
  ClearContainers();
  for (int i = 0; i < count; ++i) containers.push_back(std::make_unique<CVwPartsContainer>(this));
  if (!containers.empty()) {
    currentContainer = containers.front().get();
    currentContainer->SetInPlacePart(nullptr);
  }
  // Print flags go by label, not by container, hence the other count.
  settings.ResetPrintFlags(labels);
  return count;
}

// Finds the container that serves a label number and also makes it the current one, even when that
// is null because the number is out of range. For fixed sheets the number runs through the
// records' positions: if the first record has 6 and the second 4, label 7 lies in the second. With
// formFlag set that gives container 1, the record's; otherwise container 7, the label's own.
CVwPartsContainer* CLbxDoc::GetLabelContainer(int index) {
  CVwPartsContainer* found = nullptr;
  const CSheetDefinition& s = sheet.definition;
  const auto at = [this](std::size_t i) { return i < containers.size() ? containers[i].get() : nullptr; };
  if (s.layoutKind == sheet_layout::kFixed) {
    int label = 0;
    for (std::size_t r = 0; r < s.fixedRecords.size() && found == nullptr; ++r) {
      const FORMDATA_FIXED& record = s.fixedRecords[r];
      const int positions = static_cast<int>(record.horizontalPositions.size() * record.verticalPositions.size());
      if (index >= label && index < label + positions) {
        found = sheet.formFlag ? at(r) : at(static_cast<std::size_t>(index));
      }
      label += positions;
    }
  } else if (s.layoutKind == sheet_layout::kFree) {
    found = index >= 0 ? at(static_cast<std::size_t>(index)) : nullptr;
  } else {
    found = at(0);
  }
  currentContainer = found;
  return found;
}

// Finds the label under a point and reports its number through index. Without a point it falls
// back to the first container and number 0. On a miss in a fixed or free sheet it returns null and
// leaves index as it was, so callers must look at the result first.
CVwPartsContainer* CLbxDoc::HitTestLabel(const DPOINT* point, int* index) {
  if (point == nullptr || containers.empty()) {
    if (index != nullptr) *index = 0;
    return containers.empty() ? nullptr : containers.front().get();
  }
  const DRECT sheetRect = GetSheetRect();
  // Points are measured from the sheet's middle, record positions from its upper left corner, so
  // the latter are shifted: on a sheet 2100 wide, x 830 becomes -220, and a label 1160 wide covers
  // -220 up to but not including 940. Leaving out the right and lower edges gives a border shared
  // by two labels to one of them.
  const auto covers = [&](double x, double y, double w, double h) {
    const double left = x + sheetRect.left;
    const double top = y + sheetRect.top;
    return left <= point->x && point->x < left + w && top <= point->y && point->y < top + h;
  };
  const auto at = [this](std::size_t i) { return i < containers.size() ? containers[i].get() : nullptr; };
  const CSheetDefinition& s = sheet.definition;
  if (s.layoutKind == sheet_layout::kFixed) {
    int label = 0;
    for (std::size_t r = 0; r < s.fixedRecords.size(); ++r) {
      const FORMDATA_FIXED& record = s.fixedRecords[r];
      // Rows outside, columns inside: numbers run along a row before going to the next, and they
      // go on counting from one record to the next.
      for (const double y : record.verticalPositions) {
        for (const double x : record.horizontalPositions) {
          if (covers(x, y, record.width, record.height)) {
            if (index != nullptr) *index = label;
            return sheet.formFlag ? at(r) : at(static_cast<std::size_t>(label));
          }
          ++label;
        }
      }
    }
    return nullptr;
  }
  if (s.layoutKind == sheet_layout::kFree) {
    for (std::size_t r = 0; r < s.freeRecords.size(); ++r) {
      const FORMDATA_FREE& record = s.freeRecords[r];
      if (covers(record.x, record.y, record.width, record.height)) {
        if (index != nullptr) *index = static_cast<int>(r);
        return at(r);
      }
    }
    return nullptr;
  }
  if (index != nullptr) *index = 0;
  return containers.front().get();
}

// Makes the destination a deep copy of the source: background, parts, blur and cached image. With
// mark set, the document counts as modified when parts are removed from the destination or copied
// into it; copying empty onto empty does not mark it.
void CLbxDoc::CopyContainer(CVwPartsContainer* destination, const CVwPartsContainer* source, BOOL mark) {
  if (mark && !destination->GetParts().IsEmpty()) SetModifiedFlag();
  destination->DeleteAll();
  if (const CRODurevBackGround* background = source->GetBackground()) {
    destination->SetBackground(static_cast<CRODurevBackGround*>(const_cast<CRODurevBackGround*>(background)->Clone(0)));
  }
  const CObList& parts = source->GetParts();
  for (POSITION pos = parts.GetTailPosition(); pos != nullptr;) {
    // The walk goes from tail to head, so the order of the copies depends on where AddPart
    // inserts; change neither without the other. A part that yields no clone is left out.
    CVwParts* clone = AsPart(parts.GetPrev(pos))->Clone(0);
    if (clone == nullptr) continue;
    destination->AddPart(clone);
    if (mark) SetModifiedFlag();
  }
  destination->SetBlur(source->GetBlur());
  if (const CDIB* cached = source->GetCachedImage()) {
    auto copy = std::make_unique<CDIB>();
    if (copy->Copy(*cached)) destination->SetCachedImage(std::move(copy));
  } else {
    // Without a cached image in the source, one left in the destination would show the old
    // contents.
    destination->SetCachedImage(nullptr);
  }
}

int CLbxDoc::ContainerIndex(const CVwPartsContainer* container) const {
  for (std::size_t i = 0; i < containers.size(); ++i) {
    if (containers[i].get() == container) return static_cast<int>(i);
  }
  // A container that is not in the list, null included, is taken for the first one, so callers
  // that must tell the difference have to check beforehand, as GetLabelRecord does for null.
  return 0;
}

const FORMDATA_FIXED* CLbxDoc::FindLabelRecord(const CVwPartsContainer* container) const {
  const CSheetDefinition& s = sheet.definition;
  if (s.layoutKind != sheet_layout::kFixed) return nullptr;
  const std::size_t i = static_cast<std::size_t>(ContainerIndex(container));
  // With formFlag, containers and records match one to one. Otherwise there is a container for
  // each position, and the running sum finds the record: with 6 and 4 positions, container 7
  // passes the sum of 6 and stops at 10, the second record.
  if (sheet.formFlag) return i < s.fixedRecords.size() ? &s.fixedRecords[i] : nullptr;
  std::size_t sum = 0;
  for (const FORMDATA_FIXED& record : s.fixedRecords) {
    sum += record.horizontalPositions.size() * record.verticalPositions.size();
    if (sum > i) return &record;
  }
  return nullptr;
}

const FORMDATA_FREE* CLbxDoc::GetLabelRecordAt(const CVwPartsContainer* container) const {
  const CSheetDefinition& s = sheet.definition;
  if (s.layoutKind != sheet_layout::kFree) return nullptr;
  const std::size_t i = static_cast<std::size_t>(ContainerIndex(container));
  return i < s.freeRecords.size() ? &s.freeRecords[i] : nullptr;
}

// Gives fixed and free labels one common form. The result carries a pointer to the decorations in
// the sheet, so it must not be kept beyond a change of the sheet. Null, or a container without a
// matching record, gives no value.
std::optional<LabelRecord> CLbxDoc::GetLabelRecord(const CVwPartsContainer* container) const {
  if (container == nullptr) return std::nullopt;
  if (const FORMDATA_FIXED* fixed = FindLabelRecord(container)) {
    LabelRecord r{fixed->shape, fixed->width, fixed->height, {}, fixed->margin, &fixed->decorations};
    DRECT rect{};
    const int label = sheet.formFlag ? 0 : ContainerIndex(container);
    if (!sheet.formFlag && sheet.definition.GetLabelRect(label, &rect)) {
      // Margins are held in hundredths of the position unit: 250 moves the position in by 2.5 from
      // the rectangle's left and top. Where no rectangle is to be had, the record's first column
      // and row serve.
      const double m = fixed->margin / 100.0;
      r.position = DPOINT{rect.left + m, rect.top + m};
    } else if (!fixed->horizontalPositions.empty() && !fixed->verticalPositions.empty()) {
      r.position = DPOINT{fixed->horizontalPositions.front(), fixed->verticalPositions.front()};
    }
    return r;
  }
  if (const FORMDATA_FREE* free = GetLabelRecordAt(container)) {
    return LabelRecord{free->shape, free->width, free->height, {free->x, free->y}, free->margin, &free->decorations};
  }
  return std::nullopt;
}

DPOINT CLbxDoc::GetLabelSize(const CVwPartsContainer* container) const {
  const std::optional<LabelRecord> record = GetLabelRecord(container);
  // Without a record, which includes a null container, the whole sheet counts as the label.
  if (!record) return GetSheetSize();
  DPOINT size{record->width, record->height};
  if (record->margin != 0) {
    // The margin is added on both sides, in whole units: the division is an integer one, so 125
    // gives 250 / 100 = 2, and anything below 50 adds nothing. The 64-bit factor keeps the
    // doubling from overflowing.
    const double grow = static_cast<double>(2ULL * record->margin / 100);
    size.x += grow;
    size.y += grow;
  }
  return size;
}

DRECT CLbxDoc::GetViewLabelRect(CLbxViewLink* view) const {
  const DPOINT size = GetLabelSize(view != nullptr ? view->GetCurrentContainer() : nullptr);
  return DRECT{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
}

void CLbxDoc::FitBackgroundsToLabels() {
  for (const auto& container : containers) {
    if (!container->HasBackground()) continue;
    const DPOINT size = GetLabelSize(container.get());
    // Label contents are measured from the label's middle, so the rectangle is centred on 0, just
    // as in GetViewLabelRect.
    const DRECT rect{-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
    container->SetBackgroundRect(&rect);
  }
}

CString CLbxDoc::PrintState::PrinterName() const {
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  // The length is limited to the buffer, so a name that fills it without a terminating zero is
  // still read within bounds.
  return CString(std::string(text, strnlen(text, bytes.size())).c_str());
}

void CLbxDoc::PrintState::SetPrinterName(LPCSTR name) {
  bytes.fill(0);
  // At most one byte less than the buffer is copied; the last stays zero and ends the name. A null
  // name leaves it empty.
  if (name) std::memcpy(bytes.data(), name, std::min(std::strlen(name), bytes.size() - 1));
}

BOOL CLbxDoc::AdjustPrintPosition(LPCSTR printer) {
  if (printer == nullptr || *printer == '\0') return FALSE;
  CLbxDocumentHost* host = GetLbxDocumentHost();
  if (host == nullptr) return FALSE;
  int offsets[2] = {};
  int minimum = 0;
  int maximum = 0;
  if (!host->GetPrintPositionOffset(printer, offsets, &minimum, &maximum)) return FALSE;
  // Stored before the dialog opens, so after a cancel the settings hold the printer's present
  // offsets rather than older ones.
  settings.printOffsetX = offsets[0];
  settings.printOffsetY = offsets[1];
  int horizontal = offsets[0];
  int vertical = offsets[1];
  if (!host->RunPrintPositionDialog(&horizontal, &vertical, minimum, maximum)) return FALSE;
  settings.printOffsetX = horizontal;
  settings.printOffsetY = vertical;
  return host->SetPrintPositionOffset(printer, horizontal, vertical);
}

void CLbxDoc::OnAdjustPrintPosition() {
  const std::vector<CLbxViewLink*> views = GetEditingViews();
  for (CLbxViewLink* view : views) view->SetCurrentTool(ID_ADJUST_PRINT_POSITION);
  // Without a printer there are no offsets to change.
  AdjustPrintPosition(nullptr);
  for (CLbxViewLink* view : views) view->SetCurrentTool(ID_TOOL_SELECTION);
}

// Works in two passes over the parts: attribute 1 first collects the distinct face names they use,
// then hands back a table telling them which face replaces which. Faces that are installed map to
// themselves, so the table covers all names in use.
void CLbxDoc::ReplaceMissingFonts() {
  CStringList used;
  for (const auto& container : containers) {
    const CObList& parts = container->GetParts();
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
      CStringList names;
      AsPart(parts.GetNext(pos))->GetAttribute(1, &names, 0);
      for (POSITION n = names.GetHeadPosition(); n != nullptr;) {
        const CString& name = names.GetNext(n);
        if (used.Find(name) == nullptr) used.AddTail(name);
      }
    }
  }
  if (used.IsEmpty()) return;

  const CVwFontList* installed = CLbxApp::GetCurrent()->m_pFontList;
  const CString fallback = AfxLoadStringOr(IDS_DEFAULT_TEXT_FACE, "Arial");
  std::vector<FONT_SUBSTITUTE> entries;
  std::string replaced;
  for (POSITION pos = used.GetHeadPosition(); pos != nullptr;) {
    FONT_SUBSTITUTE entry;
    entry.storedFace = used.GetNext(pos);
    // The place in the list read with the file, or -1 when there is no such list or the name is
    // not in it.
    entry.fontListIndex = fileFontList != nullptr ? fileFontList->FindIndex(entry.storedFace) : -1;
    // The choice goes from best to last resort: the face itself, the default text face, the first
    // installed face, and the stored name again if the installed list is empty.
    if (installed == nullptr || installed->FindIndex(entry.storedFace) >= 0) {
      entry.replacingFace = entry.storedFace;
    } else if (installed->FindIndex(fallback) >= 0) {
      entry.replacingFace = fallback;
    } else if (installed->GetAt(0) != nullptr) {
      entry.replacingFace = installed->GetAt(0)->elfLogFont.lfFaceName;
    } else {
      entry.replacingFace = entry.storedFace;
    }
    if (entry.replacingFace != entry.storedFace) replaced += (replaced.empty() ? "" : ", ") + entry.storedFace.str();
    entry.value = installed != nullptr ? static_cast<DWORD>(installed->FindIndex(entry.replacingFace)) : 0;
    entries.push_back(entry);
  }
  // A face that is installed but could not be read is missing from the
  // list as one that is not installed is: the user hears that the label is
  // not shown in its own faces, and why.
  if (const std::string failure = replaced.empty() ? std::string() : FontReadFailure(); !failure.empty()) {
    WString message = AnsiToWide(AfxLoadStringOr(IDS_FONTS_NOT_READ, "The fonts could not all be read (%1).\nThe "
                                                                      "text set in %2 is shown in another face.")
                                     .GetString());
    for (const auto& [mark, text] : {std::pair{u"%1", Utf8ToUtf16(failure)}, std::pair{u"%2", AnsiToWide(replaced)}}) {
      if (const auto at = message.find(mark); at != WString::npos) message.replace(at, 2, text);
    }
    AfxGetDocumentHost()->MessageBoxW(message, MB_OK | MB_ICONEXCLAMATION);
  }
  // The list holds addresses of elements in entries, so it is built after the vector has its final
  // size; a later push_back could move the elements.
  CPtrList list;
  for (FONT_SUBSTITUTE& entry : entries) list.AddTail(&entry);
  for (const auto& container : containers) {
    const CObList& parts = container->GetParts();
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
      AsPart(parts.GetNext(pos))->SetAttribute(1, reinterpret_cast<INT_PTR>(&list), 0);
    }
  }
}

void CLbxDoc::DetachFromOlderFile() {
  // Leaves the bare file name as path. When DoSave then has to ask for a name, it finds no folder
  // there and starts from the one in the profile.
  m_strPathName = GetFileNameOfPath(m_strPathName);
  SetTitle(FileNameToAnsi(m_strPathName.GetString()).c_str());
}

std::optional<std::pair<int, int>> CLbxDoc::DiscDiametersOfSheet() const {
  const CSheetDefinition& s = sheet.definition;
  // The diameters make sense for disc labels alone; other groups give no value.
  if (s.groupName != sheet_group::kLabel) return std::nullopt;
  const std::vector<FORMDATA_DECO>* decorations = nullptr;
  if (s.layoutKind == sheet_layout::kFixed && !s.fixedRecords.empty()) decorations = &s.fixedRecords[0].decorations;
  if (s.layoutKind == sheet_layout::kFree && !s.freeRecords.empty()) decorations = &s.freeRecords[0].decorations;
  if (decorations == nullptr || decorations->empty()) return std::nullopt;
  // The hole is centred in the disc, so its left and right edges give both diameters in tenths of
  // a millimetre: 365 and 795 give 430, a hole of 43 mm, as difference and 1160, a disc of 116 mm,
  // as sum. Both are then clamped to the application's limits.
  const double a = decorations->front().left;
  const double b = decorations->front().right;
  const int inner =
      std::clamp(RoundHalfAway((b - a) / 10.0), CLbxApp::kInnerDiameterMin, CLbxApp::kInnerDiameterMax);
  const int outer =
      std::clamp(RoundHalfAway((a + b) / 10.0), CLbxApp::kOuterDiameterMin, CLbxApp::kOuterDiameterMax);
  return std::make_pair(inner, outer);
}

BOOL CLbxDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CLbxApp* app = CLbxApp::GetCurrent();
  version = CLbxApp::kVersionCurrent;
  app->m_nDocVersion = CLbxApp::kVersionCurrent;
  // A sheet chosen for the new document has precedence over the default disc sheet.
  sheet = app->m_pNewForm != nullptr ? *app->m_pNewForm : DiscLabelSheet();
  sheet.definition.NormalizeUnits();
  BuildContainers(TRUE);

  app->DeleteFaces();
  auto* face = new CChildDoc;
  face->document = this;
  // Stored after the containers are built, so the one face starts with this sheet's empty
  // containers. The face and its view go into two parallel arrays and must be added together.
  face->StoreFromDocument();
  app->m_arrFaces.Add(face);
  app->m_arrFaceViews.Add(new CChildView);
  app->m_nFaceCount = 1;
  app->m_nCurrentFace = 1;
  // Comes last, so that none of the steps above leaves a new document marked as changed.
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CLbxDoc::OnOpenDocument(LPCSTR lpszPathName) {
  CLbxApp* app = CLbxApp::GetCurrent();
  // A file that is no label document, or whose start cannot be read, is
  // refused before the open document gives up anything.
  if (RefusedAtItsStart(lpszPathName)) return FALSE;
  // Exists for this call only; fileFontList points to it while the file is read and the fonts are
  // matched, and is set back to null before the return.
  CVwFontList fileFonts;
  fileFontList = &fileFonts;
  const BOOL opened = CDocument::OnOpenDocument(lpszPathName);
  if (opened) {
    const CString folder = GetFolderOfPath(lpszPathName);
    if (!folder.IsEmpty()) app->WriteProfileString(kFolderSection, kFolderEntry, folder);

    // The file's sheet decides the diameters. The application takes them over first, since
    // ApplyDiscDiameters works from its values, and the backgrounds follow once the sheet has its
    // final label sizes.
    if (const auto diameters = DiscDiametersOfSheet()) {
      const auto [inner, outer] = *diameters;
      if (inner != app->m_nBore || outer != app->m_nExternal) {
        app->m_nBore = inner;
        app->m_nExternal = outer;
        app->ApplyDiscDiameters(&sheet);
        FitBackgroundsToLabels();
      }
    }
    if (fileFontList != nullptr) ReplaceMissingFonts();

    for (CLbxViewLink* view : GetEditingViews()) {
      CLbxDrawSink* sink = view->GetDrawSink();
      for (const auto& container : containers) {
        const CObList& parts = container->GetParts();
        for (POSITION pos = parts.GetTailPosition(); pos != nullptr;) {
          CVwParts* part = AsPart(parts.GetPrev(pos));
          // The handle, 1 for a line and 4 for other parts, is moved by nothing, just to learn the
          // correction the part asks for. If there is one, it is added to the second point; a part
          // with a single point has none to correct.
          int handle = part->IsLine() ? 1 : 4;
          DPOINT correction{0.0, 0.0};
          part->MoveHandle(sink, 0, &handle, &correction, DPOINT{0.0, 0.0});
          if ((correction.x != 0.0 || correction.y != 0.0) && part->GetPointCount() > 1) {
            DPOINT* points = part->GetPoints();
            points[1].x += correction.x;
            points[1].y += correction.y;
            part->ApplyTransformedPoints(1);
          }
        }
      }
      view->InvalidateView();
    }
  }
  // Whatever happened, the next document is read as a current one.
  fileFontList = nullptr;
  version = CLbxApp::kVersionCurrent;
  app->m_nDocVersion = CLbxApp::kVersionCurrent;
  app->m_bOlderProduct = FALSE;
  return opened;
}

namespace {

void SwapArray(CObArray& array, std::vector<CObject*>& aside) {
  // Only pointers change places; RemoveAll deletes no objects, so each face stays alive on exactly
  // one side.
  std::vector<CObject*> held(static_cast<std::size_t>(array.GetSize()));
  for (INT_PTR i = 0; i < array.GetSize(); ++i) held[static_cast<std::size_t>(i)] = array[i];
  array.RemoveAll();
  for (CObject* object : aside) array.Add(object);
  aside = std::move(held);
}

}  // namespace

// Exchanges what the document holds with what waits aside: both ways, so
// that setting aside and putting back are one operation.
void CLbxDoc::ExchangeContents(ContentsSetAside& aside) {
  CLbxApp* app = CLbxApp::GetCurrent();
  std::swap(sheet, aside.sheet);
  // Swapping the lists leaves the containers at their addresses, so pointers to them, such as
  // currentContainer and those noted for the views, stay valid on either side.
  std::swap(containers, aside.containers);
  std::swap(settings, aside.settings);
  std::swap(currentContainer, aside.currentContainer);
  std::swap(printCountOn, aside.printCountOn);
  std::swap(printCountSkipped, aside.printCountSkipped);
  std::swap(printCountAcrossCopies, aside.printCountAcrossCopies);
  std::swap(printOption4, aside.printOption4);
  std::swap(printWord1, aside.printWord1);
  std::swap(printWord2, aside.printWord2);
  std::swap(printWord3, aside.printWord3);
  SwapArray(app->m_arrFaces, aside.faces);
  SwapArray(app->m_arrFaceViews, aside.faceViews);
  std::swap(app->m_nFaceCount, aside.faceCount);
  std::swap(app->m_nCurrentFace, aside.currentFace);
}

void CLbxDoc::ResetPrintStates() {
  // Just these entries get their starting values; the others keep what they held, which is why
  // SetContentsAside copies both states whole.
  labelPrintState.values[1] = 1;
  jacketPrintState.values[3] = 1;
  jacketPrintState.values[4] = -1;
  jacketPrintState.values[5] = -1;
}

void CLbxDoc::SetContentsAside() {
  CLbxApp* app = CLbxApp::GetCurrent();
  // The faces in the application belong to its registered document. Any other document must not
  // take them away, so it uses the base behaviour.
  if (app->m_pDocument != this) {
    CDocument::SetContentsAside();
    return;
  }
  // A fresh object has no containers or faces and holds the starting values, so the exchange below
  // leaves the document empty and ready for the read.
  m_setAside = std::make_unique<ContentsSetAside>();
  ContentsSetAside& aside = *m_setAside;
  for (CLbxViewLink* view : GetEditingViews()) {
    aside.shownLabels.emplace_back(view, view->GetCurrentContainer());
    view->SetCurrentContainer(nullptr);
  }
  // Copied before ResetPrintStates and the read can change them; the jacket part and the diameters
  // are noted for the same reason.
  aside.labelPrintState = labelPrintState;
  aside.jacketPrintState = jacketPrintState;
  aside.jacketPart = app->m_nJacketPart;
  aside.bore = app->m_nBore;
  aside.external = app->m_nExternal;
  ExchangeContents(aside);
  ResetPrintStates();
}

void CLbxDoc::DropContentsSetAside() {
  if (!m_setAside) {
    CDocument::DropContentsSetAside();
    return;
  }
  // What was open goes now; so does the undo history that belonged to it.
  m_setAside.reset();
  for (CLbxViewLink* view : GetEditingViews()) {
    view->ClearUndoRedo();
    view->InvalidateView();
  }
}

BOOL CLbxDoc::RestoreContentsSetAside() {
  if (!m_setAside) return CDocument::RestoreContentsSetAside();
  // Taken out of the member at once, so the document no longer counts as having contents aside,
  // and freed when this function returns.
  std::unique_ptr<ContentsSetAside> aside = std::move(m_setAside);
  CLbxApp* app = CLbxApp::GetCurrent();
  // What the failed read left behind is destroyed before the exchange. Otherwise it would move
  // into the set-aside object, and the views could still point to its containers.
  ClearContainers();
  app->DeleteFaces();
  ExchangeContents(*aside);
  labelPrintState = aside->labelPrintState;
  jacketPrintState = aside->jacketPrintState;
  app->m_nJacketPart = aside->jacketPart;
  app->m_nBore = aside->bore;
  app->m_nExternal = aside->external;
  // The containers are back in the document at their old addresses, so each view can show the
  // label it showed before.
  for (const auto& [view, shown] : aside->shownLabels) {
    view->SetCurrentContainer(shown);
    view->InvalidateView();
  }
  return TRUE;
}

void CLbxDoc::DeleteContents() {
  CDocument::DeleteContents();
  for (CLbxViewLink* view : GetEditingViews()) {
    view->ClearUndoRedo();
    view->InvalidateView();
  }
  ClearContainers();
  CLbxApp* app = CLbxApp::GetCurrent();
  // The open document's faces are kept in the application, so emptying the document has to empty
  // them too.
  app->DeleteFaces();
  app->m_nFaceCount = 0;
  // Face numbers start at 1 even when there are no faces; code that uses the number as an index
  // checks for an empty array first.
  app->m_nCurrentFace = 1;
  ResetPrintStates();
}

// TRUE lets the caller go on and give up the contents. Yes passes on the result of the save, so a
// save that fails or is cancelled also stops the caller, as Cancel does.
BOOL CLbxDoc::SaveModified() {
  if (!IsModified()) return TRUE;
  WString prompt = SaveChangesPrompt();
  if (CLbxApp::GetCurrent()->m_bTemplateReplaces) {
    prompt = AnsiToWide(
                 AfxLoadStringOr(IDP_DISCARD_FOR_NEW, "Discard the data you are editing and create a new document.\n")
                     .GetString()) +
             prompt;
  }
  switch (AfxGetDocumentHost()->MessageBoxW(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

void CLbxDoc::OnFileSaveChecked() {
  // The question is asked only for a file that exists and can be written. In the other cases there
  // is nothing this command would overwrite directly, and DoFileSave takes over.
  if (!m_strPathName.IsEmpty() && access(m_strPathName, F_OK) == 0 && access(m_strPathName, W_OK) == 0) {
    const CString prompt = AfxLoadStringOr(IDP_OVERWRITE, "The exixting file will be overwritten. Are you sure?");
    if (AfxGetDocumentHost()->MessageBox(prompt, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  }
  DoFileSave();
}

BOOL CLbxDoc::ReplaceChangedFile(LPCSTR lpszPathName) {
  WString question = AnsiToWide(AfxLoadStringOr(IDS_FILE_CHANGED_ON_DISK,
                                                "%1\nThis file was changed by another program since you opened or last "
                                                "saved it.\nDo you want to replace it with this label? The changes "
                                                "made to it there will be lost.")
                                    .GetString());
  if (const auto at = question.find(u"%1"); at != WString::npos) question.replace(at, 2, DisplayName(lpszPathName));
  // No is the default button, so pressing Enter by habit does not replace the other program's
  // changes.
  return AfxGetDocumentHost()->MessageBoxW(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

BOOL CLbxDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CLbxApp* app = CLbxApp::GetCurrent();
  // The file is written from the faces; with none there is nothing to save, which is reported like
  // any other failed save.
  if (app->m_arrFaces.IsEmpty()) {
    CInvalidArgException noFace;
    ReportSaveLoadException(lpszPathName, &noFace, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  const INT_PTR current = std::clamp<INT_PTR>(app->m_nCurrentFace - 1, 0, app->m_arrFaces.GetUpperBound());
  auto* face = static_cast<CChildDoc*>(app->m_arrFaces[current]);
  face->document = this;
  // Edits live in the document's containers until they are stored in the face. Without this step
  // the file would get the face as it was last stored.
  face->StoreFromDocument();

  CString newName = lpszPathName;
  // A file in an older format is not written over: its name is cleared, so the branch below asks
  // for a new one.
  if (IsOlderDocumentFile(newName)) newName.Empty();
  if (!newName.IsEmpty()) {
    ForceCurrentExtension(newName);
  } else {
    CString name = m_strPathName;
    if (IsOlderDocumentFile(name)) name = name.Left(name.ReverseFind('.'));
    CString folder = GetFolderOfPath(name);
    if (bReplace && name.IsEmpty()) {
      name = m_strTitle;
      // A title may hold characters unsuited to a file name, so it is cut at the first of them:
      // "Mix/2" becomes "Mix.kv4".
      const int bad = name.FindOneOf("#%;/\\");
      if (bad >= 0) name = name.Left(bad);
      name += ".kv4";
    }
    if (name.Find('/') >= 0) name = GetFileNameOfPath(name);
    ForceCurrentExtension(name);
    // The dialog's folder is that of the present path, else the last one used, and
    // FindWritableFolder gets the documents folder as the alternative.
    if (folder.IsEmpty()) folder = app->GetProfileString(kFolderSection, kFolderEntry, "");
    // Without a documents folder the dialog starts in the home folder, never
    // in whatever folder the program runs in.
    const CString documents =
        !app->m_strDocumentsFolder.IsEmpty() ? app->m_strDocumentsFolder : CString(UserHomeFolder().c_str());
    const CString start = FindWritableFolder(folder, documents);
    if (!AfxGetDocumentHost()->PromptSaveFileName(
            name, AfxLoadStringOr(IDS_SAVE_FILTER, "Ondix Kavelo Format (*.kv4)|*.kv4||"), "kv4", start)) {
      // Cancelling counts as not saved; nothing has been written and the path is unchanged.
      return FALSE;
    }
    newName = name;
  }
  if (!OnSaveDocument(newName)) return FALSE;
  // Without bReplace the file is a copy, and the document keeps its own path.
  if (bReplace) SetPathName(newName);
  const CString folder = GetFolderOfPath(newName);
  if (!folder.IsEmpty()) app->WriteProfileString(kFolderSection, kFolderEntry, folder);
  return TRUE;
}

void CLbxDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  // Set after the base call, so that it holds whatever the base does with the flag.
  m_bEmbedded = FALSE;
}
