// The status-monitor information exports byte by byte, the profile lookup,
// the status API check and the registry access layer, and the two exports
// called from two threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "driver/statusinfo/SmiProfile.h"
#include "driver/statusinfo/SmiRegistryLayer.h"
#include "driver/statusinfo/SmiStatusApi.h"
#include "driver/statusinfo/tests/StatusInfoMachine.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

using GetInfoW = LONG (*)(const char16_t*, const char16_t*, WORD, void*, LONG, DWORD*);
using GetInfoA = LONG (*)(const char*, const char*, WORD, void*, LONG, DWORD*);

// One string of an expected record. Both positions are byte offsets from the start of the record:
// pointerAt is where the 64-bit address is stored, stringAt is where the characters begin.
struct Placed {
  std::size_t pointerAt;
  std::size_t stringAt;
  std::string text;
};

// A record laid out by hand: the pointers into `base`, the strings at
// their offsets (UTF-16 or 8-bit), the version flag at 48.
std::vector<BYTE> Expected(const BYTE* base, std::size_t size, LONG version, const std::vector<Placed>& placed, bool wide) {
  // Terminators and padding are expected to be zero. As the tests fill their buffers with 0xEE
  // first, a byte that the export leaves unwritten shows up as a difference.
  std::vector<BYTE> bytes(size, 0);
  for (const Placed& p : placed) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(base + p.stringAt));
    // The address is stored as two 32-bit halves, low half first, because a pointer may sit at an
    // offset such as 52 that is not a multiple of 8.
    StoreLE32(bytes.data() + p.pointerAt, static_cast<std::uint32_t>(address));
    StoreLE32(bytes.data() + p.pointerAt + 4, static_cast<std::uint32_t>(address >> 32));
    for (std::size_t i = 0; i < p.text.size(); ++i) {
      if (wide)
        StoreLE16(bytes.data() + p.stringAt + 2 * i, static_cast<BYTE>(p.text[i]));
      else
        bytes[p.stringAt + i] = static_cast<BYTE>(p.text[i]);
    }
  }
  // A version of -1 means the record has no flag. In a class 1 record the strings begin at 40, so
  // offset 48 lies inside the profile name and must not be overwritten.
  if (version >= 0) StoreLE32(bytes.data() + 48, static_cast<DWORD>(version));
  return bytes;
}

// Loads the module from the machine's folder and calls its exports as a client would. The machine
// is a member, so its files and registry values are in place before SetUp loads anything.
class StatusInfoExports : public testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryA((machine.Folder() / "libpravsm.so").string().c_str());
    ASSERT_NE(module, nullptr);
    // Ordinal 2 is the UTF-16 form and ordinal 1 the 8-bit form; swapping them would pass strings
    // of the wrong width.
    wide = reinterpret_cast<GetInfoW>(GetProcAddress(module, MAKEINTRESOURCEA(2)));
    narrow = reinterpret_cast<GetInfoA>(GetProcAddress(module, MAKEINTRESOURCEA(1)));
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(narrow, nullptr);
  }
  void TearDown() override { FreeLibrary(module); }

  // The two calls of the protocol; the record, or empty when a call failed.
  std::vector<BYTE> AskWide(WORD infoClass, LONG* result = nullptr) {
    DWORD needed = 0;
    // The first call offers no buffer, so -1 is the expected answer and only the size matters.
    EXPECT_EQ(wide(kPrinter, nullptr, infoClass, nullptr, 0, &needed), -1);
    record.assign(needed, 0xEE);
    const LONG r = wide(kPrinter, nullptr, infoClass, record.data(), static_cast<LONG>(needed), &needed);
    if (result) *result = r;
    return r == 1 ? record : std::vector<BYTE>();
  }

  static constexpr const char16_t* kPrinter = u"Test Disc Printer";
  StatusInfoMachine machine;
  HMODULE module = nullptr;
  GetInfoW wide = nullptr;
  GetInfoA narrow = nullptr;
  // The buffer the exports write into. A result copied from it still holds addresses that point
  // here, so compare it before the next request refills or moves the buffer.
  std::vector<BYTE> record;
};

