// kavelo-make-samples: writes the two test-print samples "Sample1.kvt" and
// "Sample2.kvt" with the label document's own writer. The samples shipped
// in data/samples were made with it; run it again when they are to change.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/application/LbxDocumentHost.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/processes/OutputFolderArgument.h"
#include "tools/labelkit/LabelKit.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-make-samples FOLDER\n"
    "Writes the test-print samples Sample1.kvt and Sample2.kvt into FOLDER.\n";

// A radial gradation over the label, light in the middle.
CRODurevBackGround* RingBackground(COLORREF inner, COLORREF outer) {
  auto* background = new CRODurevBackGround;
  const DRECT label{-580, -580, 580, 580};
  background->SetFrameRect(&label);
  BG_PAINT& paint = background->m_fill.paint;
  paint.kind = 2;
  paint.gradKind = 1;
  paint.angle = 45;
  paint.centreX = 50;
  paint.centreY = 50;
  paint.stopCount = 2;
  paint.stopPos[0] = 0;
  paint.stopPos[1] = 100;
  paint.stopColor[0] = inner;
  paint.stopColor[1] = outer;
  return background;
}

// Sample 1: pictures and figures of many colours, which test mode 1 grows
// step by step to show where the printer's ink lands.
void FillSample1(CVwPartsContainer* label) {
  label->SetBackground(RingBackground(RGB(255, 250, 220), RGB(90, 160, 230)));
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    const DPOINT c{std::cos(a) * 420, std::sin(a) * 420};
    const COLORREF colour = RGB(static_cast<BYTE>(40 + i * 17), static_cast<BYTE>(200 - i * 12), 60);
    label->AddPart(Figure(DRECT{c.x - 60, c.y - 60, c.x + 60, c.y + 60}, CVwFigParts::kEllipse, SolidFill(colour),
                          RGB(0, 0, 0), 4));
  }
  label->AddPart(Figure(DRECT{-280, 240, 280, 330}, CVwFigParts::kRoundRect, SolidFill(RGB(250, 250, 250)),
                        RGB(30, 30, 120), 8));
  label->AddPart(Line(DPOINT{-240, 285}, DPOINT{240, 285}, RGB(200, 30, 30), 10));
  label->AddPart(Text("TEST PRINT 1", DPOINT{0, -300}, 160, RGB(20, 20, 90), 300, 40));
}

// Sample 2: outlines only, which test mode 2 draws in one colour.
void FillSample2(CVwPartsContainer* label) {
  const FIG_FILL none{};
  for (int r = 300; r <= 540; r += 60) {
    label->AddPart(Figure(DRECT{-double(r), -double(r), double(r), double(r)}, CVwFigParts::kEllipse, none,
                          RGB(20, 20, 20), 6));
  }
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    label->AddPart(Line(DPOINT{std::cos(a) * 250, std::sin(a) * 250}, DPOINT{std::cos(a) * 560, std::sin(a) * 560},
                        RGB(20, 20, 20), 4));
  }
  label->AddPart(Figure(DRECT{-200, -200, 200, 200}, CVwFigParts::kRectangle, none, RGB(20, 20, 20), 6));
  label->AddPart(Text("TEST PRINT 2", DPOINT{0, 380}, 140, RGB(20, 20, 20), 300, 40));
}

bool Write(const std::string& path, void (*fill)(CVwPartsContainer*)) {
  auto* doc = new CLbxDoc;
  doc->m_bAutoDelete = FALSE;
  std::unique_ptr<CLbxDoc> owned(doc);
  if (!doc->OnNewDocument() || doc->containers.empty()) return false;
  fill(doc->containers.front().get());
  return doc->OnSaveDocument(path.c_str()) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  // The folder must be there: the samples are written into it, never made
  // beside a file or in a folder that does not exist.
  int status = 0;
  const std::optional<std::string> folder =
      ReadOutputFolderArgument(argc, argv, "kavelo-make-samples", kUsage, &status);
  if (!folder) return status;
  CLbxApp app;
  std::string error;
  if (!app.LoadFormDefinitions(&error)) {
    std::fprintf(stderr, "kavelo-make-samples: %s\n", error.c_str());
    return 1;
  }
  if (app.m_listForms.empty()) {
    std::fprintf(stderr, "kavelo-make-samples: no sheet definitions in %s\n", app.m_strProgramFolder.GetString());
    return 1;
  }
  ToolDocumentHost host("kavelo-make-samples");
  AfxSetDocumentHost(&host);
  const bool ok = Write(JoinPath(*folder, "Sample1.kvt"), FillSample1) &&
                  Write(JoinPath(*folder, "Sample2.kvt"), FillSample2);
  AfxSetDocumentHost(nullptr);
  if (!ok) return 1;
  std::printf("wrote Sample1.kvt and Sample2.kvt into %s\n", folder->c_str());
  return 0;
}
