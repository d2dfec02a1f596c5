#pragma once
// How the build-time picture tool writes its files: little-endian fields,
// whole files written under a temporary name and renamed when complete, and
// 24-bit BMP files of cairo surfaces, all into one output folder.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

void SetOutputFolder(std::string folder);
void Put16(std::vector<std::uint8_t>& out, unsigned v);
void Put32(std::vector<std::uint8_t>& out, unsigned v);
// The file `name` of the output folder; false (with a line on stderr) when
// it cannot be written.
bool WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
// A 24-bit bottom-up BMP of the surface.
bool WriteBmp(const std::string& name, cairo_surface_t* surface);

}  // namespace art
