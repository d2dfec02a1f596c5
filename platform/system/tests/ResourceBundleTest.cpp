/*
 * Runs the Win32-style resource and version calls against compiled bundles and compares the
 * results with known values, mostly at the level of single bytes. Resource finds, loads and locks
 * an entry, and Bytes then reads its fields at explicit offsets, so the layout tests walk a
 * template with a running position that each variable-length field moves on. The later tests build
 * small bundles with WriteResourceBundle, damage or replace them, and check that loading refuses
 * them or picks up the change. A null module stands for the running program, and last-error checks
 * come directly after the call they concern.
 */
#include "platform/system/resources/ResourceAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/resources/ResourceBundle.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/modules/VersionInfo.h"
#include "platform/system/tests/data/include/resource.h"
#include "testing/TestOutput.h"

// These read the bundle that the build compiled from tests/data/TestResources.rc
// and placed beside the test program as system_tests.res.

namespace {

// Reads little-endian fields of a resource.
struct Bytes {
  // Borrowed from the loaded resource, and null when Resource found nothing. The readers below
  // check neither null nor the end of the data, so the caller must know that the offset is inside.
  const BYTE* p;
  // Builds the value byte by byte, so `at` may be odd and the host's byte order does not matter:
  // bytes 0x34, 0x12 give 0x1234.
  WORD U16(std::size_t at) const { return static_cast<WORD>(p[at] | (p[at + 1] << 8)); }
  // The high half is widened to DWORD before the shift; as a promoted int, a value of 0x8000 or
  // more would be shifted into the sign bit.
  DWORD U32(std::size_t at) const { return U16(at) | (static_cast<DWORD>(U16(at + 2)) << 16); }
  // A terminated UTF-16 string at `at`; `at` moves past it.
  WString Text(std::size_t& at) const {
    WString s;
    // Stops at the zero unit without stepping over it, which is why `at` moves once more after the
    // loop. An empty string therefore still takes 2 bytes.
    while (WCHAR c = U16(at)) {
      s.push_back(c);
      at += 2;
    }
    at += 2;
    return s;
  }
};

// Looks in the running program for any language. It uses EXPECT because gtest's ASSERT macros need
// a function returning void; a missing resource is recorded as a failure, and the caller gets a
// null pointer and size 0.
Bytes Resource(WORD id, ResourceTypeId type, DWORD* size = nullptr) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
  EXPECT_NE(found, nullptr) << "resource " << id << " of type " << type.id;
  if (size) *size = found ? SizeofResource(nullptr, found) : 0;
  return Bytes{found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr};
}

// Rounds up to a multiple of 4: 26 becomes 29 and then 28 once the low two bits are cleared, while
// 28 stays 28.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

TEST(ResourceBundle, StringsComeBackByIdInBothForms) {
  WCHAR wide[64];
  // The count leaves out the terminator: 20 characters here, with the quotes and the tab counting
  // as one each.
  ASSERT_EQ(LoadStringW(nullptr, IDS_HELLO, wide, 64), 20);
  EXPECT_EQ(WString(wide), u"Hello, \"world\"\tagain");
  EXPECT_EQ(LoadStringW(nullptr, IDS_LAST_IN_BLOCK, wide, 64), 15);
  EXPECT_EQ(WString(wide), u"Stra\u00dfe \u00e9t\u00e9 \u00fcber");
  EXPECT_EQ(LoadStringW(nullptr, IDS_SECOND_BLOCK, wide, 64), 12);

  // Cut to the buffer, terminated.
  EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, wide, 6), 5);
  EXPECT_EQ(WString(wide), u"Hello");
  // A size of 0 hands out the string in place.
  LPCWSTR inPlace = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, hence the cast. The text
  // is length-counted in the resource, so the string below is built with an explicit length rather
  // than up to a terminator.
  EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, reinterpret_cast<LPWSTR>(&inPlace), 0), 20);
  EXPECT_EQ(WString(inPlace, 5), u"Hello");

  char narrow[64];
  EXPECT_EQ(LoadStringA(nullptr, IDS_LAST_IN_BLOCK, narrow, 64), 15);
  EXPECT_EQ(std::string(narrow), WideToAnsi(u"Stra\u00dfe \u00e9t\u00e9 \u00fcber"));

  // Missing strings: an empty slot inside a block, a block that does not exist.
  for (UINT missing : {IDS_EMPTY_NEXT, 5000}) {
    // The buffer and the last error are set to other values first, so the checks prove that the
    // failing call itself wrote the empty string and the error code.
    wide[0] = u'x';
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, missing, wide, 64), 0);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  }
}

