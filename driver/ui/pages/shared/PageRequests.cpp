/*
 * Delivers a request synchronously; a null or destroyed target yields 0.
 */
#include "driver/ui/pages/shared/PageRequests.h"

#include "platform/ui/window/WinUser.h"

LRESULT SendPageRequest(HWND target, LPARAM code) {
  if (!target || !IsWindow(target)) return 0;
  return SendMessageW(target, WM_USER, 0, code);
}
