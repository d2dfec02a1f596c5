/*
 * Owns a label's parts in a list ordered from front (head) to back (tail), along with the
 * background and the blur settings. m_members mirrors the list as a set for quick membership
 * tests, and m_selection points at some of the same parts without owning them, so each removal has
 * to update all three before the part is deleted. Loading reads the whole record into temporaries,
 * then takes it over, and last lets FixUpLoadedParts discard, convert or replace single parts.
 */
#include "app/drawlib/container/VwPartsContainer.h"

#include <algorithm>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/LegacyGradation.h"
#include "app/drawlib/container/PendingParts.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/container/VwContextAttributes.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/container/VwPartLoadConversion.h"
#include "app/drawlib/parts/VwParts.h"
#include "platform/framework/archive/Archive.h"

namespace {

// The lists hand back untyped or base pointers. The cast through void* relies on the list's base
// class lying at the start of CVwParts.
CVwParts* AsPart(void* pointer) { return static_cast<CVwParts*>(pointer); }

// The older product's hatch and picture fills of a figure become a plain
// grey; its gradations are reduced to a preset.
void ConvertOlderFigureFill(CVwFigParts* figure) {
  // Works on a copy; the figure changes only through the SetAttribute call at the end.
  FIG_FILL fill = figure->Fill();
  if (fill.mode == 2 || fill.mode == 4) {
    // The picture is let go while the figure still has its picture fill, before the mode changes.
    if (fill.mode == 4) figure->FillImage().Release();
    fill.mode = 1;
    fill.faceColor = 0xC0C0C0;
  } else if (fill.mode == 3) {
    FIG_GRAD& grad = fill.grad;
    const int shape = grad.shape >= 1 && grad.shape <= 3 ? grad.shape : 0;
    double centre[2] = {grad.offsetX, grad.offsetY};
    // Clamped before narrowing, since a plain cast would wrap: 70000 becomes 65535 here rather
    // than 4464, and a negative count becomes 0.
    WORD count = static_cast<WORD>(std::clamp(grad.stopCount, 0, 0xFFFF));
    WORD positions[kFigGradStops];
    // The figure's stop positions are of another type than the converter's WORDs, so they go out
    // to this array and come back after the call. The colours are converted in place.
    for (int i = 0; i < kFigGradStops; ++i) positions[i] = static_cast<WORD>(grad.stopPos[i]);
    ConvertLegacyGradation(shape, &grad.angle, centre, &count, positions, grad.stopColor);
    grad.shape = shape;
    grad.offsetX = centre[0];
    grad.offsetY = centre[1];
    grad.stopCount = count;
    for (int i = 0; i < kFigGradStops; ++i) grad.stopPos[i] = positions[i];
  } else {
    return;
  }
  figure->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
}

}  // namespace

CVwPartsContainer::CVwPartsContainer(CLbxDoc* owner) : m_pOwner(owner) { DeleteAll(); }

CVwPartsContainer::~CVwPartsContainer() { DeleteAll(); }

// Takes ownership and deletes the previous background; null leaves the label without one. The flag
// must follow the pointer, so set both through here.
void CVwPartsContainer::SetBackground(CRODurevBackGround* bg) {
  m_pBackground.reset(bg);
  m_bHasBackground = bg != nullptr;
}

void CVwPartsContainer::SetBackgroundRect(const DRECT* r) {
  if (m_pBackground) m_pBackground->SetFrameRect(r);
}

POSITION CVwPartsContainer::FindPart(const CVwParts* part) {
  // The membership test ends the search for a foreign part before the list is walked.
  if (!Contains(part)) return nullptr;
  return m_parts.Find(const_cast<CVwParts*>(part));
}

// A new part goes to the front. On 0 (null, or already listed) nothing changed and the caller
// keeps what it passed.
int CVwPartsContainer::AddPart(CVwParts* part) {
  if (part == nullptr || !m_members.insert(part).second) return 0;
  part->SetContainer(this);
  m_parts.AddHead(part);
  return 1;
}