TEST(ResourceBundle, LanguagesAreChosenAsAsked) {
  // Strings are stored in blocks of 16, and the block number is the resource id. String 17, for
  // example, is in block 17 / 16 + 1 = 2, at slot 17 % 16 = 1.
  const WORD block = IDS_HELLO / 16 + 1;
  HRSRC neutral = FindResourceW(nullptr, MAKEINTRESOURCEW(block), RT_STRING);
  HRSRC german = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(block), MAKELANGID(0x07, 0x01));
  HRSRC swiss = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(block), MAKELANGID(0x07, 0x02));
  ASSERT_NE(neutral, nullptr);
  ASSERT_NE(german, nullptr);
  EXPECT_NE(neutral, german);
  EXPECT_EQ(swiss, neutral);  // no Swiss German and no plain German-neutral entry: neutral
  Bytes g{static_cast<const BYTE*>(LockResource(LoadResource(nullptr, german)))};
  // Each slot is a length word followed by that many characters, with no terminator. Stepping 2
  // bytes per slot reaches the right one only while every earlier slot in the German block is
  // empty and so is just a zero length.
  EXPECT_EQ(g.U16(2 * (IDS_HELLO % 16)), 5);  // "Hallo"
}

TEST(ResourceBundle, DialogTemplatesAreStoredAsDlgTemplateEx) {
  DWORD size = 0;
  const Bytes d = Resource(IDD_SETTINGS, RT_DIALOG, &size);
  ASSERT_NE(d.p, nullptr);
  EXPECT_EQ(d.U16(0), 1);       // dlgVer
  EXPECT_EQ(d.U16(2), 0xFFFF);  // signature
  EXPECT_EQ(d.U32(4), 77u);     // helpID
  EXPECT_EQ(d.U32(8), 0x00010000u);  // WS_EX_CONTROLPARENT
  EXPECT_EQ(d.U32(12), 0x40u | 0x400u | 0x40000000u | 0x10000000u | 0x00C00000u);  // caption adds WS_CAPTION
  EXPECT_EQ(d.U16(16), 6);      // cDlgItems
  // Positions and sizes are signed 16-bit values, so the unsigned word is cast before comparing.
  EXPECT_EQ(static_cast<SHORT>(d.U16(18)), 10);
  EXPECT_EQ(static_cast<SHORT>(d.U16(20)), 20);
  EXPECT_EQ(static_cast<SHORT>(d.U16(22)), 200);
  EXPECT_EQ(static_cast<SHORT>(d.U16(24)), 120);
  // The fixed header ends at 26. What follows varies in length, so from here `at` has to be
  // carried from field to field; a zero word stands for an absent menu or class.
  std::size_t at = 26;
  EXPECT_EQ(d.U16(at), 0);  // no menu
  at += 2;
  EXPECT_EQ(d.U16(at), 0);  // no class
  at += 2;
  EXPECT_EQ(d.Text(at), u"Settings");
  EXPECT_EQ(d.U16(at), 8);     // point size
  EXPECT_EQ(d.U16(at + 2), 400);  // weight
  EXPECT_EQ(d.p[at + 4], 0);      // italic
  EXPECT_EQ(d.p[at + 5], 1);      // charset
  at += 6;
  EXPECT_EQ(d.Text(at), u"MS Shell Dlg");

  // The controls in template order. Each one is found from the end of the one before, so a row
  // missing here would throw off every later comparison.
  struct Item {
    DWORD exStyle, style;
    SHORT x, y, cx, cy;
    DWORD id;
    WORD atom;             // 0 when the class is a name
    const char16_t* className;
    const char16_t* title;
  } expected[] = {
      {0, 0x50020000, 7, 9, 40, 8, 0xFFFFFFFF, 0x82, nullptr, u"&Name:"},
      {0, 0x50810080, 50, 7, 140, 14, 1001, 0x81, nullptr, u""},
      {0, 0x50200003, 50, 25, 140, 60, 1002, 0x85, nullptr, u""},
      {0x20000, 0x50010001, 7, 45, 183, 15, 1003, 0, u"msctls_trackbar32", u""},
      {0, 0x50010001, 86, 100, 50, 14, 1, 0x80, nullptr, u"OK"},
      {0, 0x50000000, 140, 100, 50, 14, 2, 0x80, nullptr, u"Cancel"},
  };
  for (const Item& item : expected) {
    // Every control starts on a 4-byte boundary. The first starts at 80: 26 for the header, 4 for
    // menu and class, 18 for the title, 6 for the font fields and 26 for the font name.
    at = Align4(at);
    const DWORD helpId = d.U32(at);
    EXPECT_EQ(helpId, item.id == 1003 ? 9u : 0u);
    EXPECT_EQ(d.U32(at + 4), item.exStyle) << item.id;
    EXPECT_EQ(d.U32(at + 8), item.style) << item.id;
    EXPECT_EQ(static_cast<SHORT>(d.U16(at + 12)), item.x);
    EXPECT_EQ(static_cast<SHORT>(d.U16(at + 14)), item.y);
    EXPECT_EQ(static_cast<SHORT>(d.U16(at + 16)), item.cx);
    EXPECT_EQ(static_cast<SHORT>(d.U16(at + 18)), item.cy);
    EXPECT_EQ(d.U32(at + 20), item.id);
    at += 24;
    // A class is either 0xFFFF and an ordinal, 4 bytes in all, or a terminated name. The position
    // must advance by the form actually used, or the title would be read from the wrong place.
    if (item.atom) {
      EXPECT_EQ(d.U16(at), 0xFFFF);
      EXPECT_EQ(d.U16(at + 2), item.atom) << item.id;
      at += 4;
    } else {
      EXPECT_EQ(d.Text(at), item.className);
    }
    EXPECT_EQ(d.Text(at), item.title) << item.id;
    EXPECT_EQ(d.U16(at), 0);  // no creation data
    at += 2;
  }
  // Ending exactly at the resource size shows that no control is left over and that no padding
  // follows the last one.
  EXPECT_EQ(at, size);

  // A DIALOG statement gives the same layout; its ICON names the icon by ordinal.
  const Bytes plain = Resource(IDD_PLAIN, RT_DIALOG);
  EXPECT_EQ(plain.U16(2), 0xFFFF);
  EXPECT_EQ(plain.U32(12), 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
  EXPECT_EQ(plain.U16(16), 1);
  // Menu, class and title are one zero word each, and the style lacks the 0x40 bit, so no font
  // fields follow: 26 + 6 = 32, already aligned. Within the control, 24 bytes of fixed fields and
  // 4 of class ordinal put the title at 28, here an ordinal too.
  const std::size_t item = Align4(26 + 2 + 2 + 2);
  EXPECT_EQ(plain.U32(item + 8), 0x50000003u);  // SS_ICON
  EXPECT_EQ(plain.U16(item + 28), 0xFFFF);
  EXPECT_EQ(plain.U16(item + 30), IDI_DOT);
}

TEST(ResourceBundle, MenusAndAcceleratorsUseTheTemplateLayouts) {
  DWORD size = 0;
  const Bytes m = Resource(IDR_MAINMENU, RT_MENU, &size);
  ASSERT_NE(m.p, nullptr);
  EXPECT_EQ(m.U32(0), 0u);
  std::size_t at = 4;
  EXPECT_EQ(m.U16(at), 0x10);  // MF_POPUP
  // A popup entry has flags and text but no id, so only 2 bytes are skipped here, against 4 for
  // ordinary items.
  at += 2;
  EXPECT_EQ(m.Text(at), u"&File");
  EXPECT_EQ(m.U16(at), 0);
  EXPECT_EQ(m.U16(at + 2), ID_FILE_OPEN);
  at += 4;
  EXPECT_EQ(m.Text(at), u"&Open...\tCtrl+O");
  EXPECT_EQ(m.U16(at), 0);  // separator
  EXPECT_EQ(m.U16(at + 2), 0);
  at += 4;
  EXPECT_EQ(m.Text(at), u"");
  // The end flag closes the File popup, so the item read after this one belongs to the top level
  // again.
  EXPECT_EQ(m.U16(at), 0x80 | 0x1);  // MF_END | MF_GRAYED
  at += 4;
  EXPECT_EQ(m.Text(at), u"E&xit");
  EXPECT_EQ(m.U16(at), 0x80 | 0x4000);  // last top-level item, MF_HELP
  EXPECT_EQ(m.U16(at + 2), ID_HELP_ABOUT);
  at += 4;
  EXPECT_EQ(m.Text(at), u"&About");
  EXPECT_EQ(at, size);

  const Bytes x = Resource(IDR_EXMENU, RT_MENU);
  EXPECT_EQ(x.U16(0), 1);
  // The offset to the first item counts from the end of this word, so 4 + 4 puts that item at 8.
  // Its type, state and id take 12 bytes, the flags are at 20 and the text starts at 22.
  EXPECT_EQ(x.U16(2), 4);
  EXPECT_EQ(x.U32(8), 0u);       // popup type
  EXPECT_EQ(x.U16(20), 0x81);    // popup, last
  at = 22;
  EXPECT_EQ(x.Text(at), u"&View");
  // The text ends at 22 + 12 = 34, and the help id is aligned to 36. Only popups carry that field;
  // the first child follows at 40.
  at = Align4(at);
  EXPECT_EQ(x.U32(at), 5u);      // popup help id
  at += 4;
  EXPECT_EQ(x.U32(at), 0x200u);  // MFT_RADIOCHECK
  EXPECT_EQ(x.U32(at + 4), 8u);  // MFS_CHECKED
  EXPECT_EQ(x.U32(at + 8), 40010u);
  EXPECT_EQ(x.U16(at + 12), 0x80);

  const Bytes a = Resource(IDR_ACCEL, RT_ACCELERATOR, &size);
  // Three entries of 8 bytes: flags, key and command, then 2 bytes of padding that are not
  // compared.
  ASSERT_EQ(size, 24u);
  // The 0x80 flag marks the last entry. The second entry lacks the 0x01 virtual-key flag, so its
  // key is a character code: 0x18 is what Ctrl+X produces.
  const WORD accel[3][3] = {{0x01 | 0x08, 'O', ID_FILE_OPEN}, {0, 0x18, ID_FILE_EXIT}, {0x80 | 0x01 | 0x02, 0x70, ID_HELP_ABOUT}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.U16(8 * i), accel[i][0]);
    EXPECT_EQ(a.U16(8 * i + 2), accel[i][1]);
    EXPECT_EQ(a.U16(8 * i + 4), accel[i][2]);
  }
}

