/*
 * Shows help as text popups, as HTML pages opened through the shell, and as named window types
 * that callers define and query. HtmlHelpA serves the popups and the pages kept in a folder beside
 * the help file; HtmlHelpW serves topics and window types. A popup window owns its text and frees
 * it when destroyed, and one global handle keeps it to a single popup. Window types sit in a map
 * keyed by book and name and guarded by a mutex, each with a hidden window whose handle is
 * returned to the caller.
 */
#include "platform/ui/window/HtmlHelp.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/ui/detail/Text.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text popup: one at a time, the text drawn in its colours within its
// margins; a click, a key or the loss of the focus closes it.
struct TextPopup {
  std::string text;
  COLORREF foreground = 0;
  COLORREF background = 0;
  RECT margins{};
};

constexpr WCHAR kPopupClass[] = u"KaveloHelpPopup";
HWND g_popup = nullptr;

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until ShowTextPopup stores the pointer, so messages sent during creation must not use it.
  // Painting comes after that, as the window is shown later.
  auto* popup = reinterpret_cast<TextPopup*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      HBRUSH brush = CreateSolidBrush(popup->background);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      SetTextColor(dc, popup->foreground);
      SetBkMode(dc, TRANSPARENT);
      RECT text{client.left + popup->margins.left, client.top + popup->margins.top,
                client.right - popup->margins.right, client.bottom - popup->margins.bottom};
      DrawTextA(dc, popup->text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
      DestroyWindow(hwnd);
      return 0;
    // The window owns its TextPopup and frees it with its last message. The handle is compared
    // first, so that an older popup going away cannot clear the entry of a newer one.
    case WM_NCDESTROY:
      delete popup;
      if (g_popup == hwnd) g_popup = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND ShowTextPopup(HWND caller, const HH_POPUP& request) {
  // The old popup goes first; its WM_NCDESTROY clears g_popup before the new handle is stored.
  if (g_popup) DestroyWindow(g_popup);
  auto popup = std::make_unique<TextPopup>();
  if (request.pszText) {
    popup->text = request.pszText;
  } else {
    // Text from a string resource is limited to 1023 characters; a string that cannot be loaded
    // leaves the popup empty.
    char text[1024] = {};
    LoadStringA(request.hinst, request.idString, text, sizeof text);
    popup->text = text;
  }
  // A colour of -1 asks for the system's tooltip colour.
  popup->foreground = request.clrForeground == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_INFOTEXT) : request.clrForeground;
  popup->background = request.clrBackground == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_INFOBK) : request.clrBackground;
  popup->margins = request.rcMargins;
  for (LONG* side : {&popup->margins.left, &popup->margins.top, &popup->margins.right, &popup->margins.bottom}) {
    // A negative margin means the default of 6 pixels, while 0 is kept as no margin.
    if (*side < 0) *side = 6;
  }
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    // Remains false when registration fails, so the next popup tries again.
    registered = RegisterClassW(&wc) != 0;
  }
  // A popup as wide as a line of 300 pixels wraps its text within; it grows
  // down to fit.
  constexpr int kWidth = 300;
  HDC screen = GetDC(nullptr);
  // With default margins the text is measured at 300 - 6 - 6 = 288 pixels. DT_CALCRECT draws
  // nothing and extends the bottom to fit; the other flags must match those in PopupProc, or the
  // lines would break differently. A text 40 high gives a window of 40 + 6 + 6 + 2 = 54.
  RECT measure{0, 0, kWidth - popup->margins.left - popup->margins.right, 0};
  DrawTextA(screen, popup->text.c_str(), -1, &measure, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  ReleaseDC(nullptr, screen);
  const int height = (measure.bottom - measure.top) + popup->margins.top + popup->margins.bottom + 2;
  // The text is the window's too, for what reads windows' texts.
  const WString title = AnsiToWide(popup->text);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, title.c_str(), WS_POPUP | WS_BORDER,
                              request.pt.x, request.pt.y, kWidth, height, caller, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  // Ownership passes to the window here. On the failed creation above, the unique_ptr still frees
  // the popup.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(popup.release()));
  g_popup = hwnd;
  ShowWindow(hwnd, SW_SHOW);
  SetFocus(hwnd);
  return hwnd;
}

}  // namespace