TEST_F(StatusInfoExports, WideClass3RecordWithASixCharacterProfileName) {
  const std::vector<BYTE> got = AskWide(3);
  // Eight pointers and the flag take 68 bytes. The slots are 14 + 20 + 20 + 24 + 20 + 8 + 24 + 20
  // = 150, which makes 218. "qkelts.exe" needs 22 bytes with its terminator and gets 24.
  ASSERT_EQ(got.size(), 218u);
  // The profile slot is exact (14 bytes), so every later string starts at
  // an offset of 2 modulo 4; the last two pointers sit unaligned at 52 and 60.
  EXPECT_EQ(got, Expected(record.data(), 218, 2,
                          {{0, 68, "qb.prf"},
                           {8, 82, "qsrun.exe"},
                           {16, 102, "qsenv.exe"},
                           {24, 122, "qkelts.exe"},
                           {32, 146, "qsrcv.exe"},
                           {40, 166, "DJ1"},
                           {52, 174, "libqbapi.so"},
                           {60, 198, "qst64.dll"}},
                          true));
}

TEST_F(StatusInfoExports, AnsiClass3RecordRoundsEverySlot) {
  DWORD needed = 0;
  EXPECT_EQ(narrow("Test Disc Printer", nullptr, 3, nullptr, 0, &needed), -1);
  // The first six pointers and the flag end at 52, the next pointer starts at 56, and the strings
  // start at 72. The slots are 8 + 12 + 12 + 12 + 12 + 4 + 12 + 12 = 84, and 72 + 84 = 156.
  ASSERT_EQ(needed, 156u);
  record.assign(needed, 0xEE);
  // The size call passed a null driver name and this one passes an empty one; both have to lead to
  // the same record.
  ASSERT_EQ(narrow("Test Disc Printer", "", 3, record.data(), 156, &needed), 1);
  EXPECT_EQ(record, Expected(record.data(), 156, 2,
                             {{0, 72, "qb.prf"},
                              {8, 80, "qsrun.exe"},
                              {16, 92, "qsenv.exe"},
                              {24, 104, "qkelts.exe"},
                              {32, 116, "qsrcv.exe"},
                              {40, 128, "DJ1"},
                              {56, 132, "libqbapi.so"},
                              {64, 144, "qst64.dll"}},
                             false));
}

TEST_F(StatusInfoExports, ClassesOneAndTwoAndTheSizeProtocol) {
  const std::vector<BYTE> one = AskWide(1);
  ASSERT_EQ(one.size(), 40u + 16 + 20 + 20 + 24 + 20);  // the profile slot rounded: 7 x 2 = 14 -> 16
  EXPECT_EQ(one, Expected(record.data(), one.size(), -1,
                          {{0, 40, "qb.prf"}, {8, 56, "qsrun.exe"}, {16, 76, "qsenv.exe"}, {24, 96, "qkelts.exe"},
                           {32, 120, "qsrcv.exe"}},
                          true));
  // Six pointers, the flag and one more pointer make the 60 bytes before the strings, and the
  // whole record comes to 192. The call also leaves the class 2 record in the buffer, whose size
  // the next checks use.
  ASSERT_EQ(AskWide(2).size(), 60u + 16 + 20 + 20 + 24 + 20 + 8 + 24);

  // One byte short: -1, the size written, the buffer untouched.
  DWORD needed = 0;
  std::vector<BYTE> shortBuffer(record.size() - 1, 0xEE);
  EXPECT_EQ(wide(kPrinter, nullptr, 2, shortBuffer.data(), static_cast<LONG>(shortBuffer.size()), &needed), -1);
  EXPECT_EQ(needed, record.size());
  EXPECT_EQ(shortBuffer, std::vector<BYTE>(record.size() - 1, 0xEE));
  // A negative size counts as too small rather than as a very large unsigned one.
  EXPECT_EQ(wide(kPrinter, nullptr, 2, shortBuffer.data(), -5, &needed), -1);
  // Class 4 is not served, and a null size pointer is refused even for a class that is.
  EXPECT_EQ(wide(kPrinter, nullptr, 4, nullptr, 0, &needed), -1);
  EXPECT_EQ(wide(kPrinter, nullptr, 3, nullptr, 0, nullptr), -1);
  // Without a printer the registry layer has nothing to be found through.
  EXPECT_EQ(wide(u"", StatusInfoMachine::kDriver, 1, nullptr, 0, &needed), -1);
}

