// Our rich-edit control: UTF-16 text with paragraphs ended by CR, a
// selection, one level of undo as an edit box keeps it (a run of typing one
// step, a line break one of its own, undo again or redo bringing the change
// back), a limit, the notifications its event mask asks for (EN_CHANGE,
// EN_UPDATE, EN_SELCHANGE) and EN_MAXTEXT, plain text and
// RTF streamed in and out, rich or plain text pasted, and the edit box's
// note at the box (EM_SHOWBALLOONTIP), which its owner shows to say why it
// did not take what was typed or pasted. Programmatic
// replacement of the whole text (WM_SETTEXT, EM_SETTEXTEX, EM_STREAMIN)
// sends no change notification.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/RichEdit.h"
#include "platform/ui/controlclasses/RtfCodec.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/BalloonNote.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/TextClipboard.h"
#include "platform/ui/detail/TypingRun.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// RichEditProc keeps a window's whole text as one UTF-16 string with CR paragraph ends, in a
// RichEditState, and answers the edit, rich-edit and clipboard messages from it. Keys, pastes and
// EM_REPLACESEL go through Replace, which applies the limit, records the undo step and notifies
// the parent. Whole-text loads go through SetAll, which drops undo and starts the control afresh
// as unmodified. Incoming text is normalized before it is stored, and the ways out that promise CR
// LF add the LF again. Code that cuts text by the selection runs Clamp first.
constexpr size_t kDefaultLimit = 32767;
// Stored when a limit message passes 0; a stored 0 would leave Replace no room for any text.
constexpr size_t kLimitForZero = 64000;
// The code page number callers pass for UTF-16, where buffers need no conversion and a unit is two
// bytes.
constexpr UINT kUtf16CodePage = 1200;

// The offsets belong to this text and no other, so all three are saved and restored together.
struct Snapshot {
  WString text;
  size_t start;
  size_t end;
};

// Attached to the window in WM_NCCREATE and looked up again for each later message.
struct RichEditState : ControlState {
  WString text;
  // start and end are offsets in UTF-16 units, end exclusive; when they are equal they mark the
  // caret.
  size_t start = 0;
  size_t end = 0;
  // Counted in UTF-16 units of the stored form, so a paragraph break costs one even where it is
  // handed out as CR LF. Lowering the limit does not shorten text already held.
  size_t limit = kDefaultLimit;
  // Starts at 0, so EN_CHANGE, EN_UPDATE and EN_SELCHANGE stay silent until EM_SETEVENTMASK asks
  // for them. EN_MAXTEXT does not depend on it.
  DWORD mask = 0;
  bool modified = false;
  // The one undo step: the text the last change replaced or, once undone,
  // the text the undo took back, which undo again or redo brings back.
  std::optional<Snapshot> undo;
  // Tells which side of the swap the undo step holds. EM_REDO needs it to be true, while EM_UNDO
  // swaps in either state.
  bool undone = false;
  // EM_SETUNDOLIMIT 0 keeps no undo.
  bool keepsUndo = true;
  // Decides whether a typed key joins the undo step before it. Pastes, deletions, undo and
  // whole-text loads end the run.
  TypingRun run;
  COLORREF background = 0;
  DWORD options = 0;
  BalloonNote note;
};

// CR LF and lone LF become the control's CR.
WString Normalize(WStringView in) {
  WString out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Only the CR of a CR LF pair is skipped here; its LF becomes the CR on the next pass. So
    // "a\r\nb" gives "a\rb", and a lone CR, also one at the very end, is kept.
    if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') continue;
    out.push_back(in[i] == u'\n' ? u'\r' : in[i]);
  }
  return out;
}

// Expects normalized text, since a CR LF already present would come out as CR LF LF. Each break
// grows by one unit: "a\rb" goes from three units to four.
WString WithCrLf(WStringView in) {
  WString out;
  for (WCHAR c : in) {
    out.push_back(c);
    if (c == u'\r') out.push_back(u'\n');
  }
  return out;
}

// Restores start <= end <= text size, which the substr calls and the unsigned subtractions
// elsewhere rely on. On a text of ten units, 9 and 2 become 2 and 9, and 4 and 50 become 4 and 10.
void Clamp(RichEditState& s) {
  s.start = std::min(s.start, s.text.size());
  s.end = std::min(s.end, s.text.size());
  if (s.start > s.end) std::swap(s.start, s.end);
}