// Drops the extension and adds "-help": "docs/app.chm" gives "docs/app-help". A dot before the
// last slash belongs to a folder, so "v1.2/app" gives "v1.2/app-help".
std::string HelpPagesFolder(const std::string& helpFile) {
  std::string base = helpFile;
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + "-help";
}

bool IsHelpInstalled(const std::string& helpFile) { return IsFile(HelpPagesFolder(helpFile) + "/index.html"); }

// Context 42 leads to "context-42.html" if that page exists. Otherwise, and for other commands,
// the index is returned without a test, so callers check IsHelpInstalled first.
std::string HelpPageFor(const std::string& helpFile, UINT command, DWORD_PTR data) {
  const std::string folder = HelpPagesFolder(helpFile);
  if (command == HH_HELP_CONTEXT) {
    const std::string context = folder + "/context-" + std::to_string(data) + ".html";
    if (IsFile(context)) return context;
  }
  return folder + "/index.html";
}

HWND HtmlHelpA(HWND caller, LPCSTR helpFile, UINT command, DWORD_PTR data) {
  if (command == HH_CLOSE_ALL) return caller;
  if (command == HH_DISPLAY_TEXT_POPUP) {
    const auto* request = reinterpret_cast<const HH_POPUP*>(data);
    return request ? ShowTextPopup(caller, *request) : nullptr;
  }
  if (!helpFile || !IsHelpInstalled(helpFile)) return nullptr;
  const std::string page = HelpPageFor(helpFile, command, data);
  const INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteA(caller, "open", page.c_str(), nullptr, nullptr, 1));
  // ShellExecute reports success with a value above 32.
  if (result <= 32) return nullptr;
  // Null would mean failure, so a call without a window gets the desktop's handle.
  return caller ? caller : GetDesktopWindow();
}

namespace {

// A defined window type with the strings its record points to.
struct WindowType {
  // Its string pointers refer to name and caption below, so they must be set again whenever those
  // strings change.
  HH_WINTYPE record{};
  WString name, caption;
  HWND window = nullptr;
};

struct LessNoCase {
  bool operator()(const WString& a, const WString& b) const { return WStrCmpI(a, b) < 0; }
};

// Guards g_types and its entries. Define and TypeWindow do not lock, so their callers must hold
// it.
std::mutex g_lock;
// Entries are held by pointer so that a record keeps its address while others are added;
// GetWinType hands that address out.
std::map<WString, std::unique_ptr<WindowType>, LessNoCase> g_types;

constexpr WCHAR kWindowClass[] = u"KaveloHelpWindow";

HWND TypeWindow(WindowType& type) {
  // One window serves a type for as long as it exists; if it was destroyed, a new one is made. It
  // has no size and is not shown, and serves as a handle.
  if (type.window && IsWindow(type.window)) return type.window;
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    registered = true;
  }
  type.window = CreateWindowExW(0, kWindowClass, type.caption.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                nullptr, nullptr);
  return type.window;
}

// "<book>" and the part after "::" (without the window type), and the
// window type after the last '>'.
struct Address {
  WString book, path, type;
};

// "app.chm::/intro.htm>main" gives book "app.chm", path "/intro.htm" and type "main". Without
// withPath, a "::" stays part of the book. Parts that are absent come out empty.
Address Split(WStringView text, bool withPath) {
  Address a;
  WStringView rest = text;
  const size_t angle = rest.rfind(u'>');
  if (angle != WStringView::npos) {
    a.type = WString(rest.substr(angle + 1));
    rest = rest.substr(0, angle);
  }
  const size_t colons = withPath ? rest.find(u"::") : WStringView::npos;
  a.book = WString(rest.substr(0, colons));
  if (colons != WStringView::npos) a.path = WString(rest.substr(colons + 2));
  return a;
}

