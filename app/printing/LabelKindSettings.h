#pragma once
// The printer settings a label document starts its print with, by its
// kind: a disc label on the disc tray with disc media, a jacket on the
// paper its sheet type asks for, from the sheet feeder on plain paper, each
// with the media, copies (and for a jacket source and quality) that the
// document remembers for the printer it was last printed on; and what a
// disc label's print takes from the designer's profile besides (where on
// the disc it prints, how dark). The print dialogs start with them, and the
// command-line printer prints with them, so that both print the same sheet.

#include "platform/base/types/WinTypes.h"
#include "platform/framework/types/String.h"

class CLbxDoc;
class CProfileStore;
class CVwTvq;

// A jacket's paper (a Windows paper number): A4 for sheet type 0, Letter
// for 1, else the profile's "Printings" / "PaperSize" (Letter when unset).
int JacketPaperSize(int sheetType, const CProfileStore& profile);
// A jacket's orientation: portrait (1) for a sheet of fixed size, else
// landscape (2).
int JacketOrientation(const CLbxDoc* document);

// The set-up of a disc label on the wrapper's printer: the document's
// remembered media and copies when it was printed on that printer, else
// the disc media 283 and one copy. Null document: the defaults.
BOOL ApplyDiscLabelSettings(CVwTvq* tvq, const CLbxDoc* document);
// The set-up of a jacket on its paper and orientation: the document's
// remembered source, media, quality and copies when it was printed on the
// wrapper's printer, else the sheet feeder, plain paper, the printer's first
// quality and one copy. Null document: the defaults.
BOOL ApplyJacketSettings(CVwTvq* tvq, const CLbxDoc* document, int paperSize, int orientation);
// The set-up of a label kind (CLbxApp::kLabelDisc or kLabelJacket) for the
// document, a jacket on `jacketPaper`.
BOOL ApplyLabelKindSettings(CVwTvq* tvq, int labelKind, const CLbxDoc* document, int jacketPaper);

// The print-position offsets a disc label prints with on the wrapper's
// printer, put into the document's face settings, by which its print moves
// it: those the profile keeps for the printer's model, those of "Other
// Printer" for a printer the interface does not serve. A jacket is not
// moved.
void ApplyDiscLabelPrintPosition(const CProfileStore& profile, const CVwTvq& tvq, CLbxDoc* document);
// The printer whose print position a disc label takes and is adjusted for:
// the wrapper's when the interface serves it, else none ("Other Printer").
CString PositionPrinter(const CVwTvq& tvq);
// The colour correction a disc label's print starts with (-3 "Lighter" to
// +3 "Darker"): the one printed with last, as the profile keeps it.
int DiscLabelColorCorrection(const CProfileStore& profile);
// The print gamma of a colour correction; a jacket prints with 1.0.
double ColorCorrectionGamma(int position);
