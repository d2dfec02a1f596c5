#pragma once
// A picture printed as a disc label: stretched over a disc of 118 mm
// centred on the page and cut to the printable ring around its 22 mm hole.

#include <string>

#include "platform/base/WinTypes.h"

class CPictureLabel {
 public:
  CPictureLabel() = default;
  ~CPictureLabel();
  CPictureLabel(const CPictureLabel&) = delete;
  CPictureLabel& operator=(const CPictureLabel&) = delete;

  // Reads a PNG, JPEG, TIFF or GIF file; false with the reason.
  bool Load(const std::string& path, std::string* error);
  // Draws the label into a printer context, in device pixels.
  bool Draw(HDC dc, std::string* error) const;

 private:
  HGLOBAL m_dib = nullptr;
};
