/*
 * Sets up a printer whose job module the test also loads, opens the driver on it through the
 * engine host, and reads back what the module logged. Install must come before the module is
 * loaded, and Open before a document is started.
 */
#include "driver/gfx/tests/GfxFixture.h"

#include <cstring>

#include "driver/gfx/Gfx.h"
#include "platform/system/modules/ModuleLoader.h"

void GfxTest::SetUp() {
  m_printer.Install(KAVELO_GFX_JOB_MODULE);
  // Held here too, so the module (and what it logged) outlives the driver's binding.
  const std::string copy = m_printer.Folder() + "/" + std::string(KAVELO_GFX_JOB_MODULE).substr(
                                                        std::string(KAVELO_GFX_JOB_MODULE).find_last_of('/') + 1);
  // This is the copy in the printer's folder, the one the driver binds, so both sides share one
  // log.
  m_jobModule = LoadLibraryW(Utf8ToUtf16(copy).c_str());
  ASSERT_NE(m_jobModule, nullptr);
  auto log = reinterpret_cast<PFN_TestJobModuleLog>(GetProcAddress(m_jobModule, "TestJobModuleLog"));
  ASSERT_NE(log, nullptr);
  m_log = log();
  m_log->Clear();
}

void GfxTest::TearDown() {
  // The device goes first, while the module it may still call is loaded.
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
  // The last 13 starts the current page.
  const std::size_t start = kinds.rfind("13");
  return start == std::string::npos ? kinds : kinds.substr(start);
}