TEST(ResourceBundle, BinaryResourcesComeBackWhole) {
  DWORD size = 0;
  const Bytes bitmap = Resource(IDB_PATTERN, RT_BITMAP, &size);
  EXPECT_EQ(size, 40u + 16u);  // BITMAPINFOHEADER and pixels, no file header
  EXPECT_EQ(bitmap.U32(0), 40u);
  EXPECT_EQ(bitmap.U32(4), 2u);

  const Bytes table = Resource(IDR_TABLE, RT_RCDATA, &size);
  const BYTE expectedTable[] = {1, 0, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 'a', 'b', 'c', 0};
  // The size has to be asserted first, because memcmp reads that many bytes from both arrays.
  ASSERT_EQ(size, sizeof expectedTable);
  EXPECT_EQ(std::memcmp(table.p, expectedTable, size), 0);

  const Bytes blob = Resource(IDR_BLOB, ResourceTypeId{RT_KAVELO_DATA}, &size);
  ASSERT_EQ(size, 7u);
  for (BYTE i = 0; i < 7; ++i) EXPECT_EQ(blob.p[i], i);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(2), "#24"), nullptr);  // RT_MANIFEST by number text

  const Bytes group = Resource(IDI_DOT, RT_GROUP_ICON);
  EXPECT_EQ(group.U16(2), 1);
  ASSERT_EQ(group.U16(4), 2);
  for (int i = 0; i < 2; ++i) {
    // A 6-byte header comes before entries of 14 bytes, so the second entry starts at 20. Each
    // entry gives its image's byte count at 8 and, at 12, the id of a separate RT_ICON resource,
    // which is followed below.
    const std::size_t entry = 6 + 14 * i;
    EXPECT_EQ(group.p[entry], i + 1);  // width
    const WORD imageId = group.U16(entry + 12);
    DWORD imageSize = 0;
    const Bytes image = Resource(imageId, RT_ICON, &imageSize);
    EXPECT_EQ(imageSize, group.U32(entry + 8));
    EXPECT_EQ(image.U32(0), 40u);
  }
  const Bytes cursorGroup = Resource(IDC_ARROW_CURSOR, RT_GROUP_CURSOR);
  DWORD cursorSize = 0;
  const Bytes cursor = Resource(cursorGroup.U16(6 + 12), RT_CURSOR, &cursorSize);
  // A cursor image starts with two hot spot words ahead of its bitmap header, and the byte count
  // in the group entry includes those 4 bytes.
  EXPECT_EQ(cursor.U16(0), 1);  // hot spot
  EXPECT_EQ(cursor.U16(2), 0);
  EXPECT_EQ(cursorGroup.U32(6 + 8), cursorSize);
}

