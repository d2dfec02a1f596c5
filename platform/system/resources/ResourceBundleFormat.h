#pragma once
// The resource bundle file: the compiled resources of one module (strings,
// dialog templates, menus, accelerators, bitmaps, icons, version data and
// typed binary resources), written by kavelo-rc and read at run time.
//
// Layout, all little-endian:
//   header (16 bytes)
//     0  u32 magic "KVRB"
//     4  u16 version (1)
//     6  u16 size of one directory entry (16)
//     8  u32 number of entries
//    12  u32 offset of the directory
//   resource data, each block starting on a 4-byte boundary (dialog and
//   version data hold DWORD-aligned records relative to their start)
//   directory: the entries, sorted by type, id and language
//     0  u16 type      (RT_* number or a custom number)
//     2  u16 id
//     4  u16 language  (LANGID; 0 is neutral)
//     6  u16 reserved  (0)
//     8  u32 offset of the data from the start of the file
//    12  u32 size of the data in bytes
//
// The data of each type is the standard binary resource layout that the
// Windows calls return, so that code reading LockResource's bytes works
// unchanged: RT_STRING blocks of 16 counted UTF-16 strings, RT_DIALOG as
// DLGTEMPLATEEX, RT_MENU as MENU or MENUEX templates, RT_ACCELERATOR as
// 8-byte ACCEL table entries, RT_BITMAP as a packed DIB (the file without
// its BITMAPFILEHEADER), RT_ICON / RT_GROUP_ICON and RT_CURSOR /
// RT_GROUP_CURSOR as the image and directory records, RT_VERSION as a
// VS_VERSIONINFO tree.

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t kResourceBundleMagic = 0x4252564Bu;  // "KVRB" read as a little-endian u32
constexpr std::uint16_t kResourceBundleVersion = 1;
constexpr std::uint32_t kResourceBundleHeaderSize = 16;
constexpr std::uint32_t kResourceBundleEntrySize = 16;
// The most bytes a bundle can be, offsets and sizes being 32-bit.
constexpr std::uint64_t kResourceBundleLimit = 0xFFFFFFFFu;

struct ResourceBundleHeader {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t entrySize;
  std::uint32_t entryCount;
  std::uint32_t directoryOffset;
};
static_assert(sizeof(ResourceBundleHeader) == kResourceBundleHeaderSize);

struct ResourceBundleEntry {
  std::uint16_t type;
  std::uint16_t id;
  std::uint16_t language;
  std::uint16_t reserved;
  std::uint32_t offset;
  std::uint32_t size;
};
static_assert(sizeof(ResourceBundleEntry) == kResourceBundleEntrySize);

// One resource to be written.
struct ResourceBundleItem {
  std::uint16_t type;
  std::uint16_t id;
  std::uint16_t language;
  std::vector<std::uint8_t> data;
};

// The size of the file WriteResourceBundle makes of these resources.
std::uint64_t ResourceBundleSize(const std::vector<ResourceBundleItem>& items);

// The file for a set of resources (sorted here; the caller has checked that
// no type, id and language appear twice, and that the file is no larger
// than kResourceBundleLimit). Each resource's data is let go once it is in
// the file, so that no resource is held twice.
std::vector<std::uint8_t> WriteResourceBundle(std::vector<ResourceBundleItem> items);

// Reads and checks the header and directory of a bundle held in memory:
// the magic, the version, the entry size, that the directory and every
// resource lie inside the file, and that the entries are sorted. On failure
// answers false with a reason in `error`.
bool ReadResourceBundleDirectory(const std::uint8_t* data, std::size_t size, std::vector<ResourceBundleEntry>* entries,
                                 std::string* error);
