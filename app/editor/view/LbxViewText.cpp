// Text styles and attributes of the selection: bold, italic, underline and
// shadow, alignment and direction, face, size and colour. Without a text
// that takes them, the switches change the document's defaults for new
// text.

#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/frame/MainFrm.h"
#include "app/res/resource.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/arttext/VwArtTextParts.h"
#include "platform/framework/collections/StringList.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Copies the selection into a vector; a null container gives an empty one, so callers loop over
// m_pCurrent without testing it.
std::vector<CVwParts*> Selected(const CVwPartsContainer* face) {
  std::vector<CVwParts*> parts;
  if (face == nullptr) return parts;
  const CPtrList& selection = face->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    parts.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
  }
  return parts;
}

// Null while the view has no window or when its parent frame is of another class, so callers test
// the result before they touch the sub bar.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

// Which of the four switches a command toggles (bit of the mask record).
int SwitchIndex(UINT id) { return static_cast<int>(id - ID_BOLD); }

// The selected disc-label texts' common value of an int attribute, or -1
// when they differ or there is none.
int CommonTextValue(const CVwPartsContainer* face, int id, int index) {
  int common = -1;
  bool any = false;
  for (CVwParts* part : Selected(face)) {
    auto* text = dynamic_cast<CRodurevTextParts*>(part);
    // Art texts take part for the decoration switches only; for another attribute such as
    // alignment just the disc-label texts are compared.
    if (text == nullptr && (id != TextAttributeId::kDecoration || dynamic_cast<CVwArtTextParts*>(part) == nullptr)) {
      continue;
    }
    int values[4] = {0, 0, 0, 0};
    // A part that does not report the attribute is passed over and does not make the result mixed.
    if (!part->GetAttribute(id, values, 0)) continue;
    // Decoration is compared as on or off: two texts holding 1 and 4 in the same slot both count
    // as 1 and agree. Other attributes are compared by the number in values[0], and index plays no
    // part.
    const int value = values[index] != 0 ? 1 : 0;
    const int raw = id == TextAttributeId::kDecoration ? value : values[0];
    if (!any) {
      common = raw;
      any = true;
    } else if (common != raw) {
      return -1;
    }
  }
  return common;
}

// Locked texts count here, while SelectionAcceptsTextStyle passes over them.
bool HasDiscText(const CVwPartsContainer* face) {
  for (CVwParts* part : Selected(face)) {
    if (dynamic_cast<CRodurevTextParts*>(part) != nullptr) return true;
  }
  return false;
}

}  // namespace

// Tells whether an unlocked selected text takes a style. One distorted or arc text refuses the
// whole selection when the matching flag is set, so a disc text that fits only notes TRUE and the
// loop goes on to look at the rest. An art text settles the answer at once; the callers here that
// admit art texts set neither refusing flag. An empty selection gives FALSE.
BOOL CLbxView::SelectionAcceptsTextStyle(BOOL disc, BOOL art, BOOL notDistorted, BOOL notArc) {
  BOOL answer = FALSE;
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked()) continue;
    if (auto* text = dynamic_cast<CRodurevTextParts*>(part); disc && text != nullptr) {
      if (notDistorted && text->Layout().mode == TEXTLAYOUT::kEnvelope) return FALSE;
      if (notArc && text->Layout().mode == TEXTLAYOUT::kArc) return FALSE;
      answer = TRUE;
    } else if (art && dynamic_cast<CVwArtTextParts*>(part) != nullptr) {
      return TRUE;
    }
  }
  return answer;
}

// A disc text is invalidated before and after the change, so that both its old and its new area
// are repainted, and the document is marked modified only if the part reports a change. Other
// parts just receive the value.
void CLbxView::SetPartAttribute(CVwParts* part, int id, INT_PTR value, int extra) {
  if (dynamic_cast<CRodurevTextParts*>(part) == nullptr) {
    part->SetAttribute(id, value, extra);
    return;
  }
  part->Invalidate(&m_event, 1);
  if (part->SetAttribute(id, value, extra)) SetDocumentModified();
  part->Invalidate(&m_event, 1);
}

void CLbxView::ApplyFontName(LPCSTR name) {
  if (m_pCurrent == nullptr) return;
  // The undo state is saved before the attribute changes, so that it holds the old face.
  m_event.SaveUndoState();
  m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kFace, reinterpret_cast<INT_PTR>(name), 0, &m_event, nullptr);
  ShowSelectionText();
}

void CLbxView::ApplyFontSize(double points) {
  if (m_pCurrent == nullptr) return;
  m_event.SaveUndoState();
  // The size travels in tenths of a point: 10.5 points become 105, and digits beyond the tenth are
  // cut off.
  m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kSize, static_cast<INT_PTR>(points * 10), 0, &m_event, nullptr);
  ShowSelectionText();
}

