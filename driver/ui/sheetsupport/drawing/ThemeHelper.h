#pragma once
// Visual styles: the sheet's helper over the visual-styles module (loaded
// from the system folder by full path, each function bound by name on its
// first use and skipped when missing), and the themed custom drawing the
// pages attach to single controls: owner-drawn push buttons that follow
// the style with hot tracking, and an edit joined to an owner-drawn sign
// cell ("+" or "-") so that both look like one themed field.

#include "modules/uxtheme/UxTheme.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

class CThemeHelper {
 public:
  // Uses the given library (not owned), or loads "UxTheme.dll" from the
  // system folder itself (owned).
  explicit CThemeHelper(HMODULE library);
  virtual ~CThemeHelper();
  CThemeHelper(const CThemeHelper&) = delete;
  CThemeHelper& operator=(const CThemeHelper&) = delete;

  HMODULE Library() const { return m_library; }
  BOOL OwnsLibrary() const { return m_ownsLibrary; }
  void ReleaseLibrary();

  BOOL IsThemeActive();
  HRESULT EnableThemeDialogTexture(HWND window, DWORD flags);
  HTHEME OpenThemeData(HWND window, LPCWSTR classList);
  HRESULT CloseThemeData(HTHEME theme);
  BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
  HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
  // -1 (failure) when the function is missing; callers then skip drawing.
  HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
  COLORREF GetThemeSysColor(HTHEME theme, int colourId);
  HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags,
                        const RECT* rect);
  bool HasDrawThemeBackground();

 private:
  template <typename Proc>
  Proc Bind(Proc& slot, const char* name);

  IsThemeActiveProc m_isThemeActive = nullptr;
  OpenThemeDataProc m_openThemeData = nullptr;
  CloseThemeDataProc m_closeThemeData = nullptr;
  EnableThemeDialogTextureProc m_enableThemeDialogTexture = nullptr;
  IsThemeBackgroundPartiallyTransparentProc m_isPartiallyTransparent = nullptr;
  DrawThemeParentBackgroundProc m_drawThemeParentBackground = nullptr;
  DrawThemeBackgroundProc m_drawThemeBackground = nullptr;
  GetThemeSysColorProc m_getThemeSysColor = nullptr;
  DrawThemeTextProc m_drawThemeText = nullptr;
  HMODULE m_library = nullptr;
  BOOL m_ownsLibrary = 0;
};

// A themed control's helper, kept in the control's GWLP_USERDATA.
class ThemedControlHelper : public CThemeHelper {
 public:
  explicit ThemedControlHelper(HMODULE library) : CThemeHelper(library) {}
  HWND control = nullptr;
  HTHEME theme = nullptr;
  WNDPROC previousProcedure = nullptr;
  LONG state = PBS_NORMAL;  // buttons: 1 normal, 2 hot, 4 disabled
};

// Null when the helper cannot be made.
CThemeHelper* CreateThemeHelper(HMODULE library);

void AttachThemedButton(HWND button, CThemeHelper* sheetHelper);
void DetachThemedButton(HWND button);
BOOL DrawThemedButtonBackground(const DRAWITEMSTRUCT* item, BOOL pressed);
void AttachThemedEditPair(HWND edit, HWND signCell, CThemeHelper* sheetHelper);
void DetachThemedEditPair(HWND edit, HWND signCell);
BOOL DrawThemedItemText(const DRAWITEMSTRUCT* item, LPCWSTR text, BOOL enabled);

// What the visual-styles module draws through: this process's drawing.
const KaveloThemeHost* ThemeHostTable();
