/*
 * Loads a label document into the application's test faces and draws the first of them on a
 * one-disc sheet built here. The constructor sets up that sheet and its containers; Serialize
 * appends the faces it reads to the application's array, and DrawSampleLabels puts element 0 of
 * that array into the containers, alters the parts for the test mode and draws them. The open
 * label's own faces stay out of it, because the overrides bypass the base class steps that would
 * replace them.
 */
#include "app/document/faces/TestPrintDoc.h"

#include <algorithm>

#include "app/document/label/DocumentHeader.h"
#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_DYNCREATE(CTestPrintDoc, CLbxDoc)

namespace {

// Test mode 1 grows pictures and figures by this much (0.1 mm) per step.
constexpr int kGrowthPerStep = 30;

// A disc of 116 mm with its 43 mm hole on an A4 sheet.
FORMDATA SampleSheet() {
  FORMDATA form;
  CSheetDefinition& s = form.definition;
  s.companyName = "ONDIX";
  FORMDATA_FREE disc;
  disc.shape = sheet_shape::kDisc;
  disc.width = disc.height = 1160;
  disc.x = 830;
  disc.y = 810;
  // The hole spans 365 to 795 both ways: 430 units across and centred on 580, half of the disc's
  // 1160.
  disc.decorations.push_back(FORMDATA_DECO{sheet_shape::kHole, 365, 365, 795, 795});
  s.freeRecords.push_back(disc);
  return form;
}

// Moves each side outwards by the given amount, so width and height grow by twice that. The two
// points may be opposite corners in either order, hence the min and max: x values 500 and 100 with
// 60 give a frame from 40 to 560.
void GrowFrame(CVwRectParts* part, double by) {
  if (part->GetPointCount() < 2) return;
  const DPOINT* p = part->GetPointArray();
  const DRECT frame{std::min(p[0].x, p[1].x) - by, std::min(p[0].y, p[1].y) - by, std::max(p[0].x, p[1].x) + by,
                    std::max(p[0].y, p[1].y) + by};
  part->SetFrameDRect(&frame);
}

// Reads the whole record, changes its colour and writes it back, so width, style and the like
// stay. A part that does not answer for an attribute is not given one.
void Recolour(CVwParts* part, COLORREF colour, bool fill) {
  FIG_PEN pen{};
  if (part->GetAttribute(FigAttributeId::kPen, &pen, 0)) {
    pen.color = colour;
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  }
  FIG_FILL figureFill{};
  if (fill && part->GetAttribute(FigAttributeId::kFill, &figureFill, 0)) {
    figureFill.faceColor = colour;
    part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&figureFill), 0);
  }
}

}  // namespace

// Starts from the marker constructor, which neither registers this object as the application's
// open document nor loads a face. With automatic deletion off, closing the last view does not
// delete the object; its owner must.
CTestPrintDoc::CTestPrintDoc() : CLbxDoc(TemplateMarker{}) {
  m_bAutoDelete = FALSE;
  sheet = SampleSheet();
  RebuildContainers(FALSE);
}

CTestPrintDoc::~CTestPrintDoc() {
  CObArray& faces = CLbxApp::GetCurrent()->m_arrTestFaces;
  for (INT_PTR i = 0; i < faces.GetSize(); ++i) delete faces[i];
  faces.RemoveAll();
}

// The base version would also delete the application's open faces, so this one stops at the
// containers.
void CTestPrintDoc::DeleteContents() { ClearContainers(); }

BOOL CTestPrintDoc::OnOpenDocument(LPCSTR lpszPathName) {
  // Goes straight to CDocument, past the label document's own opening, which would change the disc
  // diameters and the remembered folder.
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  SetTitle(lpszPathName);
  return TRUE;
}

void CTestPrintDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  CLbxApp* app = CLbxApp::GetCurrent();
  DOCUMENT_HEADER header;
  if (!ReadDocumentHeader(ar, nullptr, false, &header)) AfxThrowArchiveException(CArchiveException::badClass);
  version = header.version;
  printWord2 = header.printWords[1];
  printWord3 = header.printWords[2];
  if (header.kind <= 0) return;
  ar.CheckCount(header.faceCount, kFaceRecordMinBytes);
  for (DWORD i = 0; i < header.faceCount; ++i) {
    // Held by the smart pointer until it is read completely: if Serialize throws, the half-read
    // face is freed and never reaches the array.
    auto face = std::make_unique<CChildDoc>();
    face->document = this;
    face->Serialize(ar);
    app->m_arrTestFaces.Add(face.release());
  }
  CString trailer;
  ar >> trailer;
}