void CLbxView::ApplyTextColour(COLORREF colour) {
  if (m_pCurrent == nullptr) return;
  m_event.SaveUndoState();
  m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kColor, static_cast<INT_PTR>(colour), 0, &m_event, nullptr);
}

// The result is -1 cast to COLORREF both when the colours differ and when no unlocked art text is
// selected.
COLORREF CLbxView::GetCommonArtTextColour() {
  COLORREF common = static_cast<COLORREF>(-1);
  bool any = false;
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked() || dynamic_cast<CVwArtTextParts*>(part) == nullptr) continue;
    COLORREF colour = 0;
    part->GetAttribute(TextAttributeId::kColor, &colour, 0);
    if (any && colour != common) return static_cast<COLORREF>(-1);
    common = colour;
    any = true;
  }
  return common;
}

CString CLbxView::GetCommonFontSizeText() {
  CString text;
  bool any = false;
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked() || dynamic_cast<CVwArtTextParts*>(part) == nullptr) continue;
    double size = 0;
    part->GetAttribute(TextAttributeId::kSize, &size, 0);
    // The part gives its size in tenths: 105 reads "10.5", while 120 has no odd tenth and reads
    // "12".
    const int tenths = static_cast<int>(size);
    CString one;
    if (tenths % 10 != 0) {
      one.Format("%.1f", tenths / 10.0);
    } else {
      one.Format("%d", tenths / 10);
    }
    // An empty text stands for differing sizes as well as for no unlocked art text.
    if (any && one != text) return CString();
    text = one;
    any = true;
  }
  return text;
}

CString CLbxView::GetCommonFontName() {
  CString name;
  bool any = false;
  for (CVwParts* part : Selected(m_pCurrent)) {
    if (part->IsLocked() || dynamic_cast<CVwArtTextParts*>(part) == nullptr) continue;
    CStringList faces;
    part->GetAttribute(TextAttributeId::kFace, &faces, 0);
    // Only the first face of a part's list is compared; a part without faces counts as an empty
    // name and so disagrees with a named one.
    const CString face = faces.IsEmpty() ? CString() : faces.GetHead();
    if (any && face != name) return CString();
    name = face;
    any = true;
  }
  return name;
}

void CLbxView::OnTextStyle(UINT id) {
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // The index picks the member in state, the slot in values and the mask bit alike, so the command
  // ids have to follow one another as bold, italic, underline, shadow. For underline it is 2,
  // which gives the mask 4.
  const int index = SwitchIndex(id);
  const bool accepts = id == ID_SHADOW      ? SelectionAcceptsTextStyle(TRUE, FALSE, FALSE, FALSE)
                       : id == ID_UNDERLINE ? SelectionAcceptsTextStyle(TRUE, FALSE, TRUE, TRUE)
                                            : SelectionAcceptsTextStyle(TRUE, TRUE, FALSE, FALSE);
  int* state[4] = {&m_bBold, &m_bItalic, &m_bUnderline, &m_bShadow};
  if (!accepts) {
    TEXTSTYLE& style = doc->defaults.style;
    // Shadow has its own flag and offsets in the defaults, not a style bit. It must be handled
    // first, because its index 3 lies beyond the three entries of bits.
    if (id == ID_SHADOW) {
      style.shadowOn = style.shadowOn ? 0 : 1;
      style.shadowX = style.shadowY = static_cast<SHORT>(style.shadowOn ? 7 : 0);
    } else {
      const WORD bits[3] = {TEXTSTYLE::kBold, TEXTSTYLE::kItalic, TEXTSTYLE::kUnderline};
      style.styleBits ^= bits[index];
    }
    return;
  }
  m_event.SaveUndoState();
  // The new state is the opposite of the remembered one, which OnUpdateTextStyle keeps in step
  // with the selection. It goes to all the selected texts, so a mixed selection becomes uniform.
  const int next = *state[index] ? 0 : 1;
  int values[4] = {0, 0, 0, 0};
  values[index] = next;
  // m_pCurrent needs no null test: accepts can only be true when a selected text was found in it.
  if (m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(values),
                                        1 << index, &m_event, nullptr)) {
    SetDocumentModified();
  }
  *state[index] = next;
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndSubBar.m_hWnd != nullptr) {
    frame->m_wndSubBar.SetButtonLatched(id, next);
  }
}

