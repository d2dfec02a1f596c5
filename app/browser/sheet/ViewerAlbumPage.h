#pragma once
// CViewerAlbumPage: the first page of the picture and background sheets
// (dialog 697), whose tab the sheet names "Picture Data" or "Background
// Data". It shows the pictures installed with the program, grouped into
// albums: the picture sheet offers the albums of the "Illust" folder in
// its "Type" box; the background sheet shows its one album, the "Bg"
// folder, directly. An album's folder is shown through its "Thumbs.cv3",
// which the page rebuilds from the pictures when it cannot be read.
//
// Album definitions are string resources "album,sub-album,folder"; the
// folder is taken inside the sheet's base folder.

#include "app/browser/sheet/ViewerPropertyPage.h"
#include "platform/ui/controlclasses/ComboBox.h"

class CViewerAlbumPage : public CViewerPropertyPage {
  DECLARE_DYNCREATE(CViewerAlbumPage)
 public:
  CViewerAlbumPage();

  // Builds the album tree from the sheet's definitions, fills the "Type"
  // box and shows the first album; TRUE when there are albums.
  BOOL BuildAlbumList();
  // The first root album of exactly this name, or null.
  CAlbumInfo* FindAlbum(const CString& name) const;
  // An album's pictures, or for an album of sub-albums the sub-album box
  // filled and its first sub-album's pictures.
  void ShowAlbum(const CString& name);
  void ShowSubAlbum(const CString& name, const CString& subName);
  void LoadAlbumFolder(const CAlbumInfo* album);
  // Thumbnails of the folder's pictures in the order the file system lists
  // them.
  BOOL BuildEntries(const CString& folder) override;

  BOOL OnInitDialog() override;

  // The texts of the "Type" and sub-album boxes.
  CString m_strAlbum;
  CString m_strSubAlbum;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelchangeType();
  void OnSelchangeSubAlbum();
  void OnDestroy();

  CComboBox m_comboType;
  CComboBox m_comboSubAlbum;

  DECLARE_MESSAGE_MAP()
};
