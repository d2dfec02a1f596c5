/*
 * Holds one image list handle and destroys it with the object. Create hands its new list to
 * Attach, and both the destructor and DeleteImageList give the handle up through Detach, so
 * ownership changes in those two places. The other members pass the held handle on to the common
 * controls library.
 */
#pragma once
// CImageList: an image list owned by the object.

#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/window/CommCtrl.h"

class CImageList {
 public:
  CImageList() = default;
  // A copy would hold the same handle, and the two destructors would destroy it twice.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  ~CImageList() { DeleteImageList(); }

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
  }
  BOOL Attach(HIMAGELIST list) {
    // An object that already holds a list refuses another, so the old one is never overwritten;
    // call Detach or DeleteImageList first.
    if (m_hImageList || !list) return FALSE;
    m_hImageList = list;
    return TRUE;
  }
  // The caller becomes the owner, and the destructor then has nothing to destroy.
  HIMAGELIST Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
  }
  // Detach clears the member before the list is destroyed, so a second call finds null and answers
  // FALSE.
  BOOL DeleteImageList() { return m_hImageList ? ImageList_Destroy(Detach()) : FALSE; }
  // The list copies the pixels, so the caller keeps its bitmaps. The answer is the first new
  // index, or -1.
  int Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  // Pixels of maskColour become transparent. The image must not be null, as it is dereferenced.
  int Add(CBitmap* image, COLORREF maskColour) { return ImageList_AddMasked(m_hImageList, *image, maskColour); }
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  // Later images move down one index; -1 removes them all.
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  BOOL Replace(int index, CBitmap* image, CBitmap* mask) {
    return ImageList_Replace(m_hImageList, index, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
  BOOL Draw(CDC* dc, int index, POINT pt, UINT style) { return ImageList_Draw(m_hImageList, index, dc->m_hDC, pt.x, pt.y, style); }
};
