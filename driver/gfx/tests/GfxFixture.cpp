#include "driver/gfx/tests/GfxFixture.h"

#include <cstring>

#include "driver/gfx/Gfx.h"
#include "platform/base/ByteOrder.h"
#include "platform/system/ModuleLoader.h"

void SetDevModeU16(std::vector<BYTE>* devMode, std::size_t at, DWORD value) {
  StoreLE16(devMode->data() + at, static_cast<std::uint16_t>(value));
}
void SetDevModeU32(std::vector<BYTE>* devMode, std::size_t at, DWORD value) { StoreLE32(devMode->data() + at, value); }

std::vector<BYTE> TestDevMode() {
  std::vector<BYTE> dm(1016, 0);
  const char16_t name[] = u"Kavelo Test Printer";
  std::memcpy(dm.data(), name, sizeof(name));
  SetDevModeU16(&dm, 64, 0x401);    // dmSpecVersion
  SetDevModeU16(&dm, 66, 0x510);    // dmDriverVersion
  SetDevModeU16(&dm, 68, 220);      // dmSize
  SetDevModeU16(&dm, 70, 796);      // dmDriverExtra
  SetDevModeU16(&dm, 76, 1);        // portrait
  SetDevModeU16(&dm, 78, 9);        // A4
  SetDevModeU16(&dm, 86, 1);        // copies
  SetDevModeU16(&dm, 88, 7);        // default source
  SetDevModeU16(&dm, 92, 2);        // colour
  SetDevModeU16(&dm, 94, 1);        // simplex
  SetDevModeU16(&dm, 100, 1);       // collate
  SetDevModeU32(&dm, 196, 3);       // media type
  SetDevModeU16(&dm, 220, 0x1000);  // private version
  const char16_t driver[] = u"Kavelo Driver";
  std::memcpy(dm.data() + 224, driver, sizeof(driver));
  SetDevModeU16(&dm, 892, 100);     // scale
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, 720);
  SetDevModeU32(&dm, 808, 5953);    // A4 at 720 dpi
  SetDevModeU32(&dm, 812, 8419);
  SetDevModeU32(&dm, 848, 5953);
  SetDevModeU32(&dm, 852, 8419);
  SetDevModeU16(&dm, 872, 1);       // one page per sheet
  return dm;
}

void GfxTest::SetUp() {
  m_printer.Install(KAVELO_GFX_JOB_MODULE);
  // Held here too, so the module (and what it logged) outlives the driver's binding.
  const std::string copy = m_printer.Folder() + "/" + std::string(KAVELO_GFX_JOB_MODULE).substr(
                                                        std::string(KAVELO_GFX_JOB_MODULE).find_last_of('/') + 1);
  m_jobModule = LoadLibraryW(Utf8ToUtf16(copy).c_str());
  ASSERT_NE(m_jobModule, nullptr);
  auto log = reinterpret_cast<PFN_TestJobModuleLog>(GetProcAddress(m_jobModule, "TestJobModuleLog"));
  ASSERT_NE(log, nullptr);
  m_log = log();
  m_log->Clear();
}

void GfxTest::TearDown() {
  m_device.reset();
  if (m_jobModule) FreeLibrary(m_jobModule);
}

bool GfxTest::Open(const std::vector<BYTE>& devMode) {
  m_device = std::make_unique<CEngDevice>();
  return m_device->OpenDriver(&GfxEnableDriver, m_printer.Handle(), devMode, m_printer.Name());
}

void GfxTest::StartDocAndPage() {
  ASSERT_TRUE(m_device->StartDoc(u"label", 5));
  ASSERT_TRUE(m_device->StartPage());
}

std::string GfxTest::PageKinds() {
  OstFlush(Pdev()->stream);
  const DecodedStream stream = Stream();
  EXPECT_EQ(stream.error, "");
  std::string kinds = SpoolKinds(stream);
  const std::size_t start = kinds.rfind("13");
  return start == std::string::npos ? kinds : kinds.substr(start);
}
