/*
 * Looks up a resource number and a system cursor for the requested cursor, then loads one of them
 * and makes it current.
 */
#include "app/editor/view/ViewCursors.h"

#include "app/res/resource.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/window/WinUser.h"

namespace {

struct CursorSource {
  int resource;     // 0: a system cursor only
  LPCWSTR system;   // the system cursor, or the fallback
};

CursorSource SourceOf(ViewCursor cursor) {
  switch (cursor) {
    case kCursorCross:
      return {0, IDC_CROSS};
    case kCursorSizeAll:
      return {0, IDC_SIZEALL};
    case kCursorCopy:
      return {IDC_CURSOR_COPY, IDC_ARROW};
    case kCursorMove:
      return {IDC_CURSOR_MOVE, IDC_SIZEALL};
    case kCursorCreate:
      return {IDC_CURSOR_CREATE, IDC_CROSS};
    case kCursorRotate:
      return {IDC_CURSOR_ROTATE, IDC_CROSS};
    case kCursorRadius:
      return {IDC_CURSOR_RADIUS, IDC_CROSS};
    // The arrow, and any value outside the enumeration, end up here.
    default:
      return {0, IDC_ARROW};
  }
}

}  // namespace

void SetViewCursor(ViewCursor cursor) {
  const CursorSource source = SourceOf(cursor);
  HCURSOR handle = nullptr;
  if (source.resource != 0) handle = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(source.resource));
  // A zero resource number and a failed load both leave the handle null, so one test covers both.
  // The null module asks for the system's own cursor.
  if (handle == nullptr) handle = ::LoadCursorW(nullptr, source.system);
  ::SetCursor(handle);
}
