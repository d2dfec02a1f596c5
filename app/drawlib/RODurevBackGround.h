#pragma once
// The face background part: a rectangle part owned by a parts container and
// stored by it directly (without class name).
//
// Stand-in: the background's own record (its fill, frame block, images and
// "Add Frame" flag) is not built yet, so its Serialize refuses to read or
// write and a container only stores and reads labels without a background
// (has-background DWORD 0). The container already goes through this class
// for every background it stores, loads, frames and deletes.

#include "app/drawlib/VwRectParts.h"

class CRODurevBackGround : public CVwRectParts {
  DECLARE_SERIAL(CRODurevBackGround)
 public:
  CRODurevBackGround() = default;

  // Raises the archive exception (genericException) in both directions
  // until the background record exists.
  void Serialize(CArchive& ar) override;
  // The frame's two points become the rectangle's left-top and right-bottom
  // corners; the rotated points are rebuilt.
  void SetFrameRect(const DRECT* r);
};