void SelectionChanged(HWND hwnd, RichEditState& s) {
  Changed(hwnd, WindowChange::State);
  // The window change above is recorded in any case; just the message to the parent depends on the
  // mask.
  if (!(s.mask & ENM_SELCHANGE)) return;
  SELCHANGE sc{};
  sc.chrg = CHARRANGE{static_cast<LONG>(s.start), static_cast<LONG>(s.end)};
  sc.seltyp = s.start == s.end ? 0 : 1;
  NotifyParent(hwnd, sc.nmhdr, EN_SELCHANGE);
}

// EN_UPDATE goes out before EN_CHANGE. Callers run this as their last step, when text, selection
// and undo are in place, so a handler that reads the control sees the finished change.
void NotifyChange(HWND hwnd, const RichEditState& s) {
  if (s.mask & ENM_UPDATE) NotifyCommand(hwnd, EN_UPDATE);
  if ((s.mask & ENM_CHANGE) && IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
}

// Has to run before the text is replaced, since it copies the current state. It overwrites the one
// step, so text an undo had taken back can no longer be redone.
void Remember(RichEditState& s) {
  s.undo = Snapshot{s.text, s.start, s.end};
  s.undone = false;
}

// The run ends along with the step; otherwise the next key could join a run whose undo step is
// gone and would record none of its own.
void ForgetUndo(RichEditState& s) {
  s.undo.reset();
  s.undone = false;
  s.run.End();
}

// Undo, and undo again or redo: the text and the one undo step trade
// places, as in an edit box.
void SwapUndo(HWND hwnd, RichEditState& s) {
  s.note.Hide();
  // The caller must have checked that undo holds a step, as an empty optional is not tested here.
  // The exchange stores the present state while taking the old one out: with "ab" shown and "a"
  // saved, the first undo shows "a" and saves "ab", and the next one reverses that.
  Snapshot back = *std::exchange(s.undo, Snapshot{s.text, s.start, s.end});
  s.text = std::move(back.text);
  s.start = back.start;
  s.end = back.end;
  s.undone = !s.undone;
  s.modified = true;
  // A key typed after an undo starts a step of its own instead of joining the run from before it.
  s.run.End();
  Changed(hwnd, WindowChange::Text);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyChange(hwnd, s);
}

// Replaces the selection with what was typed (`typed`, its caret where the
// backend says or else after what it put in), pasted or put in; a key
// that goes on with a run of typing is one undo step with the run.
bool Replace(HWND hwnd, RichEditState& s, WString insert, bool undoable, bool notify, bool typed = false,
             std::optional<size_t> caret = std::nullopt) {
  // The note of the box's last refusal goes with its next change; the
  // owner told of this one's text past the limit may show one again.
  s.note.Hide();
  Clamp(s);
  // Done before anything is measured, so that a pasted CR LF counts as one unit against the limit.
  insert = Normalize(insert);
  // The selected text is about to go, so its length is free again. With limit 10, nine units held
  // and two selected, kept is 7 and room 3, and a paste of five units is cut to its first three.
  // If the limit was lowered below kept, room is 0 instead of wrapping round.
  const size_t kept = s.text.size() - (s.end - s.start);
  const size_t room = s.limit > kept ? s.limit - kept : 0;
  if (insert.size() > room) {
    insert.resize(room);
    // Sent before the text changes and whatever the mask says; the part that fits is still put in
    // below.
    NotifyCommand(hwnd, EN_MAXTEXT);
  }
  // Nothing to insert and nothing selected means no change, so no undo step is recorded and
  // modified stays as it was. An empty insert with a selection goes on, as that is a deletion.
  if (insert.empty() && s.start == s.end) return false;
  // Built beside the old text because the run compares the two and Remember still has to copy the
  // old one.
  WString made = s.text;
  made.replace(s.start, s.end - s.start, insert);
  const size_t typedCaret = caret.value_or(s.start + insert.size());
  const bool joins = typed && s.run.Continues(s.text, made, typedCaret);
  // A key that joins records nothing, so the step keeps the text from before the run: if "a", "b"
  // and "c" join, one undo removes all three.
  if (undoable && s.keepsUndo && !joins) Remember(s);
  s.text = std::move(made);
  // The selection collapses to a caret behind the new text. Replacing units 2 to 5 with "xy"
  // leaves it at 4.
  s.start += insert.size();
  s.end = s.start;
  if (typed) {
    s.run.Typed(s.text, typedCaret, s.text);
  } else {
    // Backspace comes this way too, as Char passes it as not typed, so each Backspace that removes
    // something is its own undo step.
    s.run.End();
  }
  s.modified = true;
  Changed(hwnd, WindowChange::Text);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify) NotifyChange(hwnd, s);
  return true;
}

