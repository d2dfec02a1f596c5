/*
 * Works out the settings a label print starts with and hands them to the printer wrapper.
 * ApplyLabelKindSettings picks the disc or the jacket path, and each path uses the values
 * remembered in the document only when they belong to the wrapper's current printer. Disc offsets
 * and colour correction come from the profile instead.
 */
#include "app/printing/LabelKindSettings.h"

#include <algorithm>

#include "app/document/application/LbxApp.h"
#include "app/document/application/PrinterModels.h"
#include "app/document/label/LbxDoc.h"
#include "app/printing/VwTvq.h"
#include "platform/system/files/ProfileStore.h"

namespace {

constexpr LONG kSheetFeeder = 7;
constexpr LONG kPlainPaper = 1;
constexpr int kA4 = 9, kLetter = 1;
constexpr int kPortrait = 1, kLandscape = 2;

// Whether the document was printed on the wrapper's printer last.
bool RemembersPrinter(const CLbxDoc::PrintState& state, const CVwTvq& tvq) {
  return tvq.GetPrinterName() == state.PrinterName();
}

}  // namespace

int JacketPaperSize(int sheetType, const CProfileStore& profile) {
  if (sheetType == 0) return kA4;
  if (sheetType == 1) return kLetter;
  return static_cast<int>(profile.GetProfileInt("Printings", "PaperSize", kLetter));
}

// Any orientation value other than 0 gives portrait; a null document gives landscape.
int JacketOrientation(const CLbxDoc* document) {
  return document && document->sheet.orientation != 0 ? kPortrait : kLandscape;
}

BOOL ApplyDiscLabelSettings(CVwTvq* tvq, const CLbxDoc* document) {
  // A default-constructed state supplies the defaults, and stays in use when the printer names
  // differ.
  CLbxDoc::LabelPrintState settings;
  if (document && RemembersPrinter(document->labelPrintState, *tvq)) settings = document->labelPrintState;
  return tvq->SetupLabelPrint(settings.values[0], settings.values[1]);
}

BOOL ApplyJacketSettings(CVwTvq* tvq, const CLbxDoc* document, int paperSize, int orientation) {
  // In the order source, media, quality, copies. The remembered values replace all four together,
  // so defaults and remembered values are not mixed.
  LONG values[4] = {kSheetFeeder, kPlainPaper, -1, 1};
  if (document && RemembersPrinter(document->jacketPrintState, *tvq)) {
    for (int i = 0; i < 4; ++i) values[i] = document->jacketPrintState.values[i];
  }
  return tvq->SetupJacketPrint(paperSize, orientation, values[0], values[1], values[2], values[3]);
}

BOOL ApplyLabelKindSettings(CVwTvq* tvq, int labelKind, const CLbxDoc* document, int jacketPaper) {
  if (labelKind == CLbxApp::kLabelDisc) return ApplyDiscLabelSettings(tvq, document);
  // Any kind other than the disc label is set up as a jacket.
  return ApplyJacketSettings(tvq, document, jacketPaper, JacketOrientation(document));
}

void ApplyDiscLabelPrintPosition(const CProfileStore& profile, const CVwTvq& tvq, CLbxDoc* document) {
  // The document is written to without a test, so unlike in the set-up functions above it must not
  // be null.
  int offsets[2] = {};
  ReadPrintPositionOffset(profile, PositionPrinter(tvq).GetString(), offsets, nullptr, nullptr);
  document->settings.printOffsetX = offsets[0];
  document->settings.printOffsetY = offsets[1];
}

CString PositionPrinter(const CVwTvq& tvq) { return tvq.IsSupportedPrinter() ? tvq.GetPrinterName() : CString(); }

int DiscLabelColorCorrection(const CProfileStore& profile) {
  return static_cast<int>(profile.GetProfileInt("Printings", "PrintCardinality", 0));
}

double ColorCorrectionGamma(int position) {
  static constexpr double kGammas[7] = {2.0, 1.75, 1.5, 1.0, 0.8, 0.6, 0.4};
  // Adding 3 turns -3 to 3 into the indexes 0 to 6: 0 gives 1.0 and 1 gives 0.8. A position of 5
  // is first clamped to 3 and gives 0.4.
  return kGammas[std::clamp(position, -3, 3) + 3];
}
