#pragma once
// The printer settings a label document starts its print with, by its
// kind: a disc label on the disc tray with disc media, a jacket on the
// paper its sheet type asks for, from the sheet feeder on plain paper, each
// with the media, copies (and for a jacket source and quality) that the
// document remembers for the printer it was last printed on. The print
// dialogs start with them, and the command-line printer prints with them,
// so that both send the printer the same settings.

#include "platform/base/types/WinTypes.h"

class CLbxApp;
class CLbxDoc;
class CVwTvq;

// A jacket's paper (a Windows paper number): A4 for sheet type 0, Letter
// for 1, else the profile's "Printings" / "PaperSize" (Letter when unset).
int JacketPaperSize(const CLbxApp* app);
// A jacket's orientation: portrait (1) for a sheet of fixed size, else
// landscape (2).
int JacketOrientation(const CLbxDoc* document);
// The paper the document's sheet is laid out on, A4 or Letter by its size
// either way round; 0 for a sheet of another size.
int SheetPaperSize(const CLbxDoc* document);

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