// Changes the order only; members and selection stay as they are. 0 means that the part is not
// listed or is already at that end. With A, B, C from the front, kForward on C gives A, C, B.
int CVwPartsContainer::MovePart(CVwParts* part, PartOrder order) {
  const POSITION pos = FindPart(part);
  if (pos == nullptr) return 0;
  POSITION neighbour = pos;
  switch (order) {
    case kToFront:
      if (pos == m_parts.GetHeadPosition()) return 0;
      m_parts.RemoveAt(pos);
      m_parts.AddHead(part);
      return 1;
    case kToBack:
      if (pos == m_parts.GetTailPosition()) return 0;
      m_parts.RemoveAt(pos);
      m_parts.AddTail(part);
      return 1;
    case kForward:
      // GetPrev moves neighbour one step towards the front, to null at the head. It must be found
      // before RemoveAt, which makes pos invalid.
      m_parts.GetPrev(neighbour);
      if (neighbour == nullptr) return 0;
      m_parts.RemoveAt(pos);
      m_parts.InsertBefore(neighbour, part);
      return 1;
    case kBackward:
      m_parts.GetNext(neighbour);
      if (neighbour == nullptr) return 0;
      m_parts.RemoveAt(pos);
      m_parts.InsertAfter(neighbour, part);
      return 1;
  }
  return 0;
}

// With deletePart 0 the part leaves the container alive and belongs to the caller.
int CVwPartsContainer::RemovePart(CVwParts* part, int deletePart) {
  const POSITION pos = FindPart(part);
  if (pos == nullptr) return 0;
  RemoveListed(pos, part, deletePart);
  return 1;
}

// pos must be this part's own position in m_parts. The part is deleted last, once the selection,
// the list and the set no longer point at it.
void CVwPartsContainer::RemoveListed(POSITION pos, CVwParts* part, int deletePart) {
  Deselect(part);
  m_parts.RemoveAt(pos);
  Forget(part);
  if (deletePart) delete part;
}

// On 1 the container owns the new part and the old one is deleted; on 0 the caller still owns the
// new part.
int CVwPartsContainer::ReplacePart(CVwParts* part, CVwParts* by) {
  if (by == nullptr || by == part || Contains(by)) return 0;
  const POSITION pos = FindPart(part);
  if (pos == nullptr) return 0;
  by->SetContainer(this);
  m_parts.SetAt(pos, by);
  Forget(part);
  m_members.insert(by);
  // The new part also inherits the old one's place in the selection.
  if (const POSITION selected = m_selection.Find(part)) m_selection.SetAt(selected, by);
  // In-place editing is not carried over; the pointer would otherwise refer to a deleted part.
  if (m_pInPlacePart == part) m_pInPlacePart = nullptr;
  delete part;
  return 1;
}

void CVwPartsContainer::SetCachedImage(std::unique_ptr<CDIB> image) { m_pCachedImage = std::move(image); }

// The answer tells whether there was a background, not whether there were parts.
int CVwPartsContainer::DeleteAll() {
  const int hadBackground = m_pBackground ? 1 : 0;
  SetBackground(nullptr);
  // Selection and set only point at parts, so they are emptied before the parts are deleted.
  m_selection.RemoveAll();
  m_members.clear();
  while (!m_parts.IsEmpty()) delete AsPart(m_parts.RemoveHead());
  m_blur = FACE_BLUR{};
  return hadBackground;
}

// Walks from the front, so of overlapping parts the topmost one hit is returned.
CVwParts* CVwPartsContainer::HitTestParts(double x, double y, CVwEventDefine* sink) {
  for (POSITION pos = m_parts.GetHeadPosition(); pos != nullptr;) {
    CVwParts* part = AsPart(m_parts.GetNext(pos));
    if (part->HitTest(x, y, sink)) return part;
  }
  return nullptr;
}

CVwParts* CVwPartsContainer::HitTestSelectedHandles(double x, double y, int* handle, CVwEventDefine* sink) {
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    CVwParts* part = AsPart(m_selection.GetNext(pos));
    if (part->HitTestHandle(x, y, handle, sink)) return part;
  }
  return nullptr;
}

int CVwPartsContainer::IsSelected(const CVwParts* part) const {
  return m_selection.Find(const_cast<CVwParts*>(part)) != nullptr ? 1 : 0;
}

// Answers 1 when the selection changed. A part already selected is taken out with toggle and left
// alone without it; a newly selected one goes to the head.
int CVwPartsContainer::Select(CVwParts* part, int toggle) {
  const POSITION pos = m_selection.Find(part);
  if (pos != nullptr) {
    if (!toggle) return 0;
    m_selection.RemoveAt(pos);
    return 1;
  }
  m_selection.AddHead(part);
  return 1;
}

// Null stands for the whole selection. The answer is 1 only if something was deselected.
int CVwPartsContainer::Deselect(CVwParts* part) {
  if (part == nullptr) {
    if (m_selection.IsEmpty()) return 0;
    m_selection.RemoveAll();
    return 1;
  }
  const POSITION pos = m_selection.Find(part);
  if (pos == nullptr) return 0;
  m_selection.RemoveAt(pos);
  return 1;
}