TEST_F(StatusInfoExports, WhatTheValuesMakeOfTheRecord) {
  // The version is what the flag at 48 must hold, and apiSlot is the number of bytes given to the
  // status API name. Both are left at 0 where the request has to fail.
  struct Case {
    const char* name;
    std::string modelSection;  // replaces the [DJ1] section
    bool removeQbApi;
    LONG result;
    LONG version;
    std::size_t apiSlot;
  };
  // The slot of 24 is "libqbapi.so" with its terminator, 12 characters of 2 bytes. An empty name
  // still needs its terminator, 2 bytes rounded up to 4. The case that deletes "QBAPI32" stands
  // last because the value is not put back.
  const Case cases[] = {
      {"ODWVER 1 gives flag 0", "ODWVER=\"1\"\nST64DLL=\"a.dll\"\n", false, 1, 0, 24},
      {"ODWVER 3 gives flag 2", "ODWVER=\"3\"\nPRNDLL=\"a.dll\"\n", false, 1, 2, 24},
      {"no ODWVER gives flag 1", "ST64DLL=\"a.dll\"\n", false, 1, 1, 24},
      {"no printer-side library fails", "ODWVER=\"3\"\n", false, -1, 0, 0},
      {"a key without quotes is missing", "ST64DLL=a.dll\n", false, -1, 0, 0},
      {"no QBAPI32 value gives an empty name", "ST64DLL=\"a.dll\"\n", true, 1, 1, 4},
  };
  for (const Case& c : cases) {
    std::string profile = StatusInfoMachine::StandardProfile();
    // The heading with its line break is 6 characters, so the cut keeps it and the case's lines
    // become the whole model section.
    profile = profile.substr(0, profile.find("[DJ1]\n") + 6) + c.modelSection;
    machine.WriteProfile(StatusInfoMachine::kProfileName, profile);
    if (c.removeQbApi) machine.DeleteDriverValue(u"QBAPI32");
    LONG result = 0;
    const std::vector<BYTE> got = AskWide(3, &result);
    EXPECT_EQ(result, c.result) << c.name;
    // A failed request gives back an empty vector, so the reads below must not be reached.
    if (c.result != 1) continue;
    EXPECT_EQ(static_cast<LONG>(LoadLE32(got.data() + 48)), c.version) << c.name;
    // The status API name's slot: from its pointer to the next one.
    const auto at = [&](std::size_t offset) {
      // Joins the two halves of the stored address; taking away the buffer's start turns it back
      // into an offset in the record.
      std::uint64_t a = LoadLE32(got.data() + offset) | (std::uint64_t{LoadLE32(got.data() + offset + 4)} << 32);
      return static_cast<std::size_t>(a - reinterpret_cast<std::uintptr_t>(record.data()));
    };
    EXPECT_EQ(at(60) - at(52), c.apiSlot) << c.name;
  }
}

TEST_F(StatusInfoExports, NoProfileMonitorOffAndTheStatusApiRefusal) {
  DWORD needed = 0;
  machine.SetDriverValue(u"Profile", u"");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, StatusInfoMachine::kListKey);
  machine.WriteProfile(StatusInfoMachine::kProfileName, StatusInfoMachine::StandardProfile("Another Driver"));
  machine.SetDriverValue(u"Profile", machine.ProfilePath(StatusInfoMachine::kProfileName));
  // The driver key names a profile written for another driver and the list key is gone, so the
  // lookup finds nothing. That is answered with 0, not with the -1 of a failure.
  EXPECT_EQ(wide(kPrinter, nullptr, 3, nullptr, 0, &needed), 0);
  // The size is 260 characters in either form: 520 bytes in UTF-16 and 260 in the 8-bit form.
  EXPECT_EQ(needed, 520u);
  EXPECT_EQ(narrow("Test Disc Printer", nullptr, 3, nullptr, 0, &needed), 0);
  EXPECT_EQ(needed, 260u);

  // With a matching profile back in place, the answers that follow depend on the printer's setting
  // alone.
  machine.WriteProfile(StatusInfoMachine::kProfileName, StatusInfoMachine::StandardProfile());
  struct Case {
    DWORD keltSetting;
    LONG result;
  };
  // Both settings give -1, so the size tells them apart. With 2 it is the usual 140 bytes of class
  // 1, the plain answer to a missing buffer; with 1 it is 200.
  for (const Case& c : {Case{2, -1}, Case{1, -1}}) {
    SetPrinterDataW(machine.Handle(), const_cast<LPWSTR>(u"KeltSetting"), REG_DWORD, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&c.keltSetting)), 4);
    EXPECT_EQ(wide(kPrinter, nullptr, 1, nullptr, 0, &needed), c.result);
    EXPECT_EQ(needed, c.keltSetting == 1 ? 200u : 40u + 16 + 20 + 20 + 24 + 20);
  }
  EXPECT_EQ(wide(u"No Such Printer", StatusInfoMachine::kDriver, 1, nullptr, 0, &needed), -1);

  // Version 3 asks the status API library, which cannot be loaded here.
  const DWORD on = 0;
  SetPrinterDataW(machine.Handle(), const_cast<LPWSTR>(u"KeltSetting"), REG_DWORD, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&on)), 4);
  machine.SetDriverNumber(u"QBAPI_VERSION", 3);
  EXPECT_TRUE(AskWide(3).empty());
  // The library's answer matters to class 3, so class 2 is still served with the same settings.
  EXPECT_FALSE(AskWide(2).empty());
}

