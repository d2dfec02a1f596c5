// The edit class: single- and multi-line text with a selection, a limit,
// number-only and case-folding styles, read-only mode, one level of undo
// that takes back a run of typing whole, a note at the box (a number-only
// box tells a key it refuses there) and the notifications EN_SETFOCUS,
// EN_KILLFOCUS, EN_UPDATE, EN_CHANGE and EN_MAXTEXT. Lines of a multi-line
// edit end in CR LF.

#include <algorithm>
#include <optional>

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/BalloonNote.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/TextClipboard.h"
#include "platform/ui/detail/TypingRun.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui::detail {

namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr size_t kLargestLimit = 0x7FFFFFFE;

// What a change of the text moves besides the text: a refused change puts
// it back.
struct Editing {
  size_t selStart = 0;
  size_t selEnd = 0;
  bool modified = false;
  WString undoText;
  bool canUndo = false;
  TypingRun run;
};

struct EditState : ControlState, Editing {
  size_t limit = kDefaultLimit;
  WCHAR passwordChar = 0;
  BalloonNote note;
};

Window& Self(HWND hwnd) { return *WindowTable::Instance().Find(hwnd); }

bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

void Normalize(EditState& s, size_t length) {
  s.selStart = std::min(s.selStart, length);
  s.selEnd = std::min(s.selEnd, length);
  if (s.selStart > s.selEnd) std::swap(s.selStart, s.selEnd);
}

void NotifyChange(HWND hwnd) {
  NotifyCommand(hwnd, EN_UPDATE);
  NotifyCommand(hwnd, EN_CHANGE);
}

WString Fold(HWND hwnd, WString text) {
  const DWORD style = StyleOf(hwnd);
  for (auto& c : text) {
    if (style & ES_UPPERCASE) c = WCharToUpper(c);
    if (style & ES_LOWERCASE) c = WCharToLower(c);
  }
  if (!Multiline(hwnd)) {
    // A single line keeps nothing after a line break.
    const size_t br = text.find_first_of(u"\r\n");
    if (br != WString::npos) text.resize(br);
  }
  return text;
}

// The longest the text may grow to: the limit, or the text's own length
// where a program made it longer, so that what it holds can be shortened.
size_t Longest(const EditState& s, const WString& text) { return std::max(s.limit, text.size()); }

// What replacing the selection did.
enum class Replaced { kNothing, kPastLimit, kText };

// Replaces the selection as typing or pasting does.
Replaced ReplaceSelection(HWND hwnd, EditState& s, WString insert, bool canUndo, bool notify) {
  // The note of the box's last refusal goes with its next change; the
  // owner told of this one's text past the limit may show one again.
  s.note.Hide();
  Window& w = Self(hwnd);
  Normalize(s, w.text.size());
  insert = Fold(hwnd, std::move(insert));
  const size_t kept = w.text.size() - (s.selEnd - s.selStart);
  const size_t longest = Longest(s, w.text);
  const size_t room = longest > kept ? longest - kept : 0;
  bool truncated = false;
  if (insert.size() > room) {
    insert.resize(room);
    truncated = true;
  }
  if (truncated) NotifyCommand(hwnd, EN_MAXTEXT);
  if (insert.empty() && s.selStart == s.selEnd) return truncated ? Replaced::kPastLimit : Replaced::kNothing;
  if (canUndo) {
    s.undoText = w.text;
    s.canUndo = true;
    s.run.End();
  }
  w.text.replace(s.selStart, s.selEnd - s.selStart, insert);
  s.selStart += insert.size();
  s.selEnd = s.selStart;
  s.modified = true;
  Changed(hwnd, WindowChange::Text);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify) NotifyChange(hwnd);
  return Replaced::kText;
}

// Replaces start to end with what the user did: a key typed (`typed`, its
// caret where the backend says or else after what it put in) or another
// change. An owner that puts back the text the box had, in its change
// handler, has refused the change (a key that makes no number of a box
// holding one): the box is left as it was, its selection and undo too,
// and the answer is false. A change the box takes is one undo step back to
// the text it had, a key that goes on with a run of typing one with the
// run's other keys, and leaves the box modified, though the owner wrote
// the value again as it took it (a spacing of 05 written as 5, 30 as its
// most, 25), which alone would empty the undo and clear the flag as a
// program's text does.
bool TypeOver(HWND hwnd, EditState& s, size_t start, size_t end, WString insert, bool typed,
              std::optional<size_t> caret = std::nullopt) {
  const WString before = Self(hwnd).text;
  const Editing asFound = s;
  s.selStart = start;
  s.selEnd = end;
  const Replaced replaced = ReplaceSelection(hwnd, s, std::move(insert), true, false);
  const bool changed = replaced != Replaced::kPastLimit;
  const WString made = Self(hwnd).text;
  if (!caret) caret = s.selEnd;
  if (replaced == Replaced::kText) NotifyChange(hwnd);
  if (!IsWindow(hwnd)) return changed;
  const WString& held = Self(hwnd).text;
  if (changed && held != before) {
    const bool joins = typed && asFound.run.Continues(before, made, *caret);
    s.undoText = joins ? asFound.undoText : before;
    s.canUndo = true;
    s.run = asFound.run;
    if (typed) {
      s.run.Typed(made, *caret, held);
    } else {
      s.run.End();
    }
    s.modified = true;
    return true;
  }
  static_cast<Editing&>(s) = asFound;
  if (changed) Changed(hwnd, WindowChange::State);
  return false;
}

