// Arranging the selection: its place in the part order, centring it on
// the label and spreading it evenly.

#include <algorithm>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/editor/view/LbxView.h"
#include "app/res/resource.h"
#include "platform/ui/frames/CmdUI.h"

namespace {

// The selected parts in list order, front first.
std::vector<CVwParts*> SelectedInOrder(const CVwPartsContainer* face) {
  // The result is a copy, so OnOrder can reorder the face's part list while it goes through the
  // selected parts.
  std::vector<CVwParts*> parts;
  const CObList& list = face->GetParts();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(list.GetNext(pos));
    if (face->IsSelected(part)) parts.push_back(part);
  }
  return parts;
}

// The upright box around the four corners of the part's frame, so that a part whose frame is at an
// angle is placed by its full extent.
DRECT FrameBox(CVwParts* part) {
  DPOINT frame[4];
  part->GetFrame(frame, 0);
  DRECT box{};
  BoundingDRect(&box, frame, 4);
  return box;
}

}  // namespace

void CLbxView::OnOrder(UINT id) {
  if (m_pCurrent == nullptr) return;
  m_event.SaveUndoState();
  std::vector<CVwParts*> parts = SelectedInOrder(m_pCurrent);
  CVwPartsContainer::PartOrder order = CVwPartsContainer::kToFront;
  bool backToFront = true;
  switch (id) {
    case ID_BRING_TO_FRONT:
      order = CVwPartsContainer::kToFront;
      break;
    case ID_BRING_FORWARD:
      order = CVwPartsContainer::kForward;
      backToFront = false;
      break;
    case ID_SEND_BACKWARD:
      order = CVwPartsContainer::kBackward;
      break;
    default:
      order = CVwPartsContainer::kToBack;
      backToFront = false;
      break;
  }
  // The moves run one part at a time, so their sequence decides whether the selected parts keep
  // their order among themselves. To the front, the foremost must move last to end on top; to the
  // back, the rearmost must. For single steps the part leading the way goes first: with A, B, C
  // from the front and B and C selected, forward gives B, A, C and then B, C, A, while starting
  // with C would only swap B and C twice.
  if (backToFront) std::reverse(parts.begin(), parts.end());
  for (CVwParts* part : parts) {
    m_pCurrent->MovePart(part, order);
    part->Invalidate(&m_event, 1);
  }
  SetDocumentModified();
}

void CLbxView::OnUpdateOrder(CCmdUI* cmdUI) {
  // The count check comes first because it is FALSE without a face, which keeps m_pCurrent from
  // being used when null.
  cmdUI->Enable(CheckSelectionCount(-1) && m_pCurrent->GetParts().GetCount() > 1 && !SelectionHasLocked());
}

void CLbxView::AlignSelectionToLabel(BOOL horizontal) {
  CLbxDoc* doc = GetDocument();
  if (m_pCurrent == nullptr || doc == nullptr) return;
  m_event.SaveUndoState();
  const DRECT label = doc->GetViewLabelRect(this);
  const DPOINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
  BOOL moved = FALSE;
  for (CVwParts* part : SelectedInOrder(m_pCurrent)) {
    if (part->IsLocked()) continue;
    const DRECT box = FrameBox(part);
    // Each part is centred by itself, so the selected parts lose their spacing along this axis.
    // With a label from 0 to 1000 and a box from 100 to 300, dx is 500 - 200 = 300.
    const double dx = horizontal ? centre.x - (box.left + box.right) / 2 : 0;
    const double dy = horizontal ? 0 : centre.y - (box.top + box.bottom) / 2;
    // Invalidated at the old place and, after the move, at the new one.
    part->Invalidate(&m_event, 1);
    part->Move(dx, dy);
    part->Invalidate(&m_event, 1);
    moved = TRUE;
  }
  if (moved) SetDocumentModified();
  ShowSelectionText();
}

void CLbxView::DistributeSelection(BOOL horizontal) {
  if (m_pCurrent == nullptr) return;
  m_event.SaveUndoState();
  struct Entry {
    CVwParts* part;
    DRECT box;
  };
  // These two pick the axis, so the rest of the method is the same for both directions.
  const auto low = [&](const DRECT& r) { return horizontal ? r.left : r.top; };
  const auto high = [&](const DRECT& r) { return horizontal ? r.right : r.bottom; };
  std::vector<Entry> sorted;
  DRECT all{};
  double total = 0;
  bool first = true;
  const CPtrList& selection = m_pCurrent->GetSelection();
  for (POSITION pos = selection.GetTailPosition(); pos != nullptr;) {
    auto* part = static_cast<CVwParts*>(selection.GetPrev(pos));
    const DRECT box = FrameBox(part);
    if (first) {
      all = box;
      first = false;
    } else {
      all = {std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
             std::max(all.bottom, box.bottom)};
    }
    total += high(box) - low(box);
    const double centre = (low(box) + high(box)) / 2;
    // Insertion by box centre; a part whose centre equals an earlier one's goes after it.
    auto at = std::find_if(sorted.begin(), sorted.end(),
                           [&](const Entry& e) { return (low(e.box) + high(e.box)) / 2 > centre; });
    sorted.insert(at, Entry{part, box});
  }
  const int gaps = static_cast<int>(sorted.size()) - 1;
  // At least two parts are needed, which also keeps the division by gaps below from being by zero.
  if (gaps <= 0) return;
  // Negative when the boxes together are longer than their span; the parts then overlap by equal
  // amounts.
  const double free = (high(all) - low(all)) - total;
  double before = 0;
  for (int k = 0; k < static_cast<int>(sorted.size()); ++k) {
    const Entry& e = sorted[static_cast<size_t>(k)];
    // Boxes 100, 200 and 100 long in a span from 0 to 700 leave 300 free, 150 per gap, so they
    // start at 0, 250 and 600 and the last still ends at 700.
    const double target = low(all) + before + k * free / gaps;
    const double shift = target - low(e.box);
    e.part->Invalidate(&m_event, 1);
    e.part->Move(horizontal ? shift : 0, horizontal ? 0 : shift);
    e.part->Invalidate(&m_event, 1);
    before += high(e.box) - low(e.box);
  }
  SetDocumentModified();
}

// Any id other than ID_ALIGN_HORIZONTAL centres vertically.
void CLbxView::OnAlign(UINT id) { AlignSelectionToLabel(id == ID_ALIGN_HORIZONTAL); }

void CLbxView::OnUpdateAlign(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(0) && !SelectionHasLocked() && !SelectionHasExcluded());
}

void CLbxView::OnDistribute(UINT id) { DistributeSelection(id == ID_DISTRIBUTE_HORIZONTAL); }

void CLbxView::OnUpdateDistribute(CCmdUI* cmdUI) {
  cmdUI->Enable(CheckSelectionCount(2) && !SelectionHasLocked() && !SelectionHasExcluded());
}