// ---- the profile lookup --------------------------------------------------------

class ProfileLookup : public testing::Test {
 protected:
  // Gives 1 with the profile's file name, 0 when no profile fits the driver, and -1 when the name
  // does not fit the given size.
  LONG Find(std::u16string* name) { return smi::SmiFindProfile<char16_t>(StatusInfoMachine::kDriver, name, 260); }
  // Drops the whole list key first, so values of an earlier list cannot shift the indexes. The
  // values are then written in the order given, which is the order the lookup is expected to
  // follow.
  void List(const std::vector<std::pair<const WCHAR*, WString>>& values) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, StatusInfoMachine::kListKey);
    for (const auto& [name, path] : values) StatusInfoMachine::SetString(StatusInfoMachine::kListKey, name, path);
  }
  StatusInfoMachine machine;
};

TEST_F(ProfileLookup, TheDriverKeyFirstThenTheListInItsOrder) {
  machine.WriteProfile("other.prf", StatusInfoMachine::StandardProfile("Another Driver"));
  machine.WriteProfile("second.prf", StatusInfoMachine::StandardProfile());
  machine.WriteProfile("third.prf", StatusInfoMachine::StandardProfile());
  std::u16string name;
  // The driver key still names the standard profile, so the two other matching files in the folder
  // play no part.
  ASSERT_EQ(Find(&name), 1);
  EXPECT_EQ(name, u"qb.prf");

  // A driver key naming another driver's profile falls back to the list;
  // the first matching value wins.
  machine.SetDriverValue(u"Profile", machine.ProfilePath("other.prf"));
  // The value names are out of alphabetical order on purpose, so position means order of writing:
  // index 0 is the other driver's profile, index 1 matches first, and index 2 would match too.
  List({{u"z", machine.ProfilePath("other.prf")}, {u"a", machine.ProfilePath("second.prf")},
        {u"m", machine.ProfilePath("third.prf")}});
  ASSERT_EQ(Find(&name), 1);
  EXPECT_EQ(name, u"second.prf");

  // An empty value at index 1 ends the list there.
  List({{u"z", machine.ProfilePath("other.prf")}, {u"a", u""}, {u"m", machine.ProfilePath("third.prf")}});
  EXPECT_EQ(Find(&name), 0);
  // Values from index 2 on are not read once index 2 is empty.
  List({{u"z", machine.ProfilePath("other.prf")}, {u"y", machine.ProfilePath("other.prf")}, {u"a", u""},
        {u"m", machine.ProfilePath("third.prf")}});
  EXPECT_EQ(Find(&name), 0);
  // A path without a separator never matches.
  std::filesystem::current_path(machine.Folder());
  // The working directory is the machine's folder, so the bare name could be opened as a file. The
  // failure therefore comes from the missing separator.
  List({{u"a", u"third.prf"}});
  EXPECT_EQ(Find(&name), 0);
  // A name too long for the caller's buffer fails.
  List({{u"a", machine.ProfilePath("third.prf")}});
  // "third.prf" has 9 characters and needs room for 10 with its terminator, so a size of 9 is one
  // too small.
  EXPECT_EQ(smi::SmiFindProfile<char16_t>(StatusInfoMachine::kDriver, &name, 9), -1);
  std::string narrowName;
  // The 8-bit form must find the same file, and the lower-case driver name shows that "DRVNAME" is
  // compared without regard to case.
  EXPECT_EQ(smi::SmiFindProfile<char>("test disc driver", &narrowName, 260), 1);
  EXPECT_EQ(narrowName, "third.prf");
}

