#pragma once
// Helpers of the art-text tests: styles made from a text, face and size,
// gradations and extrusion, and parts set up as a loaded part would be.

#include <cstring>
#include <memory>

#include "app/text/arttext/ArtShared.h"
#include "app/text/arttext/VwArtTextParts.h"
#include "app/text/tests/TextTestSupport.h"

// A horizontal style, solid black, no pen, on a preset.
inline ARTTEXTSTYLE ArtStyle(const char* text, const char* face, WORD size, WORD preset) {
  ARTTEXTSTYLE s;
  s.SetText(text);
  std::strncpy(s.face, face, ARTTEXTSTYLE::kFaceBytes - 1);
  s.size = size;
  s.preset = preset;
  s.fillKind = ARTTEXTSTYLE::kSolid;
  s.fillColor = 0;
  s.penKind = 0;
  s.penWidth = 0;
  s.horizontal = 1;
  return s;
}

inline FIG_GRAD ArtGradation(COLORREF from, COLORREF to) {
  FIG_GRAD g{};
  g.shape = 0;
  g.dibSize = 64;
  g.angle = 0;
  g.offsetX = 50;
  g.offsetY = 50;
  g.stopCount = 2;
  g.stopPos[1] = 100;
  g.stopColor[0] = from;
  g.stopColor[1] = to;
  return g;
}

inline void Extrude(ARTTEXTSTYLE& s, COLORREF side, double depth = 60, double tiltX = 25, double tiltY = -20) {
  s.threeD = 1;
  s.sideRed = GetRValue(side);
  s.sideGreen = GetGValue(side);
  s.sideBlue = GetBValue(side);
  s.depth = depth;
  s.tiltX = tiltX;
  s.tiltY = tiltY;
}

// A part at (left, top) set up from the style measured on the context.
inline std::unique_ptr<CVwArtTextParts> MakeArt(CDC* measuring, const ARTTEXTSTYLE& style, BOOL deformed,
                                                double left, double top) {
  auto part = std::make_unique<CVwArtTextParts>();
  part->Create(measuring, style, deformed, 254.0, left, top);
  return part;
}
