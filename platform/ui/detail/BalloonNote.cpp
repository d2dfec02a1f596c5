#include "platform/ui/detail/BalloonNote.h"

#include "platform/ui/window/CommCtrl.h"

namespace ui::detail {

namespace {

constexpr UINT_PTR kTool = 1;
// The tip's timer for the note, apart from the few the tool tip class sets
// on its own windows (from 1 up), which would stop it.
constexpr UINT_PTR kShownTimer = 100;
// How long a note stays when the box is left alone.
constexpr UINT kShownMs = 10000;

TOOLINFOW ToolOf(HWND box, LPCWSTR text) {
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = box;
  info.uId = kTool;
  info.lpszText = const_cast<LPWSTR>(text);
  return info;
}

void HideWhenShownLongEnough(HWND tip, UINT, UINT_PTR id, DWORD) {
  KillTimer(tip, id);
  SendMessageW(tip, TTM_POP, 0, 0);
}

}  // namespace

void BalloonNote::Show(HWND box, WStringView text) {
  const WString shown(text);
  if (tip_ == nullptr || !IsWindow(tip_)) {
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                           GetAncestor(box, GA_ROOT), nullptr, nullptr, nullptr);
    if (tip_ == nullptr) return;
    const TOOLINFOW tool = ToolOf(box, shown.c_str());
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  const TOOLINFOW tool = ToolOf(box, shown.c_str());
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // Under the box's left edge, where the eye is as the key is typed.
  RECT at{};
  GetWindowRect(box, &at);
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(at.left), static_cast<WORD>(at.bottom)));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  SetTimer(tip_, kShownTimer, kShownMs, &HideWhenShownLongEnough);
}

LRESULT BalloonNote::Answer(HWND box, UINT message, LPARAM lParam) {
  if (message == EM_HIDEBALLOONTIP) {
    Hide();
    return TRUE;
  }
  const auto* balloon = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
  if (balloon == nullptr || balloon->pszText == nullptr) return FALSE;
  WString text = balloon->pszTitle != nullptr && balloon->pszTitle[0] != 0 ? WString(balloon->pszTitle) + u"\n" : WString();
  text += balloon->pszText;
  Show(box, text);
  return TRUE;
}

void BalloonNote::Hide() {
  if (tip_ == nullptr || !IsWindow(tip_)) return;
  KillTimer(tip_, kShownTimer);
  SendMessageW(tip_, TTM_POP, 0, 0);
}

void BalloonNote::Destroy() {
  if (tip_ != nullptr && IsWindow(tip_)) DestroyWindow(tip_);
  tip_ = nullptr;
}

}  // namespace ui::detail
