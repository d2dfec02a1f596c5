// The visual-styles module: themed push buttons and edit fields in the
// colours of the desktop's GTK theme, drawn through the loading process.

#include <cstdint>

#include "modules/uxtheme/UxTheme.h"
#include "platform/base/types/HResult.h"

#ifdef KAVELO_THEME_GTK
#include <gtk/gtk.h>
#endif

namespace {

constexpr HRESULT kFailed = static_cast<HRESULT>(0x80004005);  // E_FAIL

// Borrowed from the loading process, not copied, so the struct must stay alive while attached.
// Null means no theme is active.
const KaveloThemeHost* g_host = nullptr;

enum class ThemeClass { Button, Edit };
struct ThemeData {
  ThemeClass kind;
};
// The addresses of these two objects are the theme handles given out, so opening a theme allocates
// nothing.
ThemeData g_button{ThemeClass::Button};
ThemeData g_edit{ThemeClass::Edit};

constexpr int kColorWindow = 5, kColorWindowText = 8, kColorHighlight = 13, kColorBtnFace = 15,
              kColorBtnShadow = 16, kColorGrayText = 17, kColorBtnText = 18;

// COLORREF keeps red in the lowest byte: Rgb(53, 132, 228) gives 0xE48435.
COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Moves each channel of a towards b by the percentage, in integer arithmetic. With the fallback
// colours, Mix(Face(), Text(), 35) gives 240 + (0 - 240) * 35 / 100 = 156 per channel.
COLORREF Mix(COLORREF a, COLORREF b, int percentOfB) {
  auto channel = [&](int shift) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    return x + (y - x) * percentOfB / 100;
  };
  return Rgb(channel(0), channel(8), channel(16));
}

#ifdef KAVELO_THEME_GTK
// A named colour of the desktop's theme, or the fallback.
COLORREF ThemeColour(const char* name, COLORREF fallback) {
  // The style context gets a path with a single window node, so the theme's named colours can be
  // looked up without creating a widget. Both objects are released before the result is used.
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  GdkRGBA colour{};
  const bool found = gtk_style_context_lookup_color(context, name, &colour);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  if (!found) return fallback;
  // GDK channels run from 0 to 1; adding 0.5 rounds to the nearest byte, so 0.5 becomes 128.
  return Rgb(static_cast<int>(colour.red * 255 + 0.5), static_cast<int>(colour.green * 255 + 0.5),
             static_cast<int>(colour.blue * 255 + 0.5));
}
bool DesktopHasDisplay() { return gdk_display_get_default() != nullptr; }
#else
COLORREF ThemeColour(const char*, COLORREF fallback) { return fallback; }
bool DesktopHasDisplay() { return false; }
#endif

// The test order matters: the host is checked for null before it is read. Functions that draw call
// this first and may then use g_host.
bool Active() { return g_host && g_host->showsWindows && DesktopHasDisplay(); }

COLORREF Face() { return ThemeColour("theme_bg_color", Rgb(240, 240, 240)); }
COLORREF Base() { return ThemeColour("theme_base_color", Rgb(255, 255, 255)); }
COLORREF Text() { return ThemeColour("theme_fg_color", Rgb(0, 0, 0)); }
COLORREF Selected() { return ThemeColour("theme_selected_bg_color", Rgb(53, 132, 228)); }
COLORREF Border() { return ThemeColour("borders", Mix(Face(), Text(), 35)); }
COLORREF Insensitive() { return ThemeColour("insensitive_fg_color", Mix(Face(), Text(), 45)); }

// Compares the handle with the known addresses and never dereferences it, so a null or foreign
// handle gives null.
const ThemeData* DataOf(HTHEME theme) {
  if (theme == &g_button) return &g_button;
  if (theme == &g_edit) return &g_edit;
  return nullptr;
}

}  // namespace

