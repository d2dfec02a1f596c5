#pragma once
// Parts whose attributes are measured on a device context (the text parts:
// a new face or size refits a frame that follows its text) take them through
// this setter, with the context the view draws on. The parts container hands
// the selection's attributes to it where a part offers it, and to
// CVwParts::SetAttribute otherwise; the drawing library needs no text part
// to do so.

#include "platform/base/types/WinTypes.h"

class CDC;

class CVwContextAttributes {
 public:
  virtual ~CVwContextAttributes() = default;
  // Answers what CVwParts::SetAttribute answers: 0 for an id the part does
  // not take. dc may be null when no context could be had.
  virtual int SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) = 0;
};
