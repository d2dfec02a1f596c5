// Changing and reading the attributes of a text box. A change applies to
// the whole text: a list of change codes is applied to every character's
// style, the resulting styles are found in or added to the style table
// (which keeps no unused and no repeated style), and the text is laid out
// again when the metrics changed. Also the in-place editing protocol, in
// which the text box takes part only with an editor window attached.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/container/FontSubstitution.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/textbox/VwTextParts.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"
#include "platform/ui/window/Styles.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Change codes of the style fields.
enum ChangeCode : DWORD {
  kFace = 1, kSize = 2, kShapeMode = 3, kWidthPercent = 4, kHeightPercent = 5, kWidthSize = 6, kBold = 7,
  kItalic = 8, kUnderline = 9, kSlantMode = 10, kSlantAngle = 11,
  kFillKind = 21, kHatch = 22, kFillColor = 23, kHatchBackColor = 24, kFillExtra = 25, kOutlineOn = 26,
  kOutlineExtra = 27, kOutlineWidth = 28, kOutlineColor = 29,
  kShadowOn = 41, kShadowX = 42, kShadowY = 43, kShadowFillKind = 44, kShadowHatch = 45, kShadowFillColor = 46,
  kShadowHatchBackColor = 47, kShadowExtra = 48,
};

// The style flags of attribute id 3 in the order of its four values, and
// their change codes.
constexpr WORD kFlagBits[3] = {TEXTBOXSTYLE::kBold, TEXTBOXSTYLE::kItalic, TEXTBOXSTYLE::kUnderline};
// The fourth value has no bit in the flags word. It stands for the separate shadowOn field, which
// is why there are four codes but only three bits.
constexpr DWORD kFlagCodes[4] = {kBold, kItalic, kUnderline, kShadowOn};

// A face name as the field holds it: at most 31 bytes and the terminator.
std::string FieldFace(LPCSTR name) {
  // Stopping one byte short of the field leaves room for the terminator that SetFace writes. A
  // longer name is cut here.
  return std::string(name, strnlen(name, TEXTBOXSTYLE::kFaceBytes - 1));
}

std::string FaceOf(const TEXTBOXSTYLE& style) {
  // The length is bounded by the field, so reading stops at its end even when no terminator is
  // found.
  return std::string(style.face, strnlen(style.face, TEXTBOXSTYLE::kFaceBytes));
}

// Writes the name and its terminator; the bytes after it keep what the
// style was copied from.
void SetFace(TEXTBOXSTYLE* style, const std::string& name) {
  // There is no length check here: the name must already fit the field with its terminator, so
  // callers pass it through FieldFace first.
  std::memcpy(style->face, name.c_str(), name.size() + 1);
}

// The four values of attribute id 3 for a style, each 0 or 1.
void StyleFlags(const TEXTBOXSTYLE& style, LONG out[4]) {
  for (int i = 0; i < 3; ++i) out[i] = (style.flags & kFlagBits[i]) ? 1 : 0;
  out[3] = style.shadowOn ? 1 : 0;
}

// Compares one field of two styles for the readers of ids 2, 3 and 4:
// writes style a's value into out (id 3: each flag stays a's while b agrees
// and becomes 1 where it does not); answers whether a and b agree.
bool CompareStyleField(int id, void* out, const TEXTBOXSTYLE& a, const TEXTBOXSTYLE& b) {
  switch (id) {
    case CVwTextParts::kAttrSize:
      *static_cast<DWORD*>(out) = a.size;
      return a.size == b.size;
    case CVwTextParts::kAttrColor:
      *static_cast<COLORREF*>(out) = a.fillColor;
      return a.fillColor == b.fillColor;
    // The flags are merged, not copied, so values must already hold a's flags. A flag that is 0 in
    // a and 1 in b becomes 1, and one that is 1 in a stays 1. Called with the same a for each
    // character, this ends with 1 for every flag that at least one character has.
    default: {
      LONG* values = static_cast<LONG*>(out);
      LONG fa[4];
      LONG fb[4];
      StyleFlags(a, fa);
      StyleFlags(b, fb);
      bool same = true;
      for (int i = 0; i < 4; ++i) {
        if (fa[i] != fb[i]) {
          values[i] = 1;
          same = false;
        }
      }
      return same;
    }
  }
}

}  // namespace

