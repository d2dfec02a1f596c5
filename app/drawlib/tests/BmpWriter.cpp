/*
 * Builds the bitmaps the tests read, either as BMP file bytes or directly as a packed block in
 * memory. MakeBmp appends its fields little-endian through Put16 and Put32 and checks nothing, so
 * a layout that contradicts itself reaches the reader as written. WriteTestFile puts such bytes on
 * disk, while MakeIndexedDib needs no file.
 */
#include "app/drawlib/tests/BmpWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/base/types/ByteOrder.h"
#include "testing/TestOutput.h"

namespace {

void Put16(std::vector<BYTE>& out, WORD v) {
  BYTE b[2];
  StoreLE16(b, v);
  out.insert(out.end(), b, b + 2);
}

void Put32(std::vector<BYTE>& out, DWORD v) {
  BYTE b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}

}  // namespace

std::vector<BYTE> MakeBmp(const BmpLayout& layout) {
  std::vector<BYTE> info;
  // The core header has 16-bit sizes and 3-byte colours, and no place for compression, masks or
  // clrUsed, which are ignored here. Any headerSize but 12 gives the 40-byte header.
  if (layout.headerSize == 12) {
    Put32(info, 12);
    Put16(info, static_cast<WORD>(layout.width));
    Put16(info, static_cast<WORD>(layout.height));
    Put16(info, 1);
    Put16(info, layout.bitCount);
    for (DWORD c : layout.table) {
      info.push_back(static_cast<BYTE>(c));
      info.push_back(static_cast<BYTE>(c >> 8));
      info.push_back(static_cast<BYTE>(c >> 16));
    }
  } else {
    Put32(info, 40);
    Put32(info, static_cast<DWORD>(layout.width));
    Put32(info, static_cast<DWORD>(layout.height));
    Put16(info, 1);
    Put16(info, layout.bitCount);
    Put32(info, layout.compression);
    Put32(info, static_cast<DWORD>(layout.bits.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    // A clrUsed of its own lets the declared count differ from the entries really written.
    Put32(info, layout.clrUsed != 0 ? layout.clrUsed : static_cast<DWORD>(layout.table.size()));
    Put32(info, 0);
    // Masks come straight after the header and before the colours.
    for (DWORD m : layout.masks) Put32(info, m);
    for (DWORD c : layout.table) Put32(info, c);
  }
  std::vector<BYTE> file;
  // The info part is built first because this offset needs its length: with two colours, 14 + 40 +
  // 8 = 62.
  const DWORD offBits = 14 + static_cast<DWORD>(info.size());
  Put16(file, 0x4D42);
  Put32(file, offBits + static_cast<DWORD>(layout.bits.size()));
  Put16(file, 0);
  Put16(file, 0);
  Put32(file, offBits);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), layout.bits.begin(), layout.bits.end());
  return file;
}

std::string WriteTestFile(const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = testing_support::TestOutputPath(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  // The path is answered even if the file could not be opened; the failure then shows when it is
  // read. Empty bytes leave an empty file.
  if (f) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

HGLOBAL MakeIndexedDib(LONG width, LONG height, WORD bitCount, const std::vector<DWORD>& table,
                       const std::vector<BYTE>& bits) {
  HGLOBAL block = NewPackedDib(width, height, bitCount, static_cast<DWORD>(table.size()));
  DibRows rows(block);
  for (size_t i = 0; i < table.size(); ++i) StoreLE32(rows.Table() + 4 * i, table[i]);
  // Copied as they stand, so bits must already be padded rows, bottom row first, and fit the
  // block. The caller owns the block returned.
  std::memcpy(rows.Bits(), bits.data(), bits.size());
  return block;
}
