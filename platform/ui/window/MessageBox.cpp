// Message boxes are our own dialogs, built from a template on the fly and
// run modally, so that they look the same as every other dialog and a test
// script answers them like any dialog. The text sits in the static with id
// 0xFFFF; the property "MessageBox" marks the window as one.

#include <algorithm>
#include <vector>

#include "platform/ui/resources/DialogTemplateBuilder.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Text.h"

namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;

struct BoxButton {
  int id;
  const char16_t* label;
};

// Every button answers the key its text marks (O, C, Y, N, A, R, I), as
// well as a click, Enter on it and, for Cancel, Escape. A box without
// Cancel takes Escape for OK when OK is its one button, and for No when it
// asks Yes or No (No leaves things as they are in every such question).
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"&OK"}, {IDCANCEL, u"&Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"&Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"&Cancel"}};
    default:
      return {{IDOK, u"&OK"}};
  }
}

struct BoxParams {
  UINT type;
  HWND owner;
  int defaultId;
};

INT_PTR BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* p = reinterpret_cast<const BoxParams*>(lParam);
      SetPropW(hwnd, u"MessageBox", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(p->type | 0x80000000u)));
      SetPropW(hwnd, u"MessageBoxOwner", p->owner);
      SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(p->defaultId), 0);
      SetFocus(GetDlgItem(hwnd, p->defaultId));
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const UINT type = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, u"MessageBox")));
      if (id == IDHELP) {
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, hwnd, 0, {0, 0}};
        if (HWND owner = static_cast<HWND>(GetPropW(hwnd, u"MessageBoxOwner"))) {
          SendMessageW(owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        }
        return TRUE;
      }
      if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) {
        if ((type & MB_TYPEMASK) == MB_OK) EndDialog(hwnd, IDOK);
        if ((type & MB_TYPEMASK) == MB_YESNO) EndDialog(hwnd, IDNO);
        return TRUE;
      }
      if (GetDlgItem(hwnd, id)) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const WString message = text ? WString(text) : WString();
  const WString title = caption ? WString(caption) : WString(u"Error");
  // Size the text area from its longest line and its line count.
  size_t longest = 0, lines = 1, run = 0;
  for (WCHAR c : message) {
    if (c == u'\n') {
      ++lines;
      run = 0;
    } else if (c != u'\r') {
      longest = std::max(longest, ++run);
    }
  }
  lines += longest / 70;
  const short textWidth = static_cast<short>(std::clamp<size_t>(std::min<size_t>(longest, 70) * 4 + 8, 100, 290));
  const short textHeight = static_cast<short>(std::max<size_t>(lines, 1) * 9);
  const bool hasIcon = (type & MB_ICONMASK) != 0;
  const short left = hasIcon ? 40 : 10;
  auto buttons = ButtonsOf(type);
  if (type & MB_HELP) buttons.push_back({IDHELP, u"Help"});
  const short buttonsWidth = static_cast<short>(buttons.size() * 56 - 6);
  const short width = std::max<short>(static_cast<short>(left + textWidth + 10), static_cast<short>(buttonsWidth + 20));
  const short buttonTop = static_cast<short>(std::max<short>(textHeight, hasIcon ? 24 : 0) + 18);

  ui::DialogTemplateBuilder b(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, width,
                              static_cast<short>(buttonTop + 22), title);
  if (hasIcon) b.Item(ui::DialogTemplateBuilder::kStatic, u"", kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 21, 20);
  b.Item(ui::DialogTemplateBuilder::kStatic, message, static_cast<DWORD>(kTextId),
         WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, left, 10, textWidth, textHeight);
  const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
  short x = static_cast<short>((width - buttonsWidth) / 2);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    b.Item(ui::DialogTemplateBuilder::kButton, buttons[i].label, static_cast<DWORD>(buttons[i].id),
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind, x, buttonTop, 50, 14);
    x = static_cast<short>(x + 56);
  }
  const std::vector<BYTE> bytes = b.Build();
  BoxParams params{type, owner, buttons[defaultIndex].id};
  return static_cast<int>(DialogBoxIndirectParamW(nullptr, ui::DialogTemplateBuilder::AsTemplate(bytes), owner,
                                                  BoxProc, reinterpret_cast<LPARAM>(&params)));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const WString wideText = ui::detail::FromAnsi(text);
  const WString wideCaption = ui::detail::FromAnsi(caption);
  return MessageBoxW(owner, wideText.c_str(), caption ? wideCaption.c_str() : nullptr, type);
}