// Applies the entries in order, so a later entry for the same field wins. The result is 1 when at
// least one entry altered a field, even if a later entry put the old value back. metrics is only
// ever raised to 1 and never cleared, so the caller must start it at 0 and can collect over many
// calls.
int CVwTextParts::ApplyChangesToStyle(const TEXTBOX_CHANGE* list, int count, TEXTBOXSTYLE* style, int* metrics) {
  bool changed = false;
  // The value is converted to the field's type before the comparison, so what counts as a change
  // is a difference in the stored form.
  const auto set = [&](auto& field, auto value, bool altersMetrics) {
    using Field = std::remove_reference_t<decltype(field)>;
    const auto v = static_cast<Field>(value);
    if (field == v) return;
    field = v;
    changed = true;
    if (altersMetrics && metrics != nullptr) *metrics = 1;
  };
  // Builds the whole flags word and passes it to set, so switching on a bit that is already on
  // counts as no change.
  const auto flag = [&](WORD bit, LONG on, bool altersMetrics) {
    set(style->flags, on ? (style->flags | bit) : (style->flags & ~bit), altersMetrics);
  };
  for (int i = 0; i < count; ++i) {
    const void* p = list[i].value;
    // An entry without a value is skipped and the rest of the list still applies.
    if (p == nullptr) continue;
    // Each code reads its value in its own width.
    const auto n32 = [&] { return *static_cast<const LONG*>(p); };
    // The value is read only when a case calls this, so for the other codes p may point to
    // something other than a double.
    const auto d = [&] { return RoundHalfAway(*static_cast<const double*>(p)); };
    switch (list[i].code) {
      case kFace: {
        const std::string name = FieldFace(static_cast<LPCSTR>(p));
        // Both sides are compared as field-length strings, so leftover bytes after the terminator
        // make no difference, and giving the same overlong name twice is no change the second
        // time.
        if (name != FaceOf(*style)) {
          SetFace(style, name);
          changed = true;
          if (metrics != nullptr) *metrics = 1;
        }
        break;
      }
      // The size is read as a WORD, not as a LONG like most other numbers here, so the caller has
      // to point at a WORD.
      case kSize: set(style->size, *static_cast<const WORD*>(p), true); break;
      case kShapeMode: set(style->shapeMode, n32(), true); break;
      case kWidthPercent: set(style->widthPercent, d(), true); break;
      case kHeightPercent: set(style->heightPercent, d(), true); break;
      case kWidthSize: set(style->widthSize, d(), true); break;
      // Bold counts as a metrics change and leads to a new layout, while italic and underline do
      // not.
      case kBold: flag(TEXTBOXSTYLE::kBold, n32(), true); break;
      case kItalic: flag(TEXTBOXSTYLE::kItalic, n32(), false); break;
      case kUnderline: flag(TEXTBOXSTYLE::kUnderline, n32(), false); break;
      case kSlantMode: set(style->slantMode, n32(), false); break;
      case kSlantAngle: set(style->slantAngle, *static_cast<const double*>(p), false); break;
      case kFillKind: set(style->fillKind, n32(), false); break;
      case kHatch: set(style->hatch, n32(), false); break;
      case kFillColor: set(style->fillColor, n32(), false); break;
      case kHatchBackColor: set(style->hatchBackColor, n32(), false); break;
      case kFillExtra: set(style->fillExtra, n32(), false); break;
      // Any non-zero value is stored as 1, so a 5 given over a stored 1 is no change.
      case kOutlineOn: set(style->outlineOn, n32() != 0 ? 1 : 0, false); break;
      case kOutlineExtra: set(style->outlineExtra, n32(), false); break;
      case kOutlineWidth: set(style->outlineWidth, d(), false); break;
      case kOutlineColor: set(style->outlineColor, n32(), false); break;
      case kShadowOn: set(style->shadowOn, n32() != 0 ? 1 : 0, false); break;
      case kShadowX: set(style->shadowX, d(), false); break;
      case kShadowY: set(style->shadowY, d(), false); break;
      case kShadowFillKind: set(style->shadowFillKind, n32(), false); break;
      case kShadowHatch: set(style->shadowHatch, n32(), false); break;
      case kShadowFillColor: set(style->shadowFillColor, n32(), false); break;
      case kShadowHatchBackColor: set(style->shadowHatchBackColor, n32(), false); break;
      case kShadowExtra: set(style->shadowExtra, n32(), false); break;
      default: break;
    }
  }
  return changed ? 1 : 0;
}

