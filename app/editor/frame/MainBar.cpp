/*
 * Places the template's controls, builds the bar's buttons in two sizes, and lets callers read or
 * set the latch of two of them. Tables drive the building; the latch state itself lives in the
 * buttons, which are looked up by id each time.
 */
#include "app/editor/frame/MainBar.h"

#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/framework/core/FrameworkIds.h"

namespace {

constexpr ToolLayoutRow kLayout[] = {
    {ID_FILE_NEW, 4, 8, 51, 31},           {IDC_BAR_1, 2, 46, 55, -1},
    {ID_FILE_OPEN, 59, 8, 51, 31},         {IDC_BAR_2, 57, 46, 55, -1},
    {ID_FILE_PRINT, 114, 8, 51, 31},       {IDC_BAR_3, 112, 46, 55, -1},
    {ID_BAR_SAVE, 169, 8, 51, 31},         {IDC_BAR_4, 167, 46, 55, -1},
    {IDC_BAR_5, 224, -1, 2, 62},           {ID_DIAMETER_SETTINGS, 236, 8, 51, 31},
    {IDC_BAR_6, 226, 46, 71, -1},          {IDC_BAR_7, 297, -1, 2, 62},
    {ID_EDIT_UNDO, 302, 18, 39, 31},       {ID_EDIT_REDO, 344, 18, 39, 31},
    {ID_EDIT_CLEAR_PARTS, 386, 18, 39, 31}, {IDC_BAR_8, 428, -1, 2, 62},
    {ID_FIT_IN_WINDOW, 433, 18, 39, 31},   {ID_ENLARGE, 475, 18, 39, 31},
    {ID_REDUCE, 517, 18, 39, 31},          {ID_DISPLAY_GRID, 559, 18, 39, 31},
    {ID_EDITING_FACE, 601, 18, 39, 31},
};

// The first five rows must stay the large buttons, since InitButtons gives out sizes by position
// in this table.
constexpr ToolButtonRow kButtons[] = {
    {ID_FILE_NEW, {341, 342, 343, 344, 345}, 366},
    {ID_FILE_OPEN, {346, 347, 348, 349, 350}, 366},
    {ID_FILE_PRINT, {351, 352, 353, 354, 355}, 366},
    {ID_BAR_SAVE, {356, 357, 358, 359, 360}, 366},
    {ID_DIAMETER_SETTINGS, {361, 362, 363, 364, 365}, 366},
    {ID_EDIT_UNDO, {367, 368, 369, 370, 371}, 407},
    {ID_EDIT_REDO, {372, 373, 374, 375, 376}, 407},
    {ID_EDIT_CLEAR_PARTS, {377, 378, 379, 380, 381}, 407},
    {ID_FIT_IN_WINDOW, {382, 383, 384, 385, 386}, 407},
    {ID_ENLARGE, {387, 388, 389, 390, 391}, 407},
    {ID_REDUCE, {392, 393, 394, 395, 396}, 407},
    {ID_DISPLAY_GRID, {397, 398, 399, 400, 401}, 407},
    {ID_EDITING_FACE, {402, 403, 404, 405, 406}, 407},
};

// Both latch methods ask this first, so the set of latching buttons is decided in one place.
bool Latchable(UINT id) { return id == ID_FIT_IN_WINDOW || id == ID_DISPLAY_GRID; }

}  // namespace

IMPLEMENT_DYNCREATE(CMainBar, CToolButtonBar)

void CMainBar::InitButtons() {
  LayOutTemplateControls(this, kLayout, std::size(kLayout));
  std::vector<SIZE> sizes;
  // One size per row, in table order: rows 0 to 4 get 51 by 31 and rows 5 to 12 get 39 by 31,
  // matching kLayout.
  for (size_t i = 0; i < std::size(kButtons); ++i) sizes.push_back(i < 5 ? SIZE{51, 31} : SIZE{39, 31});
  BuildToolButtons(this, kButtons, std::size(kButtons), RUNTIME_CLASS(CToolButton), sizes, m_buttons);
}

BOOL CMainBar::IsButtonLatched(UINT id) const {
  // An id that cannot latch, or that has no button, reads as not latched.
  CToolButton* button = Latchable(id) ? FindButton(id) : nullptr;
  return button && button->m_nState == CToolButton::kLatched;
}

void CMainBar::SetButtonLatched(UINT id, BOOL on) {
  if (Latchable(id)) Latch(FindButton(id), on);
}
