// A label document as the label designer opens it from a file: the current
// form (.kv4, and the earlier versions and templates it reads the same way)
// or the older product's chunked file (.vkq), then each of its first faces
// drawn as a small sheet picture, and the document stored again, so that
// the drawing and the writer meet what the reader let in.
//
// The first byte chooses: bit 0 set, the older product's file; bit 1, the
// faces drawn; bit 2, the document stored. Drawing a soft-edged label
// takes a while at the screen's resolution, so inputs without bits 1 and 2
// let the reader alone be explored quickly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/application/ToolDocument.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // One application for the process, as the program has.
  static CToolDocument* const tool = new CToolDocument;
  const FuzzInputFile input(data + 1, size - 1, (data[0] & 1) ? ".vkq" : ".kv4");
  std::string error;
  bool opened = false;
  FuzzCatchAll([&] { opened = tool->Open(input.Path(), &error); });
  if (!opened) return 0;

  CLbxDoc& document = tool->Document();
  CLbxDrawSink sink;
  for (int face = 1; (data[0] & 2) && face <= std::min(tool->FaceCount(), 2); ++face) {
    FuzzCatchAll([&] {
      if (tool->SelectFace(face)) document.RenderSheetThumbnail(32, 32, 1, &sink);
    });
  }
  if (data[0] & 4) {
    FuzzCatchAll([&] {
      CMemFile stored;
      CArchive ar(&stored, CArchive::store);
      document.Serialize(ar);
      ar.Close();
    });
  }
  return 0;
}