// Drops the styles no character uses and closes the gaps, keeping the order of the rest. With
// three styles and character indices 0, 2, 2, style 2 moves to place 1, the indices become 0, 1, 1
// and styleCount becomes 2. An empty text ends with no styles at all. Style indices obtained
// before the call may be out of date after it.
void CVwTextParts::CompactStyles() {
  if (!m_pWork) return;
  TEXTBOX_CONTENT& w = *m_pWork;
  bool used[TEXTBOX_CONTENT::kMaxStyles] = {};
  for (int i = 0; i < w.count; ++i) used[w.styleIndex[i]] = true;
  BYTE moved[TEXTBOX_CONTENT::kMaxStyles] = {};
  int kept = 0;
  for (int s = 0; s < w.styleCount; ++s) {
    if (!used[s]) continue;
    moved[s] = static_cast<BYTE>(kept);
    // kept never exceeds s, so this writes only to places already read and no style still to be
    // visited is lost.
    if (kept != s) w.styles[kept] = w.styles[s];
    ++kept;
  }
  for (int i = 0; i < w.count; ++i) w.styleIndex[i] = moved[w.styleIndex[i]];
  w.styleCount = static_cast<WORD>(kept);
}

// Answers the index of an equal style or of a newly added one, or -1 without working content or
// when the table is full of styles in use. The argument must not refer to an entry of the table
// itself, because compaction may move entries before the copy is made.
int CVwTextParts::FindOrAddStyle(const TEXTBOXSTYLE& style) {
  if (!m_pWork) return -1;
  TEXTBOX_CONTENT& w = *m_pWork;
  for (int s = 0; s < w.styleCount; ++s) {
    if (w.styles[s].SameAs(style)) return s;
  }
  // Compacting before the size check lets a style that has just lost its last character make room
  // for the new one.
  CompactStyles();
  if (w.styleCount >= TEXTBOX_CONTENT::kMaxStyles) return -1;
  w.styles[w.styleCount] = style;
  // No character refers to the new entry yet, so the caller must store this index before the next
  // compaction, which would otherwise drop the style.
  return w.styleCount++;
}

// Works on the characters from first up to but not including end, cut to the text. For five
// characters sharing style 0 and a new size, the first one adds style 1 and the others find it.
// Style 0 is then unused, and the last compaction moves style 1 down to 0. A table with every
// entry in use therefore has no room for such a step, even if the final count would fit.
int CVwTextParts::ApplyChangesToRange(const TEXTBOX_CHANGE* list, int count, int first, int end, int* metrics,
                                      int* status) {
  if (!m_pWork) return 0;
  TEXTBOX_CONTENT& w = *m_pWork;
  end = std::min<int>(end, w.count);
  bool changed = false;
  for (int i = std::max(first, 0); i < end;) {
    // The change is made on a copy because other characters may still share the entry. The index
    // is read anew on each pass, since adding a style can renumber the table.
    TEXTBOXSTYLE style = w.styles[w.styleIndex[i]];
    // This is noted before a place in the table is found, so the result can be 1 together with
    // kStatusTableFull.
    changed |= ApplyChangesToStyle(list, count, &style, metrics) != 0;
    const int index = FindOrAddStyle(style);
    if (index < 0) {
      // The table is full: the characters before keep their new styles.
      if (status != nullptr) *status = kStatusTableFull;
      break;
    }
    const bool pair = IsPairAt(i, end);
    w.styleIndex[i] = static_cast<BYTE>(index);
    // Both halves of a pair get the same style and are stepped over together, so a pair is never
    // split between two styles.
    if (pair) w.styleIndex[i + 1] = static_cast<BYTE>(index);
    i += pair ? 2 : 1;
  }
  // The last characters handled may have left their old styles unused, and this also runs after a
  // stop on a full table.
  CompactStyles();
  return changed ? 1 : 0;
}

int CVwTextParts::ApplyStyleChanges(CDC* dc, const TEXTBOX_CHANGE* list, int count, int* status) {
  if (status != nullptr) *status = kStatusOk;
  WorkScope work(this);
  if (work.Work() == nullptr) return 0;
  int metrics = 0;
  const int changed = ApplyChangesToRange(list, count, 0, work.Work()->count, &metrics, status);
  // One layout is made after all characters are done, including after a partial change. With a
  // null dc the layout is left alone.
  if (metrics && dc != nullptr) RelayoutAfterStyleChange(dc);
  return changed;
}

int CVwTextParts::SetStyleAttribute(CDC* dc, int id, const void* value, int* status) {
  if (value == nullptr) return 0;
  // The kSize change keeps a pointer to this variable, so it is declared outside the switch to
  // live until the change has been applied.
  WORD size = 0;
  TEXTBOX_CHANGE change{};
  switch (id) {
    case kAttrFace: change = {kFace, value}; break;
    case kAttrSize:
      size = static_cast<WORD>(*static_cast<const DWORD*>(value));
      change = {kSize, &size};
      break;
    case kAttrColor: change = {kFillColor, value}; break;
    default: return 0;
  }
  int result = kStatusOk;
  const int changed = ApplyStyleChanges(dc, &change, 1, &result);
  if (status != nullptr) *status = result;
  // Success needs both a change and a table that did not fill up. A partly applied change answers
  // 0 and is told apart by the status.
  return changed && result == kStatusOk ? 1 : 0;
}

