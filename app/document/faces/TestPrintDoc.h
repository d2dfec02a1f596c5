#pragma once
// The test-print sample: a load-only label document holding one of the two
// sample templates installed with the program, drawn at the label positions
// of the disc-label sheet for the current tray. Test mode 1 grows its
// pictures and figures step by step; test mode 2 draws its lines, figures
// and texts in one colour. Its faces live in the application's test faces
// and go with it.

#include "app/document/label/LbxDoc.h"

class CLbxViewLink;

class CTestPrintDoc : public CLbxDoc {
  DECLARE_DYNCREATE(CTestPrintDoc)
 public:
  CTestPrintDoc();
  ~CTestPrintDoc() override;

  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  // Loading only; storing does nothing.
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // A failed opening is the caller's to report.
  void ReportSaveLoadException(LPCSTR, CException*, BOOL, UINT) override {}
  // Rebuilds the working containers for the sheet definition.
  void RebuildContainers(BOOL turn);
  // Draws the first sample face at the label positions of the sheet, with
  // the application's test mode applied to its parts.
  void DrawSampleLabels(CDC* dc, CLbxViewLink* view);
};
