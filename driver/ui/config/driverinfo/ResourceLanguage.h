#pragma once
// The language of a resource library: the language word of the first entry
// of "\VarFileInfo\Translation" in its version resource. The settings'
// resource-language word and the watermark list's built-in marks both
// follow it.

#include "platform/base/types/WinTypes.h"

// 1033 (English, United States) for a null path, a file without version
// information or a translation list without entries.
WORD ReadResourceLanguage(LPCWSTR path);