TEST_F(ProfileLookup, EntriesOfTheProfileFile) {
  // One character more than an entry's value may have. The caller's size of 261 is far larger, so
  // the limit tested here is the lookup's own.
  const std::string longValue(64, 'x');
  struct Case {
    const char* name;
    std::string install;  // lines after DRVNAME
    const char* entry;
    std::string value;  // empty: not found
  };
  // The long value belongs to "Q_SENV" and stands before the entry asked for, yet the lookup of
  // "Q_SRUN" has to come back empty. Without its first character the same value has 63 and is
  // returned whole.
  const Case cases[] = {
      {"a backslash is dropped", "REGENTER=\"Q_SRUN\",\"\\qsrun.exe\"\n", "Q_SRUN", "qsrun.exe"},
      {"an entry that begins with the name answers", "REGENTER=\"Q_SRUNX\",\"first\"\nREGENTER=\"Q_SRUN\",\"second\"\n",
       "Q_SRUN", "first"},
      {"names compare without case", "regenter=\"q_srun\",\"x.exe\"\n", "Q_SRUN", "x.exe"},
      {"an empty value goes on", "REGENTER=\"Q_SRUN\",\"\"\nREGENTER=\"Q_SRUN\",\"y\"\n", "Q_SRUN", "y"},
      {"a 64-character value ends every lookup", "REGENTER=\"Q_SENV\",\"" + longValue + "\"\nREGENTER=\"Q_SRUN\",\"z\"\n",
       "Q_SRUN", ""},
      {"63 characters are fine", "REGENTER=\"Q_SRUN\",\"" + longValue.substr(1) + "\"\n", "Q_SRUN", longValue.substr(1)},
      {"nothing after the closing quote on the last line", "REGENTER=\"ModelID\",\"DJ1\"", "ModelID", ""},
      {"a key without equals sign", "REGENTER \"Q_SRUN\",\"x\"\n", "Q_SRUN", ""},
  };
  for (const Case& c : cases) {
    // The first section holds an entry of the same name with the value "wrong". A lookup that
    // ignored sections would return it, even in the cases that expect nothing.
    machine.WriteProfile("t.prf", "[Other]\nREGENTER=\"Q_SRUN\",\"wrong\"\n[Install]\nDRVNAME=d\n" + c.install);
    std::u16string value;
    const std::size_t length =
        smi::ReadProfileValue<char16_t>(c.entry, &value, 261, Utf8ToUtf16(machine.Folder().string()), u"t.prf");
    // The length returned is that of the value, and 0 stands for not found; the text is compared
    // only when there is one.
    EXPECT_EQ(length, c.value.size()) << c.name;
    if (length) {
      EXPECT_EQ(value, Utf8ToUtf16(c.value)) << c.name;
    }
  }
}

TEST_F(ProfileLookup, StatusApiVersions) {
  struct Case {
    const WCHAR* library;
    LONG stored;  // -1: no value
    LONG version;
  };
  // The first three have no usable stored version, so the library's name decides: 4, 3, and 1 for
  // a name that is not known. A stored 7 becomes 5. With an empty library name the stored 2 holds
  // and the name becomes "QBAPI.DLL".
  const Case cases[] = {{u"qbapi4.dll", -1, 4}, {u"QBAPI3.DLL", 0, 3}, {u"other.dll", -1, 1},
                        {u"qbapi4.dll", 7, 5},  {u"", 2, 2}};
  for (const Case& c : cases) {
    machine.SetDriverValue(u"QBAPI32", c.library);
    if (c.stored < 0)
      machine.DeleteDriverValue(u"QBAPI_VERSION");
    else
      machine.SetDriverNumber(u"QBAPI_VERSION", static_cast<DWORD>(c.stored));
    LONG version = -1;
    std::string library;
    EXPECT_EQ(smi::GetStatusApiVersion("Test Disc Printer", &version, &library), c.version) << Utf16ToUtf8(c.library);
    EXPECT_EQ(library, *c.library ? Utf16ToUtf8(c.library) : "QBAPI.DLL");
  }
  LONG version = -1;
  std::string library;
  // A printer that cannot be opened gives version 0, which no stored value or library name can
  // produce.
  EXPECT_EQ(smi::GetStatusApiVersion("No Such Printer", &version, &library), 0);

  // Version 4 asks the library only for a SMART model (any case).
  machine.SetDriverValue(u"QBAPI32", u"missing.so");
  machine.SetDriverNumber(u"QBAPI_VERSION", 4);
  const std::u16string folder = Utf8ToUtf16(machine.Folder().string());
  // With "smart" the library is asked, and as it cannot be loaded the answer is 0, a refusal.
  // "SMARTER" and an empty type are not that model, so the library is left alone and the answer is
  // 1.
  for (const auto& [type, answer] : {std::pair{"smart", 0}, std::pair{"SMARTER", 1}, std::pair{"", 1}}) {
    machine.WriteProfile("s.prf", StatusInfoMachine::StandardProfile() + "ODWTYPE=" + type + "\n");
    EXPECT_EQ(smi::CheckStatusApi<char16_t>(u"Test Disc Printer", folder, u"s.prf"), answer) << type;
  }
}

