#pragma once
// The document host of the label application: besides the framework's
// messages and file names, the wait box shown while a document is read and
// the print-position settings of a printer. The application installs it as
// the document host; without one the label document shows no wait box and
// knows no printer's offsets.

#include "platform/framework/documents/DocumentHost.h"

class CLbxDocumentHost : public CDocumentHost {
 public:
  // Shows or closes the "Please wait a while." box.
  virtual void ShowWaitBox(BOOL show) = 0;
  // The printer's horizontal and vertical print-position offsets (0.1 mm)
  // and their permitted range; FALSE when the printer has none.
  virtual BOOL GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum) = 0;
  // Stores the two offsets for the printer; FALSE when they are refused.
  virtual BOOL SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical) = 0;
  // The "Adjust Print Position" dialog on the two offsets; FALSE on Cancel.
  virtual BOOL RunPrintPositionDialog(int* horizontal, int* vertical, int minimum, int maximum) = 0;
};

// The installed host when it is a label document host, else null.
CLbxDocumentHost* GetLbxDocumentHost();
