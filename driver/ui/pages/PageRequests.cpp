/*
 * Sends a page request synchronously; a missing window answers 0.
 */
#include "driver/ui/pages/PageRequests.h"

#include "platform/ui/WinUser.h"

LRESULT SendPageRequest(HWND target, LPARAM code) {
  if (!target || !IsWindow(target)) return 0;
  return SendMessageW(target, WM_USER, 0, code);
}