bool AllDigits(WStringView text) {
  return std::all_of(text.begin(), text.end(), [](WCHAR c) { return c >= u'0' && c <= u'9'; });
}

std::vector<size_t> LineStarts(const WString& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i + 1 < text.size() + 1; ++i) {
    if (i < text.size() && text[i] == u'\n') starts.push_back(i + 1);
  }
  return starts;
}

size_t LineLengthAt(const WString& text, size_t start) {
  size_t end = text.find(u'\n', start);
  if (end == WString::npos) end = text.size();
  if (end > start && text[end - 1] == u'\r') --end;
  return end - start;
}

size_t LineOf(const WString& text, size_t index) {
  const auto starts = LineStarts(text);
  return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
}

void Char(HWND hwnd, EditState& s, WCHAR c) {
  if (StyleOf(hwnd) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  Window& w = Self(hwnd);
  Normalize(s, w.text.size());
  if (c == 8) {
    size_t start = s.selStart;
    if (start == s.selEnd && start > 0) {
      --start;
      if (start > 0 && w.text[start] == u'\n' && w.text[start - 1] == u'\r') --start;
    }
    TypeOver(hwnd, s, start, s.selEnd, WString(), false);
    return;
  }
  if (c == u'\r') {
    // A line break is a change of its own, as the backend tells Enter.
    if (Multiline(hwnd)) TypeOver(hwnd, s, s.selStart, s.selEnd, u"\r\n", false);
    return;
  }
  if (c < 32) return;
  if ((StyleOf(hwnd) & ES_NUMBER) && !(c >= u'0' && c <= u'9')) {
    MessageBeep(0);
    s.note.Show(hwnd, kOnlyNumbersNote);
    return;
  }
  TypeOver(hwnd, s, s.selStart, s.selEnd, WString(1, c), true);
}

void KeyDown(HWND hwnd, EditState& s, WPARAM vk) {
  Window& w = Self(hwnd);
  Normalize(s, w.text.size());
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  size_t caret = s.selEnd;
  switch (vk) {
    case VK_DELETE: {
      if (StyleOf(hwnd) & ES_READONLY) return;
      size_t end = s.selEnd;
      if (s.selStart == end && end < w.text.size()) end += (w.text[end] == u'\r' && end + 1 < w.text.size()) ? 2 : 1;
      TypeOver(hwnd, s, s.selStart, end, WString(), false);
      return;
    }
    case VK_LEFT:
      caret = caret > 0 ? caret - 1 : 0;
      break;
    case VK_RIGHT:
      caret = std::min(caret + 1, w.text.size());
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = w.text.size();
      break;
    default:
      return;
  }
  if (shift) {
    s.selEnd = caret;
  } else {
    s.selStart = s.selEnd = caret;
  }
  Changed(hwnd, WindowChange::State);
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* s = ControlOf<EditState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      AttachControl<EditState>(hwnd);
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      Window& w = Self(hwnd);
      w.text = Fold(hwnd, w.text);
      if (StyleOf(hwnd) & ES_PASSWORD) ControlOf<EditState>(hwnd)->passwordChar = u'*';
      return r;
    }
    case WM_SETTEXT: {
      Window& w = Self(hwnd);
      w.text = Fold(hwnd, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString());
      s->selStart = s->selEnd = 0;
      s->modified = false;
      s->canUndo = false;
      s->run.End();
      Changed(hwnd, WindowChange::Text);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (!Multiline(hwnd)) NotifyChange(hwnd);
      return TRUE;
    }
    case UIM_USER_SETTEXT: {
      const WString text = Fold(hwnd, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString());
      if (StyleOf(hwnd) & ES_READONLY) {
        MessageBeep(0);
        return FALSE;
      }
      if ((StyleOf(hwnd) & ES_NUMBER) && !AllDigits(text)) {
        MessageBeep(0);
        s->note.Show(hwnd, kOnlyNumbersNote);
        return FALSE;
      }
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return FALSE;
      const WString& current = Self(hwnd).text;
      // A key that would take the text past the limit is refused whole, as
      // a typed character is, so that nothing the box holds is cut off to
      // make room for it.
      if (text.size() > Longest(*s, current)) {
        NotifyCommand(hwnd, EN_MAXTEXT);
        return FALSE;
      }
      if (text == current) {
        s->selStart = 0;
        s->selEnd = current.size();
        return TRUE;
      }
      const std::optional<size_t> caret = TypedCaretOf(wParam);
      return TypeOver(hwnd, *s, 0, current.size(), text, caret.has_value(), caret) ? TRUE : FALSE;
    }
    case EM_GETSEL:
      Normalize(*s, Self(hwnd).text.size());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
      return MAKELONG(static_cast<WORD>(std::min<size_t>(s->selStart, 0xFFFF)),
                      static_cast<WORD>(std::min<size_t>(s->selEnd, 0xFFFF)));
    case EM_SETSEL: {
      const size_t length = Self(hwnd).text.size();
      const auto start = static_cast<INT_PTR>(static_cast<int>(wParam));
      const auto end = static_cast<INT_PTR>(static_cast<int>(lParam));
      if (start < 0) {
        s->selStart = s->selEnd;
      } else {
        s->selStart = std::min<size_t>(static_cast<size_t>(start), length);
        s->selEnd = end < 0 ? length : std::min<size_t>(static_cast<size_t>(end), length);
      }
      Normalize(*s, length);
      Changed(hwnd, WindowChange::State);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, *s, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString(), wParam != 0, true);
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return s->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s->canUndo) return FALSE;
      Window& w = Self(hwnd);
      const WString before = w.text;
      // An undo is a change as well: the note of the last one goes.
      s->note.Hide();
      std::swap(w.text, s->undoText);
      s->run.End();
      s->selStart = 0;
      s->selEnd = w.text.size();
      s->modified = true;
      Changed(hwnd, WindowChange::Text);
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyChange(hwnd);
      // Undo again brings the change back, though the owner wrote the value
      // undone again as it took it, which alone would empty the undo.
      if (IsWindow(hwnd) && Self(hwnd).text != before) {
        s->undoText = before;
        s->canUndo = true;
        s->modified = true;
      }
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      s->undoText.clear();
      s->run.End();
      return 0;
    case EM_SETREADONLY: {
      Window& w = Self(hwnd);
      w.style = wParam ? (w.style | ES_READONLY) : (w.style & ~ES_READONLY);
      Changed(hwnd, WindowChange::Style);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->passwordChar = static_cast<WCHAR>(wParam);
      Changed(hwnd, WindowChange::State);
      return 0;
    case EM_GETPASSWORDCHAR:
      return s->passwordChar;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(LineStarts(Self(hwnd).text).size());
    case EM_LINEINDEX: {
      const WString& text = Self(hwnd).text;
      const auto starts = LineStarts(text);
      const auto line = static_cast<INT_PTR>(static_cast<int>(wParam));
      const size_t index = line < 0 ? LineOf(text, s->selEnd) : static_cast<size_t>(line);
      return index < starts.size() ? static_cast<LRESULT>(starts[index]) : -1;
    }
    case EM_LINEFROMCHAR: {
      const WString& text = Self(hwnd).text;
      const auto at = static_cast<INT_PTR>(static_cast<int>(wParam));
      return static_cast<LRESULT>(LineOf(text, at < 0 ? s->selStart : std::min<size_t>(static_cast<size_t>(at), text.size())));
    }
    case EM_LINELENGTH: {
      const WString& text = Self(hwnd).text;
      const auto at = static_cast<INT_PTR>(static_cast<int>(wParam));
      const size_t line = LineOf(text, at < 0 ? s->selStart : std::min<size_t>(static_cast<size_t>(at), text.size()));
      return static_cast<LRESULT>(LineLengthAt(text, LineStarts(text)[line]));
    }
    case EM_GETLINE: {
      const WString& text = Self(hwnd).text;
      const auto starts = LineStarts(text);
      if (wParam >= starts.size() || !lParam) return 0;
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      const size_t capacity = static_cast<WORD>(buffer[0]);
      const size_t n = std::min(capacity, LineLengthAt(text, starts[wParam]));
      std::copy_n(text.data() + starts[wParam], n, buffer);
      return static_cast<LRESULT>(n);
    }
    case EM_SHOWBALLOONTIP:
    case EM_HIDEBALLOONTIP:
      return s->note.Answer(hwnd, msg, lParam);
    case UIM_USER_PASTLIMIT:
      NotifyCommand(hwnd, EN_MAXTEXT);
      return 0;
    case EM_SCROLLCARET:
      Changed(hwnd, WindowChange::State);
      return TRUE;
    case WM_CHAR:
      Char(hwnd, *s, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, *s, wParam);
      return 0;
    case WM_COPY:
    case WM_CUT: {
      Window& w = Self(hwnd);
      Normalize(*s, w.text.size());
      if (s->selStart == s->selEnd || s->passwordChar) return 0;
      SetClipboardText(WStringView(w.text).substr(s->selStart, s->selEnd - s->selStart));
      if (msg == WM_CUT && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, *s, WString(), true, true);
      return 0;
    }
    case WM_PASTE:
      if (!(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, *s, GetClipboardText(), true, true);
      return 0;
    case WM_CLEAR:
      if (!(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, *s, WString(), true, true);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->note.Hide();
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_DESTROY:
      s->note.Destroy();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multiline(hwnd)) {
        code |= DLGC_WANTALLKEYS;
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN &&
            ((m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)) || m->wParam == VK_ESCAPE ||
             m->wParam == VK_TAB)) {
          code &= ~DLGC_WANTALLKEYS;
        }
      }
      return code;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