// Only values with a non-zero mask enter the list. Masks 0, 1, 0, 1 with values 1, 1, 0, 0 switch
// italic on and the shadow off and leave bold alone. A missing array gives an empty list, which is
// answered with kStatusOk and 0.
int CVwTextParts::SetStyleFlags(const LONG values[4], const LONG masks[4], int* status) {
  TEXTBOX_CHANGE list[4];
  int count = 0;
  for (int i = 0; values != nullptr && masks != nullptr && i < 4; ++i) {
    if (masks[i]) list[count++] = {kFlagCodes[i], &values[i]};
  }
  if (count == 0) {
    if (status != nullptr) *status = kStatusOk;
    return 0;
  }
  // The flags leave the layout as it is until the text is next laid out.
  int result = kStatusOk;
  const int changed = ApplyStyleChanges(nullptr, list, count, &result);
  if (status != nullptr) *status = result;
  return changed && result == kStatusOk ? 1 : 0;
}

int CVwTextParts::SetTextBoxAttribute(CDC* dc, int id, const void* value, const void* mask, int* status) {
  if (id < kAttrFace || id > kAttrVertical) return 0;
  // Without the view's context the text measures on the screen's.
  std::optional<CScreenMeasuringDC> screen;
  if (dc == nullptr) dc = screen.emplace().Get();
  // This scope spans the nested calls, and its Finish decides at the end whether their change
  // counts.
  WorkScope work(this);
  if (work.Work() == nullptr) return 0;
  int changed = 0;
  switch (id) {
    case kAttrStyleFlags:
      changed = SetStyleFlags(static_cast<const LONG*>(value), static_cast<const LONG*>(mask), status);
      break;
    case kAttrAlignment:
    case kAttrVertical: {
      if (value == nullptr) return 0;
      const LONG v = *static_cast<const LONG*>(value);
      // Starting from a copy of the current layout keeps the fields not named by id as they are.
      TEXTBOXLAYOUT layout = m_layout;
      if (id == kAttrAlignment) {
        // An alignment outside the known range is refused, whereas for the orientation any
        // non-zero number means vertical.
        if (v < TEXTBOXLAYOUT::kStart || v > TEXTBOXLAYOUT::kJustified) return 0;
        layout.alignment = v;
      } else {
        layout.orientation = v != 0 ? TEXTBOXLAYOUT::kVertical : TEXTBOXLAYOUT::kHorizontal;
      }
      changed = SetLayout(dc, layout);
      break;
    }
    default: changed = SetStyleAttribute(dc, id, value, status); break;
  }
  // A change that cannot be kept is no change.
  if (!work.Finish()) return 0;
  return changed;
}

// The meaning of value depends on id: a pointer to the name for the face, a pointer to four ints
// for the flags, and the number itself for the rest.
int CVwTextParts::SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) {
  switch (id) {
    case kAttrFace: return SetTextBoxAttribute(dc, id, reinterpret_cast<LPCSTR>(value), nullptr, nullptr);
    case kAttrStyleFlags: {
      const auto* given = reinterpret_cast<const int*>(value);
      if (given == nullptr) return 0;
      LONG values[4];
      LONG masks[4];
      for (int i = 0; i < 4; ++i) {
        values[i] = given[i];
        // Bit i of extra selects flag i, so extra 5 gives masks 1, 0, 1, 0 and touches only bold
        // and underline.
        masks[i] = (extra >> i) & 1;
      }
      return SetTextBoxAttribute(dc, id, values, masks, nullptr);
    }
    default: {
      const auto number = static_cast<LONG>(value);
      return SetTextBoxAttribute(dc, id, &number, nullptr, nullptr);
    }
  }
}

