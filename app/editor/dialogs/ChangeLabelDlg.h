#pragma once
// CChangeLabelDlg: Select Editing Face (template 687). It shows the whole
// sheet of a jacket, lets the user pick the label to edit and copy one
// label's contents onto another; the copies are made on working copies and
// reach the document only with OK. The preview is a tab stop: the arrow
// keys pick the label there as a click does.

#include <memory>
#include <vector>

#include "app/drawlib/bitmaps/Dib.h"
#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/dialogs/Dialog.h"

class CLbxView;
class CVwPartsContainer;

class CChangeLabelDlg : public CDialog {
 public:
  explicit CChangeLabelDlg(CWnd* parent = nullptr);
  ~CChangeLabelDlg() override;

  CLbxView* m_pView = nullptr;
  int m_nSelected = 0;
  int m_nCopySource = -1;
  int m_nPasteTarget = -1;
  BOOL m_bModified = FALSE;
  std::vector<std::unique_ptr<CVwPartsContainer>> m_copies;
  std::unique_ptr<CDIB> m_pPreview;

  // The label under a client point of the preview, or -1.
  int LabelAt(CPoint point);
  // The label becomes the selected one, outlined in the preview.
  void SelectLabel(int label);
  void OnPreviewKey(UINT key);
  void OnCopy();
  void OnPaste();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void RenderPreview();
  // The preview control's rectangle in client coordinates, shrunk.
  CRect PreviewArea(int shrink) const;
  // The mapping of the sheet into the preview area.
  void PrepareSheetDC(CDC* dc);

  // The preview's frame, which has the keyboard for the labels.
  CChoiceFrame m_preview;

  DECLARE_MESSAGE_MAP()
};
