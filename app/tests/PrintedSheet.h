#pragma once
// What a print job of the program left in the port file of the printer we
// ship, read back as sheets of pixels, and where on a sheet the ink lies.

#include <climits>
#include <filesystem>
#include <vector>

#include "driver/output/PortDecoder.h"

// The port file of the printer, emptied; empty when the printer or its
// port cannot be read.
std::filesystem::path EmptyPort(const char16_t* printer);

// The sheets the port file holds.
std::vector<PortSheet> PortSheets(const std::filesystem::path& port);

// The box around a picture's ink (pixels darker than mid-grey), in pixels.
struct InkBox {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  void Add(int x, int y);
  bool Empty() const { return right < 0; }
};

InkBox PrintedInk(const PortSheet& sheet);

// Where the lines of ink that a straight walk over the sheet meets begin,
// in millimetres from the sheet's edge the walk starts at: down the column
// `at` millimetres from the left edge, or across the row `at` millimetres
// from the top.
enum class Walk { kDown, kAcross };
std::vector<double> InkLinesMet(const PortSheet& sheet, Walk walk, double at);
