#pragma once
// The watermark group of the layout child: the owner-drawn list 3285 (no
// watermark, then every mark of the watermark list), the add-or-delete
// button 3286 and the edit button 3287. Adding, deleting and editing run in
// the dialogs of the preview module (driver data-file keys "PreviewUII" and
// "PreviewUI2I"), which is loaded for one dialog and freed after it; what
// the dialog hands back is checked and written into the watermark list and
// the settings.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

// Mode 0 edits the selected mark, mode 1 adds or deletes marks. The record
// index the settings end with, or -1 when the selected mark was deleted.
SHORT RunWatermarkModuleDialog(HWND child, SheetContext* context, LONG mode);
void FillWatermarkComboSelecting(HWND child, SheetContext* context, LONG index);
void ReloadWatermarkCombo(HWND child, SheetContext* context, LONG index);
void DrawWatermarkComboItem(HWND child, const DRAWITEMSTRUCT* item, SheetContext* context);
// The commands of 3285 (its selection change), 3286 and 3287.
void OnWatermarkCommand(HWND child, SheetContext* context, int controlId);
