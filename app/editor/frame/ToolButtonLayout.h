#pragma once
// The two passes by which the bars, the graphics palette and the new-label
// dialog lay out the controls of their templates and build their tool
// buttons from tables.

#include <memory>
#include <vector>

#include "app/editor/frame/ToolButton.h"

// One control: -1 keeps the template's value. Pixels in the window's client
// coordinates.
struct ToolLayoutRow {
  UINT id;
  int left;
  int top;
  int width;
  int height;
};

// One button: its command id, the bitmaps of states 0 to 4 and its mask
// (0: no mask).
struct ToolButtonRow {
  UINT id;
  UINT bitmaps[5];
  UINT mask;
};

// Sizes and moves each control of the table, then makes the window the
// union of the controls with the margins of its top-left on the right and
// bottom as well (its top-left corner stays).
void LayOutTemplateControls(CWnd* window, const ToolLayoutRow* rows, size_t count);

// Makes a button of `kind` (CToolButton or a derived class) on each control
// of the table, with an image list of the size given; a state whose bitmap
// is missing takes the state-0 bitmap. Buttons are stored at their rows'
// places.
void BuildToolButtons(CWnd* window, const ToolButtonRow* rows, size_t count, CRuntimeClass* kind, int width, int height,
                      std::vector<std::unique_ptr<CToolButton>>& buttons);
// The same with a size per row (the main bar's two sizes).
void BuildToolButtons(CWnd* window, const ToolButtonRow* rows, size_t count, CRuntimeClass* kind,
                      const std::vector<SIZE>& sizes, std::vector<std::unique_ptr<CToolButton>>& buttons);