// Replaces the selection by the parts in the rectangle and returns a list that starts with the
// former selection and goes on with the newly selected parts. The list does not own them.
std::unique_ptr<CPtrList> CVwPartsContainer::SelectInRect(DRECT rect, int wholly, CVwEventDefine* sink) {
  auto changed = std::make_unique<CPtrList>(10);
  if (!m_selection.IsEmpty()) {
    changed->AddTail(&m_selection);
    m_selection.RemoveAll();
  }
  for (POSITION pos = m_parts.GetHeadPosition(); pos != nullptr;) {
    CVwParts* part = AsPart(m_parts.GetNext(pos));
    // The selection is empty when the walk starts, so Deselect answers 0 and only parts inside the
    // rectangle are added.
    const int answer = part->IsInsideRect(rect, sink, wholly) ? Select(part, 0) : Deselect(part);
    if (answer == 1) changed->AddTail(part);
  }
  // Parts that stay out of a rubber band are dropped only from a multiple selection; one caught
  // alone remains selected.
  if (m_selection.GetCount() > 1) {
    for (POSITION pos = m_selection.GetTailPosition(); pos != nullptr;) {
      // GetPrev moves pos on first, so removing the saved position doesn't disturb the walk.
      const POSITION current = pos;
      CVwParts* part = AsPart(m_selection.GetPrev(pos));
      if (!part->ExcludeFromRubberBand()) continue;
      m_selection.RemoveAt(current);
      if (const POSITION entry = changed->Find(part); entry != nullptr) changed->RemoveAt(entry);
    }
  }
  return changed;
}

DRECT* CVwPartsContainer::GetSelectionBounds(DRECT* out) {
  *out = {0, 0, 0, 0};
  bool first = true;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    DPOINT frame[4];
    AsPart(m_selection.GetNext(pos))->GetFrame(frame, 0);
    DRECT box{};
    BoundingDRect(&box, frame, 4);
    // The first box is taken as it is. Joined with the zero rectangle, a part from 10 to 20 would
    // give bounds from 0 to 20. An empty selection answers the zero rectangle.
    if (first) {
      *out = box;
      first = false;
      continue;
    }
    const DPOINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    // The union needs its input apart from its output, hence the copy.
    const DRECT previous = *out;
    UnionDRect(out, &previous, corners);
  }
  return out;
}

int CVwPartsContainer::SetSelectionAttribute(int continueOnFailure, int id, INT_PTR value, int extra,
                                             CVwEventDefine* sink, CDC* dc) {
  // Parts that measure through a device context (the text parts) take the
  // attribute with the context of the view: the one given, else the view's
  // own client context for the length of the call.
  std::unique_ptr<CVwClientDC> viewDC;
  if (dc == nullptr && sink != nullptr && sink->GetView() != nullptr) {
    viewDC = std::make_unique<CVwClientDC>(sink->GetView(), false);
    dc = viewDC->Get();
  }
  int result = 0;
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    CVwParts* part = AsPart(m_selection.GetNext(pos));
    // Invalidated before the change for the area it covers now, and again afterwards for the area
    // it covers then.
    part->Invalidate(sink, 1);
    // The interface is not a base of CVwParts, so only a run-time cast can find it.
    auto* measured = dynamic_cast<CVwContextAttributes*>(part);
    const int answer =
        measured != nullptr ? measured->SetAttributeDC(dc, id, value, extra) : part->SetAttribute(id, value, extra);
    // The answers are combined bit by bit. When a refusal stops the loop, parts already handled
    // keep the new value and their answers.
    result |= answer;
    if (answer != 0) {
      part->Invalidate(sink, 1);
    } else if (!continueOnFailure) {
      break;
    }
  }
  return result;
}

void CVwPartsContainer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WritePartList(ar, m_parts);
    ar << static_cast<DWORD>(m_pBackground ? 1 : 0);
    if (m_pBackground) m_pBackground->Serialize(ar);
    const DWORD blur[4] = {m_blur.target, m_blur.position, m_blur.opacity, m_blur.strength};
    WriteFourDwords(ar, blur);
    return;
  }

  // Everything is read before anything changes, so that a record that fails
  // part way leaves the container as it was.
  PendingParts read;
  read.ReadList(ar);
  DWORD hasBackground = 0;
  ar >> hasBackground;
  std::unique_ptr<CRODurevBackGround> background;
  if (hasBackground != 0) {
    background = std::make_unique<CRODurevBackGround>();
    background->Serialize(ar);
  }
  // Documents up to version 1024 hold no blur record; nothing may be read for them, and the
  // container keeps its present settings.
  FACE_BLUR blur = m_blur;
  if (CLbxApp::GetCurrent()->m_nDocVersion > CLbxApp::kVersion1024) {
    DWORD values[4] = {};
    ReadFourDwords(ar, values);
    blur = {values[0], values[1], values[2], values[3]};
  } else if (background && CLbxApp::GetCurrent()->m_bOlderProduct) {
    ConvertOlderBackground(background);
  }

  for (CVwParts* part : read.Release()) {
    // Appending keeps the file's front-to-back order, which AddPart would reverse. The parts get
    // their container later, in FixUpLoadedParts.
    m_parts.AddTail(part);
    m_members.insert(part);
  }
  SetBackground(background.release());
  m_blur = blur;
  m_pOwner = CLbxDoc::FromArchive(ar);
  FixUpLoadedParts();
}