TEST(ResourceBundle, LookupsThatFindNothingSayWhy) {
  SetLastError(0);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(9999), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), ResourceTypeId{999}), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // The dialog is stored under its number, so the spelling of its constant is just a name that
  // does not exist.
  EXPECT_EQ(FindResourceW(nullptr, u"IDD_SETTINGS", RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(IDD_SETTINGS), MAKELANGID(0x11, 1)),
            FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_SETTINGS), RT_DIALOG));  // falls back to neutral
  // An invented handle, which both calls are expected to turn down instead of reading through it.
  EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(0x1000)), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(0x1000)), 0u);
}

TEST(ResourceBundle, VersionTranslationAndValuesAreFound) {
  const std::string bundlePath = CResourceBundle::BundlePathForModule(ExecutablePath());
  const WString path = Utf8ToUtf16(bundlePath);
  // Starts at 1 so that the later comparison with 0 proves the call wrote it.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  // Successful queries point this into `block`, so the block must outlive every use of it.
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const BYTE*>(value);
  EXPECT_EQ(translation[0] | (translation[1] << 8), 0x409);
  // Code page 1200 is 0x04B0; together with language 0x0409 it forms the 040904B0 key used in the
  // string lookups below.
  EXPECT_EQ(translation[2] | (translation[3] << 8), 1200);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed{};
  // Copied out rather than cast, so the check does not depend on how the block is aligned.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  // Each half packs two numbers, the first in the high word, so the two values together read as
  // version 1.2.3.4.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed.dwFileOS, 0x40004u);
  EXPECT_EQ(fixed.dwFileType, 2u);

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\companyname", &value, &length));
  // For strings the length counts UTF-16 units including the terminator: six letters and one zero.
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(WString(static_cast<const WCHAR*>(value)), u"Kavelo");
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\Missing", &value, &length));

  EXPECT_EQ(GetFileVersionInfoSizeW(u"/nonexistent/file.dll", &handle), 0u);
}

