#pragma once
// A printer of our driver whose job module is the tests' own, a driver
// DEVMODE of an A4 portrait page at 720 dots per inch (TestPrinter.h), and
// the engine host that drives the driver (linked in) the way the graphics
// engine does.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "driver/gfx/Pdev.h"
#include "driver/gfx/tests/TestJobModule.h"
#include "driver/gfx/tests/TestPrinter.h"
#include "platform/print/engine/EngDevice.h"
#include "driver/gfx/stream/SpoolDecoder.h"


class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Enables the driver for the printer with the DEVMODE.
  bool Open(const std::vector<BYTE>& devMode = TestDevMode());
  GfxPdev* Pdev() const { return reinterpret_cast<GfxPdev*>(m_device->Pdev()); }
  SURFOBJ* Surface() const { return m_device->Surface(); }
  CEngDevice& Device() { return *m_device; }
  TestJobLog& Log() { return *m_log; }
  // Starts a document and its first page.
  void StartDocAndPage();
  // The records the job module received.
  DecodedStream Stream() const { return DecodeSpoolStream(m_log->stream); }
  // The records of the current page so far (after flushing the stream).
  std::string PageKinds();

  CTestPrinter m_printer;
  std::unique_ptr<CEngDevice> m_device;
  HMODULE m_jobModule = nullptr;
  TestJobLog* m_log = nullptr;
};
