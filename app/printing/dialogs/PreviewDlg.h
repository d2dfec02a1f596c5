#pragma once
// CPreviewDlg: " Print Preview " (dialog 678): a finished picture scaled to
// fit its frame, on the display's background colour. The blur settings
// dialog opens it for its Print Preview button.

#include "platform/framework/types/Rect.h"
#include "platform/ui/dialogs/Dialog.h"

class CDIB;

class CPreviewDlg : public CDialog {
 public:
  // The picture is the caller's; null shows the frame empty.
  explicit CPreviewDlg(CDIB* picture, CWnd* parent = nullptr);

  // Where a picture of w x h pixels is drawn in a frame (client
  // coordinates of the frame's static): fitted into the frame less 12
  // pixels a side, the aspect kept, centred in the frame less 2.
  static CRect DrawnRect(const CRect& frame, int w, int h);

  CDIB* m_pPicture;

 protected:
  void OnPaint();

  DECLARE_MESSAGE_MAP()
};