namespace {

// The program's own version data, as its bundle holds it.
std::vector<BYTE> ProgramVersionData() {
  DWORD size = 0;
  const Bytes version = Resource(VS_VERSION_INFO, RT_VERSION, &size);
  // Hands back an owned copy that tests can shorten freely. A missing resource gives an empty
  // vector, which the caller's size check catches.
  return version.p ? std::vector<BYTE>(version.p, version.p + size) : std::vector<BYTE>();
}

WString WriteBundle(const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = testing_support::TestOutputPath(name);
  // The stream is a temporary destroyed at the end of this statement, so the file is flushed and
  // closed before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return Utf8ToUtf16(path);
}

}  // namespace

// Found by fuzzing: version data whose root claims more bytes than the
// resource holds made VerQueryValueW read past the caller's copy. Such data
// is refused; and a copy the caller cuts short claims only what it holds.
TEST(ResourceBundle, VersionDataIsReadOnlyWithinItsResourceAndTheCallersCopy) {
  const std::vector<BYTE> whole = ProgramVersionData();
  // Guarantees that 16 bytes can be taken off below and that a 40-byte buffer is really shorter
  // than the data.
  ASSERT_GT(whole.size(), 64u);
  // Only the tail is dropped. The length word at the start keeps its old value and so claims 16
  // bytes more than the resource now has.
  const std::vector<BYTE> claimsMore(whole.begin(), whole.end() - 16);
  const WString damaged = WriteBundle("version-claims-more.res",
                                      WriteResourceBundle({{RT_VERSION.id, VS_VERSION_INFO, 0, claimsMore}}));
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSizeW(damaged.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // Sized for the complete data, so the refusal cannot come from a short buffer.
  std::vector<BYTE> block(whole.size());
  EXPECT_FALSE(GetFileVersionInfoW(damaged.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  const WString intact = WriteBundle("version.res", WriteResourceBundle({{RT_VERSION.id, VS_VERSION_INFO, 0, whole}}));
  // Just enough for the root's start: 6 bytes of header words, 32 for the key VS_VERSION_INFO with
  // its terminator, and 2 of padding. No child block fits.
  std::vector<BYTE> cut(40);
  ASSERT_TRUE(GetFileVersionInfoW(intact.c_str(), 0, static_cast<DWORD>(cut.size()), cut.data()));
  // The first word is the root's length, lowered from the full size to the 40 bytes copied.
  // Lookups trust it as their limit, so the query below ends without a match.
  EXPECT_EQ(cut[0] | (cut[1] << 8), 40);
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueW(cut.data(), u"\\StringFileInfo\\040904B0\\CompanyName", &value, &length));
}

// Strings and version data are read in place as aligned UTF-16 and 32-bit
// values, so a bundle whose resource starts off a 4-byte boundary is refused.
TEST(ResourceBundle, AResourceOffTheFourByteGridIsRefused) {
  // The 32 zero bytes form a valid string block of 16 empty slots, leaving the position as the
  // only thing to object to.
  std::vector<BYTE> bytes = WriteResourceBundle({{RT_STRING.id, 1, 0, std::vector<BYTE>(32, 0)}});
  // The header holds the directory's offset at byte 12. It is read before the insertion, so the
  // entry is found at `entry + 1` afterwards.
  const std::size_t entry = LoadLE32(bytes.data() + 12);
  bytes.insert(bytes.begin() + 16, 0);  // the data moves by one byte...
  // Offset 8 in the entry is where its data starts. Raising only the low byte adds one as long as
  // that byte is below 0xFF.
  bytes[entry + 1 + 8] = static_cast<BYTE>(bytes[entry + 1 + 8] + 1);  // ...and its entry says so
  bytes[12] = static_cast<BYTE>(bytes[12] + 1);                         // as does the directory's place
  std::string error;
  EXPECT_EQ(CResourceBundle::FromBytes(bytes, &error), nullptr);
  EXPECT_EQ(error, "a resource does not start on a 4-byte boundary");
}

// A process reads a bundle file once and shares it between loads, but a
// file changed or replaced since is read anew.
TEST(ResourceBundle, AFileChangedSinceItWasReadIsReadAnew) {
  // XDG_DATA_HOME must be set when this runs, since a std::string cannot be built from a null
  // pointer.
  const std::string path = std::string(std::getenv("XDG_DATA_HOME")) + "/changing.res";
  // Writes a second file and renames it over the first, so the path switches from one complete
  // bundle to the next. Both versions have the same size, so size alone cannot reveal the change.
  auto write = [&](BYTE first) {
    const std::vector<BYTE> bytes = WriteResourceBundle({{RT_RCDATA.id, 7, 0, std::vector<BYTE>(8, first)}});
    std::ofstream(path + ".new", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    std::rename((path + ".new").c_str(), path.c_str());
  };
  // Gives the first data byte, or -1 when loading or finding fails, which no byte value can equal.
  // The byte is copied out while `bundle` is still alive.
  auto first = [&] {
    std::string error;
    const auto bundle = CResourceBundle::Load(path, &error);
    const ResourceBundleEntry* entry = bundle ? bundle->Find(RT_RCDATA.id, 7, 0) : nullptr;
    return entry ? static_cast<int>(bundle->Data(*entry)[0]) : -1;
  };
  write(1);
  EXPECT_EQ(first(), 1);
  // Loads the unchanged file again; this checks the value only, not whether the file was reread.
  EXPECT_EQ(first(), 1);
  write(2);
  EXPECT_EQ(first(), 2);
  std::remove(path.c_str());
  std::string error;
  // With the file gone, the load must fail even though its contents were read successfully before.
  EXPECT_EQ(CResourceBundle::Load(path, &error), nullptr);
  EXPECT_EQ(error, "the bundle file cannot be opened: No such file or directory");
}

TEST(ResourceBundle, AModuleFindsItsOwnBundleAndDataFilesLoadWithoutCode) {
  const std::string modulePath = std::string(KAVELO_TEST_MODULE_DIR) + "/" + KAVELO_TEST_MODULE_FILE;
  HMODULE module = LoadLibraryA(modulePath.c_str());
  ASSERT_NE(module, nullptr);
  WCHAR text[64];
  EXPECT_EQ(LoadStringW(module, 1, text, 64), 20);
  EXPECT_EQ(WString(text), u"from the test module");
  // The same id asked of the program finds nothing, so a module's strings do not leak into lookups
  // elsewhere.
  EXPECT_EQ(LoadStringW(nullptr, 1, text, 64), 0);  // not the program's string
  FreeLibrary(module);

  // The same module file, loaded as data once the code load above has been released: its strings
  // still resolve, but its exports do not.
  HMODULE data = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(LoadStringW(data, 1, text, 64), 20);
  EXPECT_EQ(GetProcAddress(data, "TestModuleAdd"), nullptr);  // no code in a data file
  FreeLibrary(data);

  const std::string bundle = CResourceBundle::BundlePathForModule(ExecutablePath());
  // Here the bundle file itself is opened, not the module it belongs to, and its strings are found
  // through the returned handle.
  HMODULE own = LoadLibraryExA(bundle.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(LoadStringW(own, IDS_SECOND_BLOCK, text, 64), 12);
  FreeLibrary(own);
}
