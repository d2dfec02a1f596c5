// The driver helpers job control shares with the spooler-side hook: module
// keys of the driver data file and the run state of the job status block.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcJobStatus.h"
#include "driver/jobctl/job/helpers/JcLanguage.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/helpers/JobStatusHandle.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "platform/system/processes/Thread.h"
#include "platform/system/kernelobjects/Wait.h"
#include "testing/ShortFolder.h"

namespace {

TEST(JcDriverHelpersTest, ModuleKeysBecomePathsBesideTheDataFile) {
  const std::string folder = TestFolder("keys");
  {
    // The stream lives in a block of its own, so the file is flushed and closed before the first
    // lookup reads it.
    std::ofstream ini(folder + "/data.dat");
    ini << "[User Mode Printer Driver Information]\nUIModuleI64=ui.so\nIMMDModule64=Error\n"
           "JobConModule=../../elsewhere/jc.so\nOdAUDF0164=/tmp/registry.so\nKVFRES=sub\\..\n";
  }
  const std::u16string data = Utf8ToUtf16(folder + "/data.dat");
  // A value names a file in the data file's folder, whatever folder it puts
  // before the name.
  const struct {
    WORD id;
    const char* file;
  } found[] = {{35, "ui.so"}, {28, "jc.so"}, {112, "registry.so"}};
  for (const auto& f : found) {
    // The buffer starts with a character that a successful lookup has to replace.
    WCHAR path[260] = {u'x'};
    EXPECT_EQ(JcGetModulePath(nullptr, f.id, path, data.c_str()), 1) << f.id;
    EXPECT_EQ(Utf16ToUtf8(path), folder + "/" + f.file) << f.id;
  }
  // Missing, "Error", no key, and a value that names no file.
  for (WORD id : {WORD{27}, WORD{34}, WORD{3}, WORD{113}, WORD{110}}) {
    // A failed lookup must leave the buffer as it was, so the x has to survive. The value sub\..
    // ends in "..", which is no file name, and so counts as a failure too.
    WCHAR out[260] = {u'x', 0};
    EXPECT_EQ(JcGetModulePath(nullptr, id, out, data.c_str()), 0) << id;
    EXPECT_EQ(out[0], u'x') << id;
  }
  // Id 35 resolved above, so the 0 here comes from the null buffer alone.
  EXPECT_EQ(JcGetModulePath(nullptr, 35, nullptr, data.c_str()), 0);
}

TEST(JcDriverHelpersTest, TheRunStateReadsAsUnknownWhileItsMutexIsHeld) {
  JobStatusHandle status{};
  // INVALID_HANDLE_VALUE gives a mapping backed by no file. The test writes and reads the block
  // through its own view, while the helpers get only the handles in the status.
  status.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, jsb::kSize, nullptr);
  status.monitorMutex = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_NE(status.mapping, nullptr);
  BYTE* view = static_cast<BYTE*>(MapViewOfFile(status.mapping, FILE_MAP_WRITE, 0, 0, jsb::kSize));
  StoreLE32(view + jsb::kRunState, 1);
  EXPECT_EQ(JcReadRunState(&status), 1);
  const DWORD progress[2] = {3, 9};
  JcWriteBandProgress(&status, progress);
  EXPECT_EQ(LoadLE32(view + jsb::kBandsDone), 3u);
  EXPECT_EQ(LoadLE32(view + jsb::kBandsTotal), 9u);
  // Another thread holds the mutex: the reader does not wait.
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr), release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  struct Holder {
    HANDLE mutex, held, release;
  } holder{status.monitorMutex, held, release};
  // The holder has to be another thread: a mutex lets its owner take it again, so a read on the
  // owning thread would succeed.
  HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
    auto* h = static_cast<Holder*>(p);
    WaitForSingleObject(h->mutex, INFINITE);
    SetEvent(h->held);
    WaitForSingleObject(h->release, INFINITE);
    ReleaseMutex(h->mutex);
    return 0;
  }, &holder, 0, nullptr);
  // Without this wait the read could come before the thread has taken the mutex and return 1.
  WaitForSingleObject(held, INFINITE);
  EXPECT_EQ(JcReadRunState(&status), -1);
  SetEvent(release);
  // Once the thread has ended, the mutex has been released, and `holder`, which lies on this
  // stack, is no longer used.
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(JcReadRunState(&status), 1);
  JobStatusHandle none{};
  // A status without handles gives the same -1 as a held mutex, so callers cannot tell the two
  // apart.
  EXPECT_EQ(JcReadRunState(&none), -1);
  for (HANDLE h : {thread, held, release, status.monitorMutex}) CloseHandle(h);
  UnmapViewOfFile(view);
  CloseHandle(status.mapping);
}

}  // namespace

