/*
 * Keeps one error code per thread, so a dialog failing on one thread leaves another's code
 * unchanged.
 */
#include "platform/ui/detail/CommonDialogError.h"

#include "platform/ui/commondialogs/CommDlg.h"

namespace {

thread_local DWORD lastError = 0;

}  // namespace

namespace ui::detail {

void SetCommonDialogError(DWORD error) { lastError = error; }

}  // namespace ui::detail

DWORD CommDlgExtendedError() { return lastError; }
