// CDIB from its archive form: the raw block of a memory archive (clipboard,
// undo) or of an older document, and the zlib stream of a document on disk.
// The first byte chooses: bit 0 an archive on a named file, bit 1 a
// document of version 1024.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/files/File.h"
#include "platform/framework/files/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static CLbxApp app;
  const BYTE how = data[0];
  app.m_nDocVersion = (how & 2) ? CLbxApp::kVersion1024 : CLbxApp::kVersionCurrent;
  std::vector<BYTE> bytes(data + 1, data + size);
  CDIB dib;
  if (how & 1) {
    const FuzzInputFile input(bytes.data(), bytes.size(), ".kv4");
    FuzzCatchAll([&] {
      CFile file(input.c_str(), CFile::modeRead);
      CArchive ar(&file, CArchive::load);
      dib.Serialize(ar);
    });
  } else {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    FuzzCatchAll([&] {
      CArchive ar(&file, CArchive::load);
      dib.Serialize(ar);
    });
  }
  return 0;
}
