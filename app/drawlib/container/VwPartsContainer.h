#pragma once
// Everything drawn on one label of a face: the ordered part list (the head
// is the topmost part: hit tests try it first, the document draws it last),
// the selection, the optional background part and the face's blur settings.
// Its Serialize is the body of the document for that label.
//
// Archive record:
//   part list   the framework's object-list form: count, then each part as
//               an object record (class name and schema on first use)
//   DWORD       has background (0 or 1)
//   background  its own record, without class name, when present
//   FACE_BLUR   four DWORDs; read only from documents above version 1024
// An empty container is the count 0, DWORD 0 and 0, 2, 0, 10.
//
// A record from a file is input: a list that is not all parts (or holds a
// null or repeated object), a count beyond what the file holds, or any part
// that fails to read raises the archive exception and leaves the container
// as it was before the load.

#include <memory>
#include <unordered_set>

#include "app/drawlib/container/FaceBlur.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/collections/ObList.h"
#include "platform/framework/collections/PtrList.h"

class CArchive;
class CDC;
class CDIB;
class CLbxDoc;
class CRODurevBackGround;
class CVwEventDefine;
class CVwGroupParts;
class CVwParts;

class CVwPartsContainer {
 public:
  explicit CVwPartsContainer(CLbxDoc* owner);
  ~CVwPartsContainer();
  CVwPartsContainer(const CVwPartsContainer&) = delete;
  CVwPartsContainer& operator=(const CVwPartsContainer&) = delete;

  // Takes over bg (or none), deleting the current background.
  void SetBackground(CRODurevBackGround* bg);
  void SetBackgroundRect(const DRECT* r);
  // 0 for null or a part already in the list; otherwise the part becomes
  // the topmost and 1 is answered.
  int AddPart(CVwParts* part);
  // 0 when the part is not in the list; otherwise it is deselected, taken
  // out and deleted when deletePart is non-zero.
  int RemovePart(CVwParts* part, int deletePart);
  // 0 when the part is not in the list; otherwise `by` takes its place in
  // the list and in the selection, and the part is deleted.
  int ReplacePart(CVwParts* part, CVwParts* by);
  // Changes a part's place in the list (the head is the front): to the
  // front, one place toward the front, one toward the back, to the back.
  // 0 when the part is not in the list or already where it would go.
  enum PartOrder { kToFront, kForward, kBackward, kToBack };
  int MovePart(CVwParts* part, PartOrder order);
  // Deletes the background (answering 1 when there was one) and every part,
  // and resets the blur settings. The in-place part is left alone.
  int DeleteAll();
  // The topmost part under the point, or null.
  CVwParts* HitTestParts(double x, double y, CVwEventDefine* sink);
  // The first selected part with a handle under the point, or null.
  CVwParts* HitTestSelectedHandles(double x, double y, int* handle, CVwEventDefine* sink);
  int IsSelected(const CVwParts* part) const;
  // A new selection goes to the head. On a selected part, toggle non-zero
  // deselects it (1) and toggle 0 changes nothing (0).
  int Select(CVwParts* part, int toggle);
  // Null empties the selection; 1 when anything changed.
  int Deselect(CVwParts* part);
  // Rubber-band selection of the parts wholly inside (wholly non-zero) or
  // touching the rectangle. Answers the parts to redraw: those selected
  // before and those whose selection changed (a part may appear twice).
  std::unique_ptr<CPtrList> SelectInRect(DRECT rect, int wholly, CVwEventDefine* sink);
  // The united frames of the selection; all zeros without one.
  DRECT* GetSelectionBounds(DRECT* out);
  // Sets one attribute on every selected part, invalidating each before and
  // (when it took the attribute) after. A part answering 0 stops the loop
  // unless continueOnFailure. Answers the OR of the parts' answers. Parts
  // that measure on a device context (CVwContextAttributes) get dc, or the
  // view's client context when none is given.
  int SetSelectionAttribute(int continueOnFailure, int id, INT_PTR value, int extra, CVwEventDefine* sink, CDC* dc);
  void Serialize(CArchive& ar);

  // Puts the group's children where the group was, in their order (the
  // last child topmost), and deletes the group. 0 when the group is not in
  // the list.
  int Ungroup(CVwGroupParts* group);

  const CObList& GetParts() const { return m_parts; }
  // Whether the part is in the list, without walking it.
  bool Contains(const CVwParts* part) const { return m_members.count(part) != 0; }
  const CPtrList& GetSelection() const { return m_selection; }
  CLbxDoc* GetOwner() const { return m_pOwner; }
  CVwParts* GetInPlacePart() const { return m_pInPlacePart; }
  void SetInPlacePart(CVwParts* part) { m_pInPlacePart = part; }
  BOOL HasBackground() const { return m_bHasBackground; }
  CRODurevBackGround* GetBackground() const { return m_pBackground.get(); }
  const FACE_BLUR& GetBlur() const { return m_blur; }
  void SetBlur(const FACE_BLUR& blur) { m_blur = blur; }
  // The label's background rendered with its soft edge, kept by the
  // document for drawing; null when none is cached.
  CDIB* GetCachedImage() const { return m_pCachedImage.get(); }
  void SetCachedImage(std::unique_ptr<CDIB> image);

 private:
  // The conversions and removals a freshly loaded list goes through: the
  // drawing library's own, then those the libraries above it registered
  // (CVwPartLoadConversion).
  void FixUpLoadedParts();
  // The background of a document of the older product, converted as it is
  // read (a hatch fill turns white under a plain frame or goes; a gradation
  // is reduced to a preset; a frame other than a plain one goes).
  static void ConvertOlderBackground(std::unique_ptr<CRODurevBackGround>& background);

  CLbxDoc* m_pOwner;
  CVwParts* m_pInPlacePart = nullptr;
  BOOL m_bHasBackground = FALSE;
  std::unique_ptr<CRODurevBackGround> m_pBackground;
  FACE_BLUR m_blur;
  std::unique_ptr<CDIB> m_pCachedImage;
  // Where the part is in the list, walking it only when the part is in
  // it: a part that is not answers at once.
  POSITION FindPart(const CVwParts* part);
  // Takes the part at `pos` out of the list, the selection and the members.
  void RemoveListed(POSITION pos, CVwParts* part, int deletePart);
  void Forget(const CVwParts* part) { m_members.erase(part); }

  CObList m_parts{10};
  // The parts of m_parts, so that the duplicate check of AddPart does not
  // walk the list. Every change to the list goes through the functions of
  // this class, which keep the two together.
  std::unordered_set<const CVwParts*> m_members;

  CPtrList m_selection{10};
};
