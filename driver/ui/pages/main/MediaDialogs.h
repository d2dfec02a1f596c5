#pragma once
// Four small modal dialogs of the document sheet, run with the calling
// page's context: the advice about a chosen media (3540), the output paper
// a page is scaled onto when its paper cannot be printed directly (4000),
// the edge option after a paper-source change (4150) and whether a media
// choice may switch the paper source (3545).

#include "platform/ui/window/WinUser.h"

constexpr UINT kMediaAdviceTemplate = 3540;
constexpr UINT kOutputPaperTemplate = 4000;
constexpr UINT kEdgeOptionTemplate = 4150;
constexpr UINT kMediaConfirmTemplate = 3545;

// Ends with 1 whichever way it is closed.
INT_PTR MediaAdviceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 with fit-to-paper scaling onto the chosen output paper, 0 (settings
// restored) on Cancel.
INT_PTR OutputPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 keeps the chosen edge option, 0 (settings restored) on Cancel.
INT_PTR EdgeOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the user agrees, 5 for Cancel or the refusal button.
INT_PTR MediaConfirmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