// ---- the registry access layer --------------------------------------------------

TEST_F(ProfileLookup, TheLayerFindsTheUtilityThroughThePrinterAndLetsGoAfterTheLastUser) {
  const std::string expected = (machine.Folder() / "libpravreg.so").string();
  // Modes 1, 2 and 3 start from the printer, the driver and the data file, and all have to arrive
  // at the same module in the driver's folder.
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(1, u"Test Disc Printer"), expected);
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(2, "test disc driver"), expected);
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(3, Utf8ToUtf16((machine.Folder() / "driver.ini").string()).c_str()),
            expected);
  // The path comes back although no such file needs to exist, since existence is checked only when
  // the layer is bound.
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(4, "/x/y.so"), "/x/y.so");
  // The data file names the utility's file, never its folder.
  std::ofstream(machine.Folder() / "outside.ini")
      << "[User Mode Printer Driver Information]\nOdAUDF0164=../elsewhere/libpravreg.so\n";
  const std::string outsideData = (machine.Folder() / "outside.ini").string();
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(3, outsideData.c_str()), expected);
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(3, Utf8ToUtf16(outsideData).c_str()), expected);
  EXPECT_EQ(SmiRegistryLayer::FindRegistryUtility(1, u""), "");

  SmiRegistryLayer& layer = SmiRegistryLayer::Instance();
  // Mode 0 is refused before any lookup, while the unknown printer fails in the lookup. Neither
  // may count as a user, or the two releases further down would not unbind the layer.
  EXPECT_EQ(layer.Init(0, u"Test Disc Printer"), -1);
  EXPECT_EQ(layer.Init(1, u"No Such Printer"), -1);
  ASSERT_EQ(layer.Init(1, u"Test Disc Printer"), 1);
  ASSERT_EQ(layer.Init(1, "Test Disc Printer"), 1);  // a second user shares it
  EXPECT_TRUE(layer.IsBound());
  // The module was loaded for a UTF-16 caller, yet both tables must be filled so that the 8-bit
  // caller can use it too.
  EXPECT_NE(layer.AnsiEntryAt(SmiRegistryLayer::kAnsiClose), nullptr);
  EXPECT_NE(layer.WideEntryAt(SmiRegistryLayer::kWideOpen), nullptr);
  std::u16string name;
  EXPECT_EQ(smi::SmiFindProfile<char16_t>(StatusInfoMachine::kDriver, &name, 260), 1);  // through the module
  layer.Release();
  // Two users came in, so the first release leaves one and the module has to stay.
  EXPECT_TRUE(layer.IsBound());
  layer.Release();
  EXPECT_FALSE(layer.IsBound());
  EXPECT_EQ(layer.WideEntryAt(SmiRegistryLayer::kWideOpen), nullptr);

  // A data file naming a module that is not there fails the binding.
  std::ofstream(machine.Folder() / "driver.ini", std::ios::app) << "[User Mode Printer Driver Information]\n";
  // The layer has no users now, so the next Init must look for the file again instead of sharing
  // an earlier binding.
  std::filesystem::remove(machine.Folder() / "libpravreg.so");
  EXPECT_EQ(layer.Init(1, u"Test Disc Printer"), -1);
}

// ---- both exports at once ---------------------------------------------------------

TEST_F(StatusInfoExports, TheTwoFormsOnTwoThreads) {
  // The threads only count their failures, and the total is checked after both have ended.
  std::atomic<int> failures{0};
  auto run = [&](bool useWide) {
    for (int i = 0; i < 60; ++i) {
      // Each round has its own buffer, since the fixture's record would be written by both threads
      // at once. At 600 bytes it is large enough for either form, so one call is enough and the
      // size must still be the exact 218 or 156.
      std::vector<BYTE> buffer(600);
      DWORD needed = 0;
      const LONG r = useWide ? wide(kPrinter, nullptr, 3, buffer.data(), 600, &needed)
                             : narrow("Test Disc Printer", nullptr, 3, buffer.data(), 600, &needed);
      if (r != 1 || needed != (useWide ? 218u : 156u)) ++failures;
    }
  };
  // Running both forms together lets calls overlap in binding and releasing the shared layer. The
  // joins come before the locals go, because the threads use them by reference.
  std::thread a(run, true), b(run, false);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