extern "C" {

// A struct smaller than this module's own is refused and the earlier host stays in place, since
// its later members could not be read. Null is accepted and detaches the host.
__attribute__((visibility("default"))) BOOL KaveloThemeAttach(const KaveloThemeHost* host) {
  if (host && host->size < sizeof(KaveloThemeHost)) return FALSE;
  g_host = host;
  return TRUE;
}

__attribute__((visibility("default"))) BOOL IsThemeActive() { return Active() ? TRUE : FALSE; }

__attribute__((visibility("default"))) HTHEME OpenThemeData(HWND, LPCWSTR classList) {
  if (!Active() || !classList) return nullptr;
  auto equals = [classList](const char16_t* name) {
    int i = 0;
    for (; name[i] && classList[i]; ++i) {
      // Setting bit 0x20 makes ASCII letters compare without regard to case.
      const auto a = classList[i] | 0x20, b = name[i] | 0x20;
      if (a != b) return false;
    }
    // The name must end where the list ends or a semicolon follows: "button;x" matches Button,
    // "Buttons" does not.
    return name[i] == 0 && (classList[i] == 0 || classList[i] == u';');
  };
  if (equals(u"Button")) return &g_button;
  if (equals(u"Edit")) return &g_edit;
  return nullptr;
}

// Nothing is released, because the handles are static objects; a handle stays usable after
// closing.
__attribute__((visibility("default"))) HRESULT CloseThemeData(HTHEME theme) { return DataOf(theme) ? S_OK : kFailed; }

__attribute__((visibility("default"))) HRESULT EnableThemeDialogTexture(HWND, DWORD) {
  return Active() ? S_OK : kFailed;
}

__attribute__((visibility("default"))) BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int, int) {
  // Buttons are drawn with a rounded look over their parent's background.
  const ThemeData* data = DataOf(theme);
  return data && data->kind == ThemeClass::Button ? TRUE : FALSE;
}

__attribute__((visibility("default"))) HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect) {
  if (!Active() || !g_host->paintParentBackground) return kFailed;
  return g_host->paintParentBackground(window, dc, rect) ? S_OK : kFailed;
}

__attribute__((visibility("default"))) HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state,
                                                                   const RECT* rect, const RECT*) {
  const ThemeData* data = DataOf(theme);
  // Part 1 is both BP_PUSHBUTTON and EP_EDITTEXT, so one test serves both classes.
  if (!Active() || !data || !rect || part != 1) return kFailed;
  RECT inner = *rect;
  COLORREF fill = Face(), frame = Border();
  if (data->kind == ThemeClass::Button) {
    switch (state) {
      // With the fallback colours a hot button lightens from 240 to 246 per channel, and a pressed
      // one darkens to 204.
      case PBS_HOT: fill = Mix(Face(), Base(), 40); break;
      case PBS_PRESSED: fill = Mix(Face(), Text(), 15); break;
      case PBS_DISABLED: fill = Mix(Face(), Base(), 30); frame = Insensitive(); break;
      case PBS_DEFAULTED: frame = Selected(); break;
      default: break;
    }
  } else {
    fill = state == ETS_DISABLED ? Face() : Base();
  }
  // The fill comes first, as it covers the whole rectangle and would otherwise paint over the
  // frame.
  g_host->fillRect(dc, &inner, fill);
  g_host->frameRect(dc, &inner, frame);
  return S_OK;
}

__attribute__((visibility("default"))) COLORREF GetThemeSysColor(HTHEME, int colourId) {
  switch (colourId) {
    case kColorWindow: return Base();
    case kColorWindowText:
    case kColorBtnText: return Text();
    case kColorHighlight: return Selected();
    case kColorBtnFace: return Face();
    case kColorBtnShadow: return Border();
    case kColorGrayText: return Insensitive();
    default: return Face();
  }
}

__attribute__((visibility("default"))) HRESULT DrawThemeText(HTHEME theme, HDC dc, int, int state, LPCWSTR text,
                                                             int count, DWORD flags, DWORD, const RECT* rect) {
  if (!Active() || !DataOf(theme) || !text || !rect) return kFailed;
  RECT area = *rect;
  // ETS_DISABLED and PBS_DISABLED are both 4, so this test greys the text of either class. The
  // host takes a writable rectangle, hence the copy that leaves the caller's unchanged.
  g_host->drawText(dc, text, count, &area, flags, state == ETS_DISABLED ? Insensitive() : Text());
  return S_OK;
}

}  // extern "C"