void CTestPrintDoc::RebuildContainers(BOOL turn) {
  const int count = ContainerCountOf(sheet);
  if (turn && sheet.orientation == 0) sheet.definition.Rotate(FALSE);
  DeleteContents();
  for (int i = 0; i < count; ++i) containers.push_back(std::make_unique<CVwPartsContainer>(this));
}

void CTestPrintDoc::DrawSampleLabels(CDC* dc, CLbxViewLink* view) {
  if (view != nullptr) view->ResetDrawCounter(dc);
  CLbxApp* app = CLbxApp::GetCurrent();
  if (app->m_arrTestFaces.IsEmpty()) return;
  auto* face = static_cast<CChildDoc*>(app->m_arrTestFaces[0]);
  face->document = this;
  // The loops below work on what PutContainers leaves in the containers, so the earlier ones must
  // be gone first.
  ClearContainers();
  face->PutContainers();

  // Without a profile entry this is 0 and mode 1 changes nothing; with 3, frames grow by 90 units
  // on each side.
  const int steps = static_cast<int>(app->GetProfileInt("Printings", "CardinalPos", 0));
  for (const auto& container : containers) {
    const CObList& parts = container->GetParts();
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
      auto* part = static_cast<CVwParts*>(parts.GetNext(pos));
      const bool figure = part->IsKindOf(RUNTIME_CLASS(CVwFigParts)) != 0;
      if (app->m_nTestPrintMode == 1 && steps >= 1 && (figure || part->IsKindOf(RUNTIME_CLASS(CVwImageParts)))) {
        GrowFrame(static_cast<CVwRectParts*>(part), steps * kGrowthPerStep);
      } else if (app->m_nTestPrintMode == 2) {
        if (figure || part->IsKindOf(RUNTIME_CLASS(CVwPolyParts))) {
          Recolour(part, app->m_crTestPrint, true);
        } else if (part->IsKindOf(RUNTIME_CLASS(CVwLineParts))) {
          Recolour(part, app->m_crTestPrint, false);
        } else if (part->IsKindOf(RUNTIME_CLASS(CRodurevTextParts))) {
          part->SetAttribute(TextAttributeId::kColor, static_cast<INT_PTR>(app->m_crTestPrint), 0);
        }
      }
    }
  }

  CLbxDrawSink* sink = view != nullptr ? view->GetDrawSink() : nullptr;
  const CSheetDefinition& s = sheet.definition;
  const auto drawLabel = [&](int index, const LabelRecord& record) {
    // The sheet may list more labels than the face brought containers; those are skipped.
    if (index >= static_cast<int>(containers.size())) return;
    CVwPartsContainer* container = containers[static_cast<std::size_t>(index)].get();
    // Saved and restored around each label, so that its clipping does not cut the next one.
    const int saved = dc->SaveDC();
    ClipLabelForDrawing(dc, container, index, record.position, DPOINT{record.width, record.height}, record.shape);
    DrawLabelContents(dc, container, 2, sink, &record.position, &record, 0);
    dc->RestoreDC(saved);
    if (view != nullptr) view->CountDrawnLabel(dc, TRUE);
  };
  if (s.layoutKind == sheet_layout::kFree) {
    for (std::size_t i = 0; i < s.freeRecords.size(); ++i) {
      const FORMDATA_FREE& r = s.freeRecords[i];
      drawLabel(static_cast<int>(i), LabelRecord{r.shape, r.width, r.height, {r.x, r.y}, r.margin, &r.decorations});
    }
  } else if (s.layoutKind == sheet_layout::kFixed) {
    for (std::size_t i = 0; i < s.fixedRecords.size(); ++i) {
      const FORMDATA_FIXED& r = s.fixedRecords[i];
      // A fixed record is drawn once, at its first column and row, and the index counts records,
      // not positions.
      if (r.horizontalPositions.empty() || r.verticalPositions.empty()) continue;
      const DPOINT position{r.horizontalPositions[0], r.verticalPositions[0]};
      drawLabel(static_cast<int>(i), LabelRecord{r.shape, r.width, r.height, position, r.margin, &r.decorations});
    }
  }
}
