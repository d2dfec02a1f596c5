#pragma once
// Writing pictures to PNG files, for tests and for looking at output.

#include <string>

#include "platform/base/types/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

bool WriteSurfacePng(cairo_surface_t* surface, const std::string& path);
bool WriteBitmapPng(HBITMAP bitmap, const std::string& path);
// The pixels of a context's device (its surface, or the bitmap selected
// into a memory context); false for devices that keep no pixels.
bool WriteDcPng(HDC hdc, const std::string& path);