// Pages are looked for in a folder named like the book without its extension: "docs\app.chm" with
// "intro.htm" gives "docs/app/intro.htm". Without a path the book itself is opened.
std::string PagePath(const Address& a) {
  std::string book = Utf16ToUtf8(a.book);
  std::replace(book.begin(), book.end(), '\\', '/');
  if (a.path.empty()) return book;
  std::string path = Utf16ToUtf8(a.path);
  std::replace(path.begin(), path.end(), '\\', '/');
  const size_t dot = book.rfind('.'), slash = book.rfind('/');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? book.substr(0, dot)
                                                                                                   : book;
  return stem + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

// The book's title, its "main" caption; false when the book cannot be read
// or has none.
bool BookTitle(const WString& book, WString* title) {
  std::ifstream in(Utf16ToUtf8(book), std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str(), lower = text;
  // Lowered byte by byte, so positions found in the copy also hold in the original text, from
  // which the title is cut.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t open = lower.find("<title>"), close = lower.find("</title>");
  // 7 is the length of "<title>". For "<title>Help</title>" open is 0 and close is 11, which
  // leaves 4 characters; an empty title counts as none.
  if (open == std::string::npos || close == std::string::npos || close <= open + 7) return false;
  *title = Utf8ToUtf16(text.substr(open + 7, close - open - 7));
  return true;
}

// Window types belong to their book.
WString TypeKey(const WString& book, const WString& name) { return book + u">" + name; }

// Returns the existing entry or a new empty one, and points the record at the entry's own copy of
// the name.
WindowType& Define(const WString& book, const WString& name) {
  auto& slot = g_types[TypeKey(book, name)];
  if (!slot) slot = std::make_unique<WindowType>();
  slot->name = name;
  slot->record.pszType = slot->name.c_str();
  return *slot;
}

HWND DisplayTopic(HWND caller, LPCWSTR file) {
  const Address a = Split(file, true);
  const std::string page = PagePath(a);
  const WString wide = Utf8ToUtf16(page);
  // The page is opened before the lock is taken, so a slow launch does not hold up other threads,
  // and a failed one defines no type.
  if (reinterpret_cast<INT_PTR>(ShellExecuteW(caller, u"open", wide.c_str(), nullptr, nullptr, SW_SHOW)) <= 32)
    return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  return TypeWindow(Define(a.book, a.type.empty() ? WString(u"main") : a.type));
}

HWND SetWinType(LPCWSTR book, const HH_WINTYPE* source) {
  if (!book || !source || !source->pszType || !source->fUniCodeStrings) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  WindowType& type = Define(book, source->pszType);
  // Copies the caller's string pointers as well, so both are replaced below by pointers to the
  // entry's own strings, which outlive the call.
  type.record = *source;
  type.caption = source->pszCaption ? WString(source->pszCaption) : WString();
  type.record.pszType = type.name.c_str();
  type.record.pszCaption = type.caption.empty() ? nullptr : type.caption.c_str();
  type.record.hwndHelp = TypeWindow(type);
  return type.record.hwndHelp;
}

HWND GetWinType(LPCWSTR file, HH_WINTYPE** out) {
  const Address a = Split(file, false);
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_types.find(TypeKey(a.book, a.type));
  // "main" need not be defined beforehand: it is made from the book's title on first request.
  // Other undefined types fail, and so does "main" when the book has no readable title.
  if (it == g_types.end() && WStrEqualI(a.type, u"main")) {
    WString title;
    if (BookTitle(a.book, &title)) {
      WindowType& main = Define(a.book, u"main");
      main.caption = title;
      main.record.cbStruct = sizeof(HH_WINTYPE);
      main.record.fUniCodeStrings = TRUE;
      main.record.pszCaption = main.caption.c_str();
      // Found under the caller's spelling too, since the map ignores case.
      it = g_types.find(TypeKey(a.book, a.type));
    }
  }
  // Failure is -1 here, not null as in the other commands.
  if (it == g_types.end()) return reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
  if (out) *out = &it->second->record;
  return TypeWindow(*it->second);
}

}  // namespace

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  switch (command) {
    case HH_DISPLAY_TOPIC: return file ? DisplayTopic(caller, file) : nullptr;
    case HH_SET_WIN_TYPE: return SetWinType(file, reinterpret_cast<const HH_WINTYPE*>(data));
    case HH_GET_WIN_TYPE:
      return file ? GetWinType(file, reinterpret_cast<HH_WINTYPE**>(data))
                  : reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
    default: return nullptr;
  }
}

BOOL RegisterHtmlHelpControl() {
  HKEY key = nullptr;
  // Creates the key or opens an existing one. Its presence is all that is needed from this call,
  // so no values are written.
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kHtmlHelpClassKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  RegCloseKey(key);
  return TRUE;
}
