#pragma once
// How file names cross between the program and the people who use it.
//
// A path in the program's narrow strings holds the file system's own bytes
// (UTF-8 on this system) from the moment it is read from the disc, the
// command line or a dialog, so that every name on disc opens and is written
// back unchanged, whatever characters it has. The ANSI code page is kept
// for the program's text and its documents. A file name is converted only
// where a person sees it or types it: to UTF-16 for a window, or to the
// ANSI code page for a text that is shown in it (a title, a message).

#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"

// The name as a window shows it. A name that is not UTF-8 (written by
// another system) is read in the ANSI code page, so that it still shows.
WString FileNameToWide(std::string_view path);
// A name a person typed or chose, in the file system's bytes.
std::string WideToFileName(WStringView name);
// The name for a text in the ANSI code page; a character the page lacks
// shows as '?'.
std::string FileNameToAnsi(std::string_view path);
// A text of the ANSI code page that names a file (a message with the name
// put in it) as a window shows it: every mention of the name as the name
// itself, the rest as text of the page.
WString TextNamingFileToWide(std::string_view text, std::string_view name);
