#pragma once
// The driver's preview module, ours: it draws the bitmap file of a text
// watermark from the mark's text definition. The watermark list finds it
// through the driver data file (keys "PreviewUII" and "PreviewUI2I") and
// binds its two exports by name.
//
// A text definition is the mark's text, optionally followed by options
// separated by "|": "height=<pixels>" (the text height, 16 to 1024,
// default 120), "weight=<100..900>" (default 700), "italic=1", "frame=1" (a
// frame around the text) and "face=<family>" (default "Sans"). Unknown
// options are ignored; an empty text is refused.
//
// PreParseWBFCreateInfo parses a definition into the caller's zeroed
// information block of kTextMarkInfoSize bytes and answers 1, or 0 for a
// definition it cannot use. PreCreateTextWBF draws the text black on white
// and writes it as a 24-bit bottom-up Windows bitmap file to the path
// (through a temporary file renamed over it once whole); it answers 1, or 0
// for a block that PreParseWBFCreateInfo did not fill or a file that
// cannot be written. The resource library handle is the driver's
// user-interface resources; this module draws without them.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

constexpr UINT kTextMarkInfoSize = 1564;

using PreParseWBFCreateInfoProc = BOOL (*)(LPCWSTR definition, void* info);
using PreCreateTextWBFProc = BOOL (*)(HMODULE resources, const void* info, LPCWSTR path);

extern "C" {
BOOL PreParseWBFCreateInfo(LPCWSTR definition, void* info);
BOOL PreCreateTextWBF(HMODULE resources, const void* info, LPCWSTR path);
}
