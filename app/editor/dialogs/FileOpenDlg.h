#pragma once
// CFileOpenDlg: the Open dialog (template 673). It lists the label
// documents of one folder, keeps a history of five folders (profile
// section "UseFolderList"), lets the user type (Enter in the folder box
// goes there), pick or browse for a folder,
// and previews the selected document: the picture a label document keeps
// in its header, or the preview chunk of an older chunked document. On OK
// the caller opens m_strFolder + "/" + m_strFileName.

#include <memory>
#include <vector>

#include "app/drawlib/bitmaps/Dib.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/ListBox.h"

class CFileOpenDlg : public CDialog {
 public:
  static constexpr int kHistorySize = 5;
  static constexpr int kPreviewSide = 200;

  explicit CFileOpenDlg(CWnd* parent = nullptr);
  ~CFileOpenDlg() override;

  CListBox m_listFiles;
  CComboBox m_comboFolders;
  // The chosen file and its folder, in the file system's own bytes.
  CString m_strFileName;
  CString m_strFolder;
  std::unique_ptr<CDIB> m_pPreview;

  // The preview picture of a document file, or null (a file that cannot be
  // read, of another kind or without a preview).
  static std::unique_ptr<CDIB> LoadPreview(const CString& path);
  // The size a preview of w x h is drawn at: its longer side 200 pixels.
  static CSize PreviewDrawSize(int width, int height);

  void AddFolderToHistory(const CString& folder);
  void FillFileList();

  // Enter in the folder box goes to the folder typed there (the dialog
  // stays open) instead of opening the file selected in the list.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnFolderSelChange();
  void OnFolderEditChange();
  // The folder typed in the folder box becomes the one listed, when the
  // process can enter it; otherwise a beep and nothing changes.
  void GoToTypedFolder();
  void OnFolderDropDown();
  void OnBrowse();
  void OnFileSelChange();
  void OnFileDblClk();
  void OnPaint();
  void OnDestroy();
  // The history entry equal to the folder, ignoring case; -1 when none.
  int FindFolderIgnoringCase(const CString& folder) const;

 private:
  // The names of the listed files; each list item holds its index here.
  std::vector<CString> m_fileNames;

  DECLARE_MESSAGE_MAP()
};