// Takes the owner by reference because it may remove the background altogether.
void CVwPartsContainer::ConvertOlderBackground(std::unique_ptr<CRODurevBackGround>& background) {
  BG_PAINT& fill = background->m_fill.paint;
  if (fill.kind == 1) {
    // A fill of kind 1 survives only for the sake of its frame: with a frame of kind 0 it turns
    // into plain white, otherwise the whole background goes.
    if (background->m_bAddFrame && background->m_frame.paint.kind == 0) {
      fill.kind = 0;
      fill.color = 0xFFFFFF;
      fill.backColor = 0;
    } else {
      background.reset();
      return;
    }
  } else if (fill.kind == 2) {
    double centre[2] = {fill.centreX, fill.centreY};
    ConvertLegacyGradation(static_cast<int>(fill.gradKind), &fill.angle, centre, &fill.stopCount, fill.stopPos,
                           fill.stopColor);
    fill.centreX = centre[0];
    fill.centreY = centre[1];
  }
  // A frame of another kind than 0 is switched off and reset to width 1; for kind 3 its image
  // reference is released first.
  if (background->m_bAddFrame && background->m_frame.paint.kind != 0) {
    if (background->m_frame.paint.kind == 3) ReleaseShared(background->m_pFrameImage);
    background->m_bAddFrame = 0;
    background->m_frame.width = 1;
    background->m_frame.paint.kind = 0;
  }
}

void CVwPartsContainer::FixUpLoadedParts() {
  const CLbxApp* app = CLbxApp::GetCurrent();
  // The document's own version is used when the archive named a document, else the program's
  // current one.
  const PART_LOAD_CONTEXT context{app->m_bOlderProduct, app->m_bSkipInnerCheck,
                                  m_pOwner != nullptr ? m_pOwner->version : app->m_nDocVersion};
  const auto& conversions = CVwPartLoadConversion::Registered();
  for (POSITION pos = m_parts.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos past the part at once, so the element at this position can be removed or
    // exchanged without breaking the walk.
    const POSITION at = pos;
    CVwParts* part = AsPart(m_parts.GetNext(pos));
    if (part->ShouldDiscard()) {
      RemoveListed(at, part, 1);
      continue;
    }
    if (context.olderProduct) {
      part->SetStateWord(0);
      if (part->IsKindOf(RUNTIME_CLASS(CVwFigParts))) ConvertOlderFigureFill(static_cast<CVwFigParts*>(part));
      for (const CVwPartLoadConversion* conversion : conversions) conversion->ConvertOlderProduct(part);
    }
    // The first conversion that offers a replacement wins. The old part is deleted, so the loop
    // ends and the others are not asked.
    for (const CVwPartLoadConversion* conversion : conversions) {
      CVwParts* replacement = conversion->Replace(part, context);
      if (replacement == nullptr) continue;
      m_parts.SetAt(at, replacement);
      Forget(part);
      m_members.insert(replacement);
      delete part;
      part = replacement;
      break;
    }
    // Comes last so that a replacement gets its container too.
    part->SetContainer(this);
  }
}

// The children take the group's place in the order instead of going to the front. Each is inserted
// directly before the group, starting from the tail, so children A, B, C end up as C, B, A.
int CVwPartsContainer::Ungroup(CVwGroupParts* group) {
  const POSITION groupPos = FindPart(group);
  if (groupPos == nullptr) return 0;
  CObList children;
  // The children leave the group before it is deleted below, and the container owns them from then
  // on.
  group->TakeChildren(&children);
  for (POSITION pos = children.GetTailPosition(); pos != nullptr;) {
    CVwParts* child = AsPart(children.GetPrev(pos));
    child->SetContainer(this);
    m_parts.InsertBefore(groupPos, child);
    m_members.insert(child);
  }
  RemovePart(group, 1);
  return 1;
}