// Starts the control afresh: caret at 0, not modified, nothing to undo. Text past the limit is cut
// without EN_MAXTEXT, unlike in Replace.
void SetAll(HWND hwnd, RichEditState& s, WString text) {
  text = Normalize(text);
  if (text.size() > s.limit) text.resize(s.limit);
  s.text = std::move(text);
  s.start = s.end = 0;
  s.modified = false;
  ForgetUndo(s);
  Changed(hwnd, WindowChange::Text);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Shared by EM_SETTEXTEX and EM_STREAMIN. Replacing just the selection is an edit that can be
// undone and sets modified, while replacing everything counts as a load. The selection form can
// still send EN_MAXTEXT.
void PutText(HWND hwnd, RichEditState& s, WString text, bool selectionOnly) {
  if (selectionOnly) {
    Replace(hwnd, s, std::move(text), true, false);
  } else {
    SetAll(hwnd, s, std::move(text));
  }
}

WString Decode(const std::string& bytes, WPARAM format) {
  // The low two bits carry the format and the rest of the word holds flags, hence the mask. Bytes
  // that open with the RTF signature are read as RTF even when the caller asked for plain text.
  if ((format & 3) == SF_RTF || (format & 3) == SF_RTFNOOBJS || bytes.rfind("{\\rtf", 0) == 0) return RtfToText(bytes);
  if (format & SF_UNICODE) {
    // Two bytes make one unit, low byte first; an odd byte at the end is dropped.
    WString text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      // The casts to unsigned char prevent sign extension. The bytes E9 00 give 0x00E9, where a
      // signed char would turn the low half into 0xFFE9.
      text[i] = static_cast<WCHAR>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
  }
  return AnsiToWide(bytes);
}

std::string Encode(WStringView text, WPARAM format) {
  // RTF is made from the stored CR form; the plain formats below get CR LF.
  if ((format & 3) == SF_RTF || (format & 3) == SF_RTFNOOBJS) return TextToRtf(text);
  const WString crlf = WithCrLf(text);
  if (format & SF_UNICODE) {
    std::string bytes;
    for (WCHAR c : crlf) {
      // Low byte first, matching Decode: 0x20AC is written as AC 20.
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }
  return WideToAnsi(crlf);
}

LRESULT StreamIn(HWND hwnd, RichEditState& s, WPARAM format, EDITSTREAM& stream) {
  std::string bytes;
  BYTE chunk[4096];
  // Everything is gathered before decoding, so a character or RTF control word split between two
  // chunks is read whole. An error or a count of 0 ends the loop, and what arrived until then is
  // still put in.
  for (;;) {
    LONG done = 0;
    stream.dwError = stream.pfnCallback(stream.dwCookie, chunk, sizeof(chunk), &done);
    if (stream.dwError != 0 || done <= 0) break;
    // Caps the count at the buffer size, in case the callback reports more than it was given room
    // for.
    bytes.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(std::min<LONG>(done, sizeof(chunk))));
  }
  const WString text = Decode(bytes, format);
  PutText(hwnd, s, text, (format & SFF_SELECTION) != 0);
  // Counts the decoded units before line ends are normalized and the limit applied, so it can be
  // more than what was stored.
  return static_cast<LRESULT>(text.size());
}

LRESULT StreamOut(RichEditState& s, WPARAM format, EDITSTREAM& stream) {
  Clamp(s);
  const WStringView part = (format & SFF_SELECTION) ? WStringView(s.text).substr(s.start, s.end - s.start)
                                                    : WStringView(s.text);
  const std::string bytes = Encode(part, format);
  size_t written = 0;
  while (written < bytes.size()) {
    const LONG want = static_cast<LONG>(std::min<size_t>(bytes.size() - written, 4096));
    LONG done = 0;
    // The callback takes a pointer it may write through, so it gets a copy and not the string's
    // own bytes.
    std::vector<BYTE> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(written),
                            bytes.begin() + static_cast<std::ptrdiff_t>(written) + want);
    stream.dwError = stream.pfnCallback(stream.dwCookie, chunk.data(), want, &done);
    if (stream.dwError != 0 || done <= 0) break;
    // Advances by what the callback accepted, not by what was offered. Of 5000 bytes, 4096 are
    // offered first; if 1000 are taken, the next call offers the remaining 4000.
    written += static_cast<size_t>(done);
  }
  return static_cast<LRESULT>(written);
}

