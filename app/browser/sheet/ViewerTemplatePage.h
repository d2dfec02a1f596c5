#pragma once
// CViewerTemplatePage: the " Template " page of the template sheet (dialog
// 700). A tree on the left lists the kinds of label ("Label") and of
// jacket ("Jacket" with its three layouts); choosing a kind shows in the
// grid the templates ("*.tc4") of the kind's sub-folder of the program's
// "Template" folder, each by the preview picture stored at its front and
// cached in the folder's "Template.cv3". Below the tree the page base
// draws the kind's sheet layout, on which the user picks the face a
// template is for. OK or a double click hands the template's path, the
// kind's sheet definition and the face to the sheet. The tree, the faces
// (for a kind of more than one) and the grid are reached by Tab in turn.
//
// The tree's model is a tree of CAlbumInfo nodes (the page base's albums);
// the chosen item is kept as its texts from the top joined by commas
// ("Jacket,Standard + Back Cover").

#include "app/browser/sheet/ViewerPropertyPage.h"
#include "platform/ui/controlclasses/ImageList.h"
#include "platform/ui/controlclasses/TreeCtrl.h"

class CViewerTemplatePage : public CViewerPropertyPage {
  DECLARE_DYNCREATE(CViewerTemplatePage)
 public:
  CViewerTemplatePage();

  // Inserts the top nodes (kinds with layouts as books with their layouts
  // filled in); answers their number.
  int FillTree();
  // Selects the tree item of the current path, or the first one.
  void SelectInitialItem();
  void DeleteChildItems(HTREEITEM item);
  void InsertDummyChild(HTREEITEM item);
  // The item's text after its parents' texts, joined by commas.
  CString GetItemPath(HTREEITEM item) const;
  CAlbumInfo* FindTopNode(const CString& name) const;
  // Shows the templates of the kind the path names (when it names one).
  void ShowTemplateFolder(const CString& path);
  // The node's templates, from the cache when it can be read.
  void LoadFolderTemplates(const CAlbumInfo* node);
  // The folder's templates in the order the file system lists them, each
  // shown by its stored preview; always TRUE (so the cache is written).
  BOOL BuildEntries(const CString& folder) override;

  void ResetView() override;
  void TogglePreview() override;
  void EndPreview() override;
  void OnFaceChanged() override;
  BOOL OnInitDialog() override;

  const CString& GetCurrentPath() const { return m_strCurrentPath; }
  const CAlbumInfo* GetCurrentNode() const { return m_pCurrentNode; }

  CTreeCtrl m_tree;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnDestroy();
  void OnItemexpandingTree(NMHDR* header, LRESULT* result);
  void OnSelchangingTree(NMHDR* header, LRESULT* result);
  void OnSelchangedTree(NMHDR* header, LRESULT* result);
  // Fills an item's children for an expansion, or leaves it a dummy child
  // for a collapse.
  void ExpandItem(HTREEITEM item, UINT action);
  // Selects an item as the page's own choice.
  void SelectTreeItem(HTREEITEM item);

  CImageList m_images;
  BOOL m_bBusy = FALSE;
  BOOL m_bBlock = FALSE;
  CString m_strRoot;
  const CAlbumInfo* m_pCurrentNode = nullptr;
  CString m_strCurrentPath;

  DECLARE_MESSAGE_MAP()
};