// For size and colour the answer is 1 when all characters agree and 0 when they differ, with the
// first character's value in out either way. The flags always answer 1. An empty text also answers
// 1 but leaves out unwritten for these three, so the caller should set it beforehand.
int CVwTextParts::GetAttribute(int id, void* out, int) {
  switch (id) {
    case kAttrFace: {
      WorkScope work(this);
      const TEXTBOX_CONTENT* w = work.Work();
      auto* list = static_cast<CStringList*>(out);
      std::string previous;
      for (int s = 0; w != nullptr && s < w->styleCount; ++s) {
        const std::string face = FaceOf(w->styles[s]);
        // Only a repeat of the style just before is left out: faces A, A, B, A give the list A, B,
        // A.
        if (s > 0 && face == previous) continue;
        list->AddTail(CString(face.c_str()));
        previous = face;
      }
      return 1;
    }
    case kAttrSize:
    case kAttrStyleFlags:
    case kAttrColor: {
      WorkScope work(this);
      const TEXTBOX_CONTENT* w = work.Work();
      if (w == nullptr || w->count == 0) return 1;
      const TEXTBOXSTYLE& first = w->styles[w->styleIndex[0]];
      // The flags must be filled in first, because CompareStyleField writes only those that
      // differ.
      if (id == kAttrStyleFlags) StyleFlags(first, static_cast<LONG*>(out));
      for (int i = 0; i < w->count; ++i) {
        const bool same = CompareStyleField(id, out, first, w->styles[w->styleIndex[i]]);
        // Size and colour are settled by the first difference, but the flags need the whole text,
        // as a later character may still raise another one.
        if (!same && id != kAttrStyleFlags) return 0;
      }
      return 1;
    }
    case kAttrAlignment: *static_cast<LONG*>(out) = m_layout.alignment; return 1;
    case kAttrVertical: *static_cast<LONG*>(out) = IsHorizontal() ? 0 : 1; return 1;
    default: return 0;
  }
}

// Replaces face names directly in the style table, so every character using a style follows
// without its index changing. A null list, or one without a match, is not an error.
int CVwTextParts::SetAttribute(int id, INT_PTR value, int) {
  if (id != kAttrFace) return 0;
  const auto* list = reinterpret_cast<const CPtrList*>(value);
  if (list == nullptr) return 1;
  WorkScope work(this);
  TEXTBOX_CONTENT* w = work.Work();
  for (int s = 0; w != nullptr && s < w->styleCount; ++s) {
    TEXTBOXSTYLE& style = w->styles[s];
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
      const auto* entry = static_cast<const FONT_SUBSTITUTE*>(list->GetNext(pos));
      if (FaceOf(style) == static_cast<LPCSTR>(entry->storedFace)) {
        SetFace(&style, FieldFace(entry->replacingFace));
        // The first matching entry ends the search, so with entries A to B and B to C a style with
        // face A becomes B, not C.
        break;
      }
    }
  }
  return work.Finish() ? 1 : 0;
}

int CVwTextParts::BeginInPlaceEdit(CVwPartsContainer*, CVwEventDefine*) { return 1; }

void CVwTextParts::FocusInPlaceEditor(CVwPartsContainer* container) {
  if (container != nullptr && container->GetInPlacePart() != nullptr && m_hEditor != nullptr) SetFocus(m_hEditor);
}

void CVwTextParts::EndInPlaceEdit(CVwPartsContainer* container) {
  if (container == nullptr || container->GetInPlacePart() == nullptr) return;
  // DestroyWindow sends its messages before it returns, so handlers run by it still see m_hEditor
  // and the container's in-place part set.
  if (m_hEditor != nullptr) DestroyWindow(m_hEditor);
  m_hEditor = nullptr;
  container->SetInPlacePart(nullptr);
}

void CVwTextParts::CancelInPlaceEdit(CVwPartsContainer* container) { EndInPlaceEdit(container); }

void CVwTextParts::UpdateInPlaceEditorRect(CVwPartsContainer* container, CVwEventDefine* sink) {
  if (container == nullptr || container->GetInPlacePart() == nullptr || m_hEditor == nullptr) return;
  const RECT r = GetEditorRect(sink);
  // SWP_NOZORDER makes the null insert-after window ignored, so only position and size change.
  SetWindowPos(m_hEditor, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

// Finds the upright rectangle for the editor of a turned text box. The first bounding box serves
// only for its centre. The corners are turned back about that centre and boxed again. At 90
// degrees, corners spanning 40 by 100 come back as 100 by 40 around the same centre.
RECT CVwTextParts::GetEditorRect(CVwEventDefine* sink) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DRECT box{};
  BoundingDRect(&box, corners, 4);
  if (m_dAngle != 0)
    RotateDPoints(-DegreesToRadians(m_dAngle), (box.left + box.right) / 2, (box.top + box.bottom) / 2, corners, 4);
  BoundingDRect(&box, corners, 4);
  // Without a sink the rectangle stays in the frame's own coordinates.
  if (sink != nullptr) sink->RectLPtoDP(&box);
  return {TruncateToInt(box.left), TruncateToInt(box.top), TruncateToInt(box.right), TruncateToInt(box.bottom)};
}
