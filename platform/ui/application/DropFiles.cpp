/*
 * Carries dropped file names to a window in a WM_DROPFILES message. PostDroppedFiles puts a copy
 * of the names in a heap object, the drop handle; the receiver reads it with DragQueryFileA and
 * must free it with DragFinish.
 */
#include "platform/ui/application/DropFiles.h"

#include <algorithm>
#include <cstring>

struct HDROP__ {
  std::vector<std::string> paths;
};

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, accept ? (style | WS_EX_ACCEPTFILES) : (style & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  if (!drop) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (!buffer) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  // One byte is kept for the terminator: with size 5, "/tmp/a" is cut to "/tmp" and the answer is
  // 4. Size 0 was turned away above, since size - 1 would wrap round.
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) { delete drop; }

bool PostDroppedFiles(HWND hwnd, const std::vector<std::string>& paths) {
  if (!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) || paths.empty()) return false;
  auto* drop = new HDROP__{paths};
  if (!PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    // No receiver will get the handle, so it is freed here; once posted, it is the receiver's.
    delete drop;
    return false;
  }
  return true;
}
