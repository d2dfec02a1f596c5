#pragma once
// Help. A program's compiled help file of Windows ("name.chm") is here a
// folder of HTML pages beside it, "name-help", whose entry page is
// "index.html"; a help context n has its own page "context-n.html" when the
// folder holds one. The pages open in the desktop's browser.

#include <string>

#include "platform/ui/WinUser.h"

// Commands of HtmlHelp.
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_DISPLAY_TEXT_POPUP = 0x000E;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// A text popup (HH_DISPLAY_TEXT_POPUP, data: this record): the text, or
// string idString of hinst when pszText is null, at pt (screen), in the
// colours given (-1: the system's tooltip colours), inside the margins
// (-1: the usual). The popup's font is the dialogs' font whatever pszFont
// ("face, size, charset, style") asks for.
struct HH_POPUP {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  LPCSTR pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  LPCSTR pszFont;
};

// Commands of WinHelp, which the framework turns into HtmlHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FINDER = 0x000B;

// The folder of pages that belongs to a help file.
std::string HelpPagesFolder(const std::string& helpFile);
// True when the help file's pages are installed.
bool IsHelpInstalled(const std::string& helpFile);

// Opens the page for the command (HH_CLOSE_ALL does nothing; a browser
// window is not ours to close). Answers the caller's window (there is no
// help window of its own) when the page was handed to the browser, null
// when no help is installed or no browser could be started. A text popup
// needs no help file: the answer is the popup's window, which goes at the
// next click or key (or the next popup).
HWND HtmlHelpA(HWND caller, LPCSTR helpFile, UINT command, DWORD_PTR data);