LRESULT CopyText(WStringView text, UINT codePage, LPVOID buffer, size_t bytes) {
  if (codePage == kUtf16CodePage) {
    // The caller's size is in bytes and CopyOut gets units, so 20 bytes become 10.
    return CopyOut(text, static_cast<LPWSTR>(buffer), static_cast<int>(bytes / 2));
  }
  return CopyOutAnsi(text, static_cast<LPSTR>(buffer), static_cast<int>(bytes));
}

// What a paste inserts: the text of the clipboard's rich text when it has
// some (as the control reads rich text, its formatting goes), else its plain
// text.
WString PastedText() {
  const UINT rtf = RegisterClipboardFormatA(CF_RTF);
  if (IsClipboardFormatAvailable(rtf) && OpenClipboard(nullptr)) {
    std::string bytes;
    if (HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(rtf))) {
      if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
        // The block may be larger than its text or lack a terminator, so the scan for the NUL
        // stops at the block's size.
        bytes.assign(p, strnlen(p, GlobalSize(block)));
        GlobalUnlock(block);
      }
    }
    // The bytes have been copied, so the clipboard need not stay open during the conversion.
    CloseClipboard();
    // With no bytes read, the paste falls through to the plain text.
    if (!bytes.empty()) return RtfToText(bytes);
  }
  return GetClipboardText();
}

void Char(HWND hwnd, RichEditState& s, WCHAR c) {
  if (StyleOf(hwnd) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  Clamp(s);
  if (c == 8) {
    // Without a selection, Backspace selects the unit before the caret and lets Replace delete it.
    // At position 0 the selection stays empty and Replace does nothing.
    if (s.start == s.end && s.start > 0) --s.start;
    Replace(hwnd, s, WString(), true, true);
    return;
  }
  if (c == u'\r' && !(StyleOf(hwnd) & ES_MULTILINE)) return;
  // Drops the control characters that Ctrl combinations produce, such as 3 for Ctrl+C. Backspace
  // was handled above, so CR and tab are the ones that pass.
  if (c < 32 && c != u'\r' && c != u'\t') return;
  // A line break is a change of its own, as in a multi-line edit.
  Replace(hwnd, s, WString(1, c), true, true, c != u'\r');
}

}  // namespace

