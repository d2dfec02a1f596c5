// libpravjc.so as the spooler-side hook and a preview program bind it: by
// ordinal, printing a page through its exports, with its own resources
// handed to the correction engine.

#include <gtest/gtest.h>

#include <cstring>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "driver/jobctl/job/preview/JcpHandle.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "driver/gfx/stream/OutputStream.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

using StartDocFn = void* (*)(const BYTE*, const BYTE*, OutputStream*, JobStatusHandle*, DWORD);
using SendPageFn = LONG (*)(void*, LPCWSTR, LONG, DWORD, const BYTE*);
using EndDocFn = LONG (*)(void*);
using InitFn = void* (*)(const BYTE*);
using FreeFn = void (*)(void*);
using ListFn = LONG (*)(void*, void*, LONG*);

// MAKEINTRESOURCEA carries the number in the pointer argument itself, so the lookup goes by
// ordinal and no export name is involved. The cast checks nothing: Fn has to match the export's
// real signature.
template <class Fn>
Fn Bind(HMODULE module, WORD ordinal) {
  return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
}

// Stands in for the port. The context is the byte vector that the test sets as the stream's
// writerContext, and the full length is reported back, so the stream sees no short write.
BOOL Collect(void* context, const BYTE* bytes, DWORD length, DWORD* written) {
  auto* port = static_cast<std::vector<BYTE>*>(context);
  port->insert(port->end(), bytes, bytes + length);
  *written = length;
  return TRUE;
}

TEST(JcModuleTest, TheLibraryIsBoundByOrdinalAndPrintsAPage) {
  HMODULE module = LoadLibraryW(Utf8ToUtf16(KAVELO_JOB_CONTROL).c_str());
  ASSERT_NE(module, nullptr);
  // EXPECT rather than ASSERT lets one run report each missing ordinal by its number.
  for (WORD ordinal : {1, 2, 3, 4, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 36, 37, 38, 39}) {
    EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
  }
  const std::string folder = TestFolder("module");
  std::vector<BYTE> settings(kJcSettingsBlockSize, 0);
  // A view onto the block, not a copy: what is set through it is what the start call receives as
  // settings.data().
  const CByteFields s(settings.data());
  FillTestSettings(s, 200, 100, 360);
  s.SetU16(jcs::kPrivateLength, kJcSettingsBlockSize - kJcSettingsPrivateStart);
  SetDataFile(s, WriteDriverData(folder));
  HMODULE ui = nullptr;
  TestDriverUiState* state = LoadDriverUi(folder, &ui);
  ASSERT_NE(state, nullptr);
  state->page = TestSheet{200, 100, 360, 360, 2};
  std::vector<BYTE> port;
  OutputStream* stream = nullptr;
  // The handle only has to be something other than null, since Collect puts the bytes in the
  // vector and uses no handle.
  OstCreateParams params{0, reinterpret_cast<HANDLE>(1), &Collect, nullptr, 4096};
  ASSERT_EQ(OstCreate(&params, &stream), kOstOk);
  // Set before the job starts, because Collect casts the context and inserts into it without a
  // check.
  stream->writerContext = &port;
  void* job = Bind<StartDocFn>(module, 1)(settings.data(), nullptr, stream, nullptr, 0);
  ASSERT_NE(job, nullptr);
  // The engine's grain patterns come from the library's own resources.
  HMODULE resources = static_cast<JcJobContext*>(job)->correctionResourceModule;
  ASSERT_NE(resources, nullptr);
  EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(1001)), nullptr);
  WritePageFile(folder + "/DSP1.tmp",
                Records({rec::PageStart(), rec::SolidBrush(0x0000FF), rec::FilledRect(10, 10, 50, 50), rec::PageEnd()}));
  const std::u16string page = Utf8ToUtf16(folder + "/DSP1.tmp");
  std::vector<BYTE> jobData(3128, 0);
  EXPECT_EQ(Bind<SendPageFn>(module, 4)(job, page.c_str(), 0, 1, jobData.data()), 1);
  EXPECT_EQ(Bind<EndDocFn>(module, 2)(job), 1);
  // Flushed before decoding, so that bytes the stream still holds reach the vector.
  OstFlush(stream);
  const PortData data = DecodePortData(port);
  ASSERT_EQ(data.sheets.size(), 1u);
  // Index 30 * 200 + 30 = 6030 is the pixel at (30, 30) of the 200-pixel-wide sheet, inside the
  // rectangle from 10 to 50. The brush value 0x0000FF comes back as 0xFF0000, its outer bytes in
  // the opposite order.
  EXPECT_EQ(SheetWords(data.sheets[0])[30 * 200 + 30], 0xFF0000u);
  // A preview handle, and the entries that answer 1 without doing anything.
  std::vector<BYTE> record(kJcpUiPathOffset + 520, 0);
  void* handle = Bind<InitFn>(module, 20)(record.data());
  EXPECT_NE(handle, nullptr);
  Bind<FreeFn>(module, 21)(handle);
  LONG count = 0;
  EXPECT_EQ(Bind<ListFn>(module, 25)(nullptr, nullptr, &count), 1);
  // The count started at 0, so the 1 was written by the call, even with null for both other
  // arguments.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Bind<EndDocFn>(module, 3)(nullptr), 1);
  // The job has ended by now, so nothing writes to the stream any more. The libraries go last, as
  // the bound functions live in them.
  OstClose(stream);
  FreeLibrary(ui);
  FreeLibrary(module);
}

}  // namespace
