#pragma once
// The visual-styles module of ours, loaded by name ("UxTheme.dll" in the
// system folder) and bound export by export: with a display it draws
// themed button and edit parts in the colours of the desktop's GTK theme
// and answers that a theme is active; without one no theme is active and
// its callers draw the classic way.
//
// The module keeps no drawing layer of its own: the process that loads it
// hands it, through the "KaveloThemeAttach" export, whether its window
// layer shows real windows and the drawing it needs on that process's
// device contexts. Until then no theme is active.

#include "platform/base/types/WinTypes.h"

using HTHEME = void*;

// Parts and states of the classes "Button" and "Edit".
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5;
constexpr int EP_EDITTEXT = 1;
constexpr int ETS_NORMAL = 1, ETS_DISABLED = 4;
constexpr DWORD ETDT_DISABLE = 0x1;
constexpr DWORD ETDT_ENABLE = 0x2;
constexpr DWORD ETDT_USETABTEXTURE = 0x4;
constexpr DWORD ETDT_ENABLETAB = ETDT_ENABLE | ETDT_USETABTEXTURE;

struct KaveloThemeHost {
  UINT size;  // sizeof(KaveloThemeHost)
  BOOL showsWindows;
  BOOL (*fillRect)(HDC dc, const RECT* rect, COLORREF colour);
  BOOL (*frameRect)(HDC dc, const RECT* rect, COLORREF colour);
  int (*drawText)(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format, COLORREF colour);
  // Paints the part of a control's parent that lies behind it.
  BOOL (*paintParentBackground)(HWND control, HDC dc, const RECT* rect);
};

// The exports, as the callers bind them by name.
using KaveloThemeAttachProc = BOOL (*)(const KaveloThemeHost* host);
using IsThemeActiveProc = BOOL (*)();
using OpenThemeDataProc = HTHEME (*)(HWND window, LPCWSTR classList);
using CloseThemeDataProc = HRESULT (*)(HTHEME theme);
using EnableThemeDialogTextureProc = HRESULT (*)(HWND window, DWORD flags);
using IsThemeBackgroundPartiallyTransparentProc = BOOL (*)(HTHEME theme, int part, int state);
using DrawThemeParentBackgroundProc = HRESULT (*)(HWND window, HDC dc, const RECT* rect);
using DrawThemeBackgroundProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip);
using GetThemeSysColorProc = COLORREF (*)(HTHEME theme, int colourId);
using DrawThemeTextProc = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                                      DWORD flags, DWORD flags2, const RECT* rect);