namespace {

// These three wrappers have the signatures the registry binding wants, so the helper reaches the
// registry through function pointers.
LONG OpenKey(HKEY root, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result) {
  return RegOpenKeyExW(root, subKey, options, access, result);
}
LONG QueryValue(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* bytes) {
  return RegQueryValueExW(key, name, reserved, type, data, bytes);
}
LONG CloseKey(HKEY key) { return RegCloseKey(key); }

// Creates the key when it is absent and opens it otherwise, so the same call also changes a value
// set earlier. A failed ASSERT leaves only this function, not the calling test.
void SetDword(LPCWSTR key, LPCWSTR name, DWORD value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr), 0);
  RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(opened);
}

TEST(JcDriverHelpersTest, AModuleIsTakenFromTheChosenLanguagesFolderWhenItIsThere) {
  CTestPrinter printer;
  printer.Install();
  // The program-files folder is read into 260 bytes, 129 characters: a
  // folder of the test's own under /tmp fits wherever the checkout lies.
  const testing_support::ShortFolder shortFolder("kavelo-program-files");
  const std::string programFiles = shortFolder.Path().string();
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    const std::u16string value = Utf8ToUtf16(programFiles);
    // The size of a REG_SZ value is in bytes and includes the ending zero: 2 * (characters + 1).
    RegSetValueExW(key, u"ProgramFilesDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(2 * (value.size() + 1)));
    RegCloseKey(key);
  }
  const LPCWSTR lang = u"SOFTWARE\\Ondix\\PRINTER\\Kavelo Driver\\Lang";
  // The chosen language becomes a folder name of four hex digits, 0x409 giving 0409.
  SetDword(lang, u"SelectLang", 0x409);
  SetDword(lang, u"DefaultLang", 0x411);
  SetDword(u"SOFTWARE\\Ondix\\PRINTER\\Kavelo Driver\\Lang\\LangID", u"Present", 1);
  const JcRegistryBinding binding{nullptr, &OpenKey, &QueryValue, &CloseKey};
  const std::string localized = programFiles + "/Ondix/Kavelo Driver/Lang/0409/stamp.so";
  // Each call starts again from the driver's own path, since the helper rewrites it in place. The
  // string is stretched to 260 characters to give a longer path room, and c_str() then cuts the
  // result at its first zero.
  auto localize = [&] {
    std::u16string path = u"/driver/stamp.so";
    path.resize(260, u'\0');
    JcLocalizeModulePath(printer.Name().c_str(), path.data(), 260, &binding);
    return Utf16ToUtf8(path.c_str());
  };
  EXPECT_EQ(localize(), "/driver/stamp.so");  // the chosen language has no copy
  std::filesystem::create_directories(programFiles + "/Ondix/Kavelo Driver/Lang/0409");
  std::ofstream(localized) << "stamps";
  EXPECT_EQ(localize(), localized);
  // 0x411 is also DefaultLang, so the path stays as it is.
  SetDword(lang, u"SelectLang", 0x411);
  EXPECT_EQ(localize(), "/driver/stamp.so");  // the first language is its own folder
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\Kavelo Driver\\Lang\\LangID");
  // The 0409 copy is still on disk and chosen again, so only the deleted key can explain the
  // unchanged path.
  SetDword(lang, u"SelectLang", 0x409);
  EXPECT_EQ(localize(), "/driver/stamp.so");  // without the LangID key nothing is chosen
}

}  // namespace