LRESULT RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  RichEditState* s = ControlOf<RichEditState>(hwnd);
  // Messages can arrive before WM_NCCREATE has attached the state; the cases below use s without
  // testing it again.
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto& state = AttachControl<RichEditState>(hwnd);
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The initial text is stored directly, so neither the limit nor any notification applies to
      // it.
      if (cs->lpszName) state.text = Normalize(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      SetAll(hwnd, *s, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString());
      return TRUE;
    case WM_GETTEXT:
      return CopyOut(WithCrLf(s->text), reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      // Has to count the LFs that WM_GETTEXT adds, or a buffer sized from it would be too small.
      // For "ab\rc" this is 5, while selection offsets run from 0 to 4.
      return static_cast<LRESULT>(WithCrLf(s->text).size());
    case UIM_USER_SETTEXT:
      if (StyleOf(hwnd) & ES_READONLY) return FALSE;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Selecting everything and going through Replace makes this an edit with undo and
      // notifications, unlike WM_SETTEXT. A caret found in wParam marks it as typed, so it can
      // join a run.
      s->start = 0;
      s->end = s->text.size();
      Replace(hwnd, *s, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString(), true, true,
              TypedCaretOf(wParam).has_value(), TypedCaretOf(wParam));
      return TRUE;
    case EM_GETTEXTEX: {
      const auto* g = reinterpret_cast<const GETTEXTEX*>(wParam);
      Clamp(*s);
      WString text = (g->flags & GT_SELECTION) ? s->text.substr(s->start, s->end - s->start) : s->text;
      if (g->flags & GT_USECRLF) text = WithCrLf(text);
      return CopyText(text, g->codepage, reinterpret_cast<LPVOID>(lParam), g->cb);
    }
    case EM_GETTEXTLENGTHEX: {
      const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
      const WString text = (g->flags & GTL_USECRLF) ? WithCrLf(s->text) : s->text;
      if ((g->flags & GTL_NUMBYTES) && g->codepage != kUtf16CodePage) {
        return static_cast<LRESULT>(WideToAnsi(text).size());
      }
      // Gives units, or bytes at two per unit, with no terminator counted. "a\rb" with GTL_USECRLF
      // is 4 units, or 8 bytes in UTF-16.
      return static_cast<LRESULT>(text.size()) * ((g->flags & GTL_NUMBYTES) ? 2 : 1);
    }
    case EM_SETTEXTEX: {
      const auto* st = reinterpret_cast<const SETTEXTEX*>(wParam);
      WString text;
      if (lParam) {
        if (st->codepage == kUtf16CodePage) {
          text = reinterpret_cast<LPCWSTR>(lParam);
          // RtfToText reads bytes, so wide RTF is turned into UTF-8 first.
          if (text.rfind(u"{\\rtf", 0) == 0) text = RtfToText(Utf16ToUtf8(text));
        } else {
          const std::string bytes = reinterpret_cast<LPCSTR>(lParam);
          text = bytes.rfind("{\\rtf", 0) == 0 ? RtfToText(bytes) : AnsiToWide(bytes);
        }
      }
      // A null lParam arrives here as empty text, which clears the control or deletes the
      // selection.
      PutText(hwnd, *s, text, (st->flags & ST_SELECTION) != 0);
      return 1;
    }
    case EM_STREAMIN:
      return StreamIn(hwnd, *s, wParam, *reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
      return StreamOut(*s, wParam, *reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_EXLIMITTEXT:
      s->limit = lParam ? static_cast<size_t>(lParam) : kLimitForZero;
      return 0;
    case EM_LIMITTEXT:
      s->limit = wParam ? static_cast<size_t>(wParam) : kLimitForZero;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_EXSETSEL:
    case EM_SETSEL: {
      LONG from, to;
      if (msg == EM_EXSETSEL) {
        const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
        from = r->cpMin;
        to = r->cpMax;
      } else {
        // The cast through int keeps the low 32 bits, so a -1 passed as 0xFFFFFFFF in a 64-bit
        // parameter is still negative.
        from = static_cast<LONG>(static_cast<int>(wParam));
        to = static_cast<LONG>(static_cast<int>(lParam));
      }
      // A negative start drops the selection to its old end and ignores the other value. A
      // negative end means the end of the text, so 0 and -1 select everything.
      if (from < 0) {
        s->start = s->end;
      } else {
        s->start = static_cast<size_t>(from);
        s->end = to < 0 ? s->text.size() : static_cast<size_t>(to);
      }
      Clamp(*s);
      SelectionChanged(hwnd, *s);
      return static_cast<LRESULT>(s->end);
    }
    case EM_EXGETSEL: {
      Clamp(*s);
      *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{static_cast<LONG>(s->start), static_cast<LONG>(s->end)};
      return 0;
    }
    case EM_GETSEL:
      Clamp(*s);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->end);
      // The packed result holds 16 bits for each offset and stops at 0xFFFF; the pointers above
      // receive the full values.
      return MAKELONG(static_cast<WORD>(std::min<size_t>(s->start, 0xFFFF)), static_cast<WORD>(std::min<size_t>(s->end, 0xFFFF)));
    case EM_GETSELTEXT:
      Clamp(*s);
      // The message carries no buffer size: the caller must have room for the selection and its
      // terminator.
      return CopyOut(WStringView(s->text).substr(s->start, s->end - s->start), reinterpret_cast<LPWSTR>(lParam),
                     static_cast<int>(s->end - s->start) + 1);
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
      const size_t from = std::min<size_t>(static_cast<size_t>(std::max<LONG>(range->chrg.cpMin, 0)), s->text.size());
      const size_t to = range->chrg.cpMax < 0 ? s->text.size()
                                              : std::min<size_t>(static_cast<size_t>(range->chrg.cpMax), s->text.size());
      // A reversed range gives empty text, since to - from would wrap round as an unsigned value.
      const WStringView part = to > from ? WStringView(s->text).substr(from, to - from) : WStringView();
      return CopyOut(part, range->lpstrText, static_cast<int>(part.size()) + 1);
    }
    case EM_REPLACESEL:
      // wParam says whether the change can be undone. ES_READONLY is not checked, so a program can
      // still edit a read-only control this way.
      Replace(hwnd, *s, lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString(), wParam != 0, true);
      return 0;
    case EM_SETEVENTMASK: {
      const DWORD old = s->mask;
      s->mask = static_cast<DWORD>(lParam);
      // The old mask is returned so that a caller can silence the control for a while and then put
      // it back.
      return old;
    }
    case EM_GETEVENTMASK:
      return s->mask;
    case EM_CANUNDO:
      // Stays true after an undo, because undoing again brings the change back.
      return s->undo ? TRUE : FALSE;
    case EM_CANREDO:
      return s->undo && s->undone ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      if (!s->undo) return FALSE;
      SwapUndo(hwnd, *s);
      return TRUE;
    case EM_REDO:
      if (!s->undo || !s->undone) return FALSE;
      SwapUndo(hwnd, *s);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      ForgetUndo(*s);
      return 0;
    case EM_SETUNDOLIMIT:
      // The number of steps kept: the one step, or none.
      s->keepsUndo = wParam != 0;
      if (!s->keepsUndo) ForgetUndo(*s);
      return s->keepsUndo ? 1 : 0;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      Window* w = WindowTable::Instance().Find(hwnd);
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      Changed(hwnd, WindowChange::Style);
      return TRUE;
    }
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = s->background;
      // A nonzero wParam picks the system window colour and ignores lParam.
      s->background = wParam ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
      Changed(hwnd, WindowChange::State);
      return old;
    }
    case EM_SETCHARFORMAT:
      return TRUE;
    case EM_GETCHARFORMAT:
      return 0;
    case EM_SETOPTIONS:
      s->options = wParam == 1 ? static_cast<DWORD>(lParam) : wParam == 2 ? (s->options | static_cast<DWORD>(lParam))
                 : wParam == 3 ? (s->options & ~static_cast<DWORD>(lParam)) : s->options;
      return s->options;
    case EM_GETOPTIONS:
      return s->options;
    case EM_SHOWBALLOONTIP:
    case EM_HIDEBALLOONTIP:
      return s->note.Answer(hwnd, msg, lParam);
    case UIM_USER_PASTLIMIT:
      // Sends the owner the same EN_MAXTEXT as Replace does, with the text left alone.
      NotifyCommand(hwnd, EN_MAXTEXT);
      return 0;
    case EM_HIDESELECTION:
      Changed(hwnd, WindowChange::State);
      return 0;
    case EM_CANPASTE:
      return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(RegisterClipboardFormatA(CF_RTF))
                 ? TRUE
                 : FALSE;
    case WM_COPY:
    case WM_CUT:
      Clamp(*s);
      if (s->start == s->end) return 0;
      // Copied before the cut, which removes the selection. On a read-only control WM_CUT
      // therefore acts as a plain copy.
      SetClipboardText(WithCrLf(WStringView(s->text).substr(s->start, s->end - s->start)));
      if (msg == WM_CUT && !(StyleOf(hwnd) & ES_READONLY)) Replace(hwnd, *s, WString(), true, true);
      return 0;
    case WM_PASTE:
      if (!(StyleOf(hwnd) & ES_READONLY)) Replace(hwnd, *s, PastedText(), true, true);
      return 0;
    case WM_CLEAR:
      if (!(StyleOf(hwnd) & ES_READONLY)) Replace(hwnd, *s, WString(), true, true);
      return 0;
    case WM_CHAR:
      Char(hwnd, *s, static_cast<WCHAR>(wParam));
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
      if (StyleOf(hwnd) & ES_MULTILINE) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // Asks for every key except those a dialog handles itself: Escape, Tab and, without
        // ES_WANTRETURN, Return. With no message in lParam it claims them all.
        const bool dialogKey = m && m->message == WM_KEYDOWN &&
                               ((m->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)) ||
                                m->wParam == VK_ESCAPE || m->wParam == VK_TAB);
        if (!dialogKey) code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