void CLbxView::OnUpdateTextStyle(CCmdUI* cmdUI) {
  const UINT id = cmdUI->m_nID;
  const int index = SwitchIndex(id);
  int* state[4] = {&m_bBold, &m_bItalic, &m_bUnderline, &m_bShadow};
  const bool accepts = id == ID_SHADOW      ? SelectionAcceptsTextStyle(TRUE, FALSE, FALSE, FALSE)
                       : id == ID_UNDERLINE ? SelectionAcceptsTextStyle(TRUE, FALSE, TRUE, TRUE)
                                            : SelectionAcceptsTextStyle(TRUE, TRUE, FALSE, FALSE);
  int value = *state[index];
  if (accepts) {
    const int common = CommonTextValue(m_pCurrent, TextAttributeId::kDecoration, index);
    // A shared value is also stored in the member, so that the next OnTextStyle toggles from what
    // the texts show. With -1, a mixed selection, the last remembered state stays and is shown.
    if (common >= 0) value = *state[index] = common;
  } else if (CLbxDoc* doc = GetDocument()) {
    const TEXTSTYLE& style = doc->defaults.style;
    const WORD bits[3] = {TEXTSTYLE::kBold, TEXTSTYLE::kItalic, TEXTSTYLE::kUnderline};
    value = id == ID_SHADOW ? (style.shadowOn != 0) : ((style.styleBits & bits[index]) != 0);
  }
  bool enabled = !SelectionHasLocked();
  // Underline is refused for distorted and arc disc texts. Without a disc text the switch works on
  // the defaults, so only a locked part disables it.
  if (id == ID_UNDERLINE && HasDiscText(m_pCurrent)) enabled = enabled && SelectionAcceptsTextStyle(TRUE, FALSE, TRUE, TRUE);
  cmdUI->Enable(enabled);
  cmdUI->SetCheck(value ? 1 : 0);
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndSubBar.m_hWnd != nullptr) {
    frame->m_wndSubBar.SetButtonLatched(id, value);
  }
}

void CLbxView::OnTextAlign(UINT id) {
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // The distance from ID_ALIGN_LEFT is itself the stored alignment, left being 0, so the ids must
  // stay consecutive; the loop over the buttons below relies on that too.
  const int alignment = static_cast<int>(id - ID_ALIGN_LEFT);
  if (!HasDiscText(m_pCurrent)) {
    doc->defaults.format.alignment = alignment;
    return;
  }
  m_event.SaveUndoState();
  if (m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kAlignment, alignment, 0, &m_event, nullptr)) {
    SetDocumentModified();
  }
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndSubBar.m_hWnd != nullptr) {
    // The buttons exclude one another, so the whole row is set: the chosen one is latched and the
    // others are released.
    for (UINT button = ID_ALIGN_LEFT; button <= ID_ALIGN_JUSTIFY; ++button) {
      frame->m_wndSubBar.SetButtonLatched(button, button == id);
    }
  }
}

void CLbxView::OnUpdateTextAlign(CCmdUI* cmdUI) {
  cmdUI->Enable(!SelectionHasLocked());
  const int own = static_cast<int>(cmdUI->m_nID - ID_ALIGN_LEFT);
  int value = -1;
  if (HasDiscText(m_pCurrent)) {
    value = CommonTextValue(m_pCurrent, TextAttributeId::kAlignment, 0);
    // With differing alignments the command is left with only its enabling done; neither the check
    // nor the latch is touched.
    if (value < 0) return;
  } else if (CLbxDoc* doc = GetDocument()) {
    value = doc->defaults.format.alignment;
  }
  cmdUI->SetCheck(value == own ? 1 : 0);
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_wndSubBar.m_hWnd != nullptr) {
    frame->m_wndSubBar.SetButtonLatched(cmdUI->m_nID, value == own);
  }
}

void CLbxView::OnTextDirection(UINT id) {
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const bool vertical = id == ID_VERTICAL_TEXT;
  if (!HasDiscText(m_pCurrent)) {
    // The defaults keep the opposite sense of the part attribute: vertical text is horizontal 0
    // here but kVertical 1 on a selected text.
    doc->defaults.format.horizontal = vertical ? 0 : 1;
    return;
  }
  m_event.SaveUndoState();
  if (m_pCurrent->SetSelectionAttribute(1, TextAttributeId::kVertical, vertical ? 1 : 0, 0, &m_event, nullptr)) {
    SetDocumentModified();
  }
}

// The check is read from where OnTextDirection would write: the disc texts if the selection has
// one, otherwise the defaults for new text.
void CLbxView::OnUpdateTextDirection(CCmdUI* cmdUI) {
  cmdUI->Enable(!SelectionHasLocked());
  const bool vertical = cmdUI->m_nID == ID_VERTICAL_TEXT;
  bool on = false;
  if (HasDiscText(m_pCurrent)) {
    const int common = CommonTextValue(m_pCurrent, TextAttributeId::kVertical, 0);
    on = vertical ? common != 0 : common == 0;
  } else if (CLbxDoc* doc = GetDocument()) {
    on = vertical ? doc->defaults.format.horizontal == 0 : doc->defaults.format.horizontal == 1;
  }
  cmdUI->SetCheck(on ? 1 : 0);
}
