/*
 * Runs print jobs for tests in two ways: TestJob fills a job context by hand and calls the page,
 * band-loop and output-module functions directly, while TestFlow goes through the document entry
 * points from start to end or abort. In both, the settings point at a data file in the test folder
 * whose keys name modules linked beside it, so this must be in place before an output module is
 * made. Printed bytes leave through an output stream whose writer appends them to a vector held by
 * the fixture. The stream buffers, so it is flushed before those bytes are decoded into pixels and
 * PNG files.
 */
#include "driver/jobctl/job/tests/JcTestSupport.h"

#include <cairo.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/gfx/stream/CaptureFile.h"
#include "driver/gfx/stream/OutputStream.h"
#include "driver/jobctl/job/pages/JcBandLoop.h"
#include "driver/jobctl/job/displaylist/JcGlyphCache.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/flow/JcSheetPass.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/Heap.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

std::string TestFolder(const std::string& name) { return testing_support::FreshTestFolder("jobctl/" + name).string(); }

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector, the same as an empty file.
std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The header starts as zeros, so whatever is not stored here reads as zero. The 16 magic
// characters fill bytes 0 to 31 without a terminator, and the continuation name starts at byte 32.
// At most 31 of its characters are kept, ending at byte 93, and an empty name leaves the field
// zero.
std::vector<BYTE> PageFileBytes(const std::vector<BYTE>& records, const std::u16string& next) {
  std::vector<BYTE> bytes(kPageFileHeaderSize, 0);
  const char16_t magic[] = u"OndixPrintDriver";
  for (std::size_t i = 0; i < 16; ++i) StoreLE16(bytes.data() + 2 * i, magic[i]);
  for (std::size_t i = 0; i < next.size() && i < 31; ++i) StoreLE16(bytes.data() + 32 + 2 * i, next[i]);
  StoreLE32(bytes.data() + offsetof(PageFileHeader, printMask), 1);
  StoreLE32(bytes.data() + offsetof(PageFileHeader, sheetNumber), 1);
  bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

void WritePageFile(const std::string& path, const std::vector<BYTE>& records, const std::u16string& next) {
  WriteBytes(path, PageFileBytes(records, next));
}

// The records are laid end to end in the given order with no padding or count between them.
std::vector<BYTE> Records(const std::vector<std::vector<BYTE>>& records) {
  std::vector<BYTE> all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

namespace {

// The stream's writer callback. Its context is the address of the fixture's port vector, and it
// reports the full length as written, so the stream never sees a short write.
BOOL CollectWrites(void* context, const BYTE* bytes, DWORD length, DWORD* written) {
  auto* port = static_cast<std::vector<BYTE>*>(context);
  port->insert(port->end(), bytes, bytes + length);
  *written = length;
  return TRUE;
}

}  // namespace

// Fields not set here keep what the block already held. Orientation 1 is the value TestFlow::Start
// takes as portrait.
void FillTestSettings(const CByteFields& s, DWORD width, DWORD height, WORD dpi) {
  s.SetU16(jcs::kFirstWord, 0x4000);
  s.SetU32(jcs::kPageWidth, width);
  s.SetU32(jcs::kPageHeight, height);
  s.SetU32(jcs::kSheetWidth, width);
  s.SetU32(jcs::kSheetHeight, height);
  s.SetU32(jcs::kResourceSlots, 2000);
  s.SetU16(jcs::kOrientation, 1);
  s.SetU16(jcs::kColorMode, 2);
  s.SetU16(jcs::kResolutionX, dpi);
  s.SetU16(jcs::kResolutionY, dpi);
}

std::string LinkBeside(const std::string& folder, const char* module) {
  const fs::path target(module);
  const fs::path link = fs::path(folder) / target.filename();
  if (!fs::is_symlink(link)) fs::create_symlink(target, link);
  return target.filename().string();
}

// An extra key with the name of a default one replaces its value in place, and a new name is
// appended. An extra UIModuleI64 therefore gives one line with the new module, not two. Among
// equal extra keys the last wins. The file is rewritten whole on each call and closed on return,
// before a job reads it.
std::string WriteDriverData(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& extra) {
  const fs::path data = fs::path(folder) / "PRAVDATA.INI";
  auto link = [&](const char* module) { return LinkBeside(folder, module); };
  std::vector<std::pair<std::string, std::string>> keys = {{"IMMDModule64", link(KAVELO_IMAGING_MODULE)},
                                                           {"UIModuleI64", link(KAVELO_TEST_DRIVER_UI)},
                                                           {"OutputModuleI", link(KAVELO_OUTPUT_LIBRARY)},
                                                           {"OdAUDF0164", link(KAVELO_REGISTRY_UTILITY)},
                                                           {"KVFVSG0164", link(KAVELO_FACE_MODULE)}};
  for (const auto& key : extra) {
    auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key.first; });
    if (same != keys.end()) {
      same->second = key.second;
    } else {
      keys.push_back(key);
    }
  }
  std::ofstream ini(data);
  ini << "[User Mode Printer Driver Information]\n";
  for (const auto& [key, value] : keys) ini << key << "=" << value << "\n";
  return data.string();
}

// The state lives inside the library, so the returned pointer is good only while the module stays
// loaded. Resetting it keeps one test's settings and counts out of the next. When the library does
// not load, both the result and the module are null.
TestDriverUiState* LoadDriverUi(const std::string& folder, HMODULE* module) {
  const fs::path path = fs::path(folder) / fs::path(KAVELO_TEST_DRIVER_UI).filename();
  *module = LoadLibraryW(Utf8ToUtf16(path.string()).c_str());
  if (!*module) return nullptr;
  TestDriverUiState* state = reinterpret_cast<PFN_TestDriverUiState>(GetProcAddress(*module, "TestDriverUi"))();
  *state = TestDriverUiState{};
  return state;
}

// Both fields are 520 bytes, or 260 characters. Clearing them first removes the tail of a longer
// earlier value, and copying at most 259 characters of the path leaves the last one as the
// terminator. The printer name is overwritten too, so a caller that wants another printer must set
// it afterwards.
void SetDataFile(const CByteFields& s, const std::string& dataFile) {
  const std::u16string path = Utf8ToUtf16(dataFile);
  std::memset(s.Data() + jcs::kDataFilePath, 0, 520);
  std::memcpy(s.Data() + jcs::kDataFilePath, path.c_str(), 2 * std::min<std::size_t>(path.size(), 259));
  const std::u16string printer = u"Kavelo Test Printer";
  std::memset(s.Data() + jcs::kPrinterName, 0, 520);
  std::memcpy(s.Data() + jcs::kPrinterName, printer.c_str(), 2 * printer.size());
}

// The heaps are unserialized, so a job must be used from one thread at a time. Their maximum size
// of 0 lets them grow.
TestJob::TestJob(DWORD width, DWORD height, WORD dpi) {
  m_job.pageContextHeap = HeapCreate(HEAP_NO_SERIALIZE, 656, 0);
  m_job.pageHeap = HeapCreate(HEAP_NO_SERIALIZE, 0x100000, 0);
  m_job.cacheHeap = HeapCreate(HEAP_NO_SERIALIZE, 4088, 0);
  m_job.renderModeIndex = -1;
  m_job.tileCount = 1;
  FillTestSettings(Settings(), width, height, dpi);
  JcSetJobFlags(&m_job, kJobBanding);
}

// The order matters: pages, output module, glyph table and chains go while the job's heaps still
// exist. The stream is closed after the output module that prints through it, the capture file
// after the stream that holds its handle, and the driver UI library last.
TestJob::~TestJob() {
  for (JcPageContext*& page : m_job.pageSlots) {
    if (!page) continue;
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    page = nullptr;
  }
  if (m_job.outputModule) m_job.outputModule->ops.destroy(&m_job);
  JcGlyphTableDestroy(m_job.resourceTable);
  for (JcPageChain*& chain : m_job.chainCells) {
    JcDestroyPageChain(chain, 1);
    chain = nullptr;
  }
  HeapDestroy(m_job.pageContextHeap);
  HeapDestroy(m_job.pageHeap);
  HeapDestroy(m_job.cacheHeap);
  if (m_stream) OstClose(m_stream);
  if (m_capture) CaptureFileClose(m_capture);
  if (m_uiModule) FreeLibrary(m_uiModule);
}

JcPageContext* TestJob::AddPage(const std::string& path) {
  auto* page = static_cast<JcPageContext*>(JcAllocPageContext(&m_job));
  const std::u16string name = Utf8ToUtf16(path);
  JcInitPageContext(page, &m_job, name.c_str(), 0, &m_job.chainCells[0], nullptr);
  const CByteFields s = Settings();
  // The right and bottom edges are inclusive: a sheet of 600 x 400 gives 0, 0, 599, 399.
  page->pageRect = JcRect{0, 0, static_cast<LONG>(s.U32(jcs::kSheetWidth)) - 1,
                          static_cast<LONG>(s.U32(jcs::kSheetHeight)) - 1};
  page->fullRect = page->pageRect;
  page->band = page->pageRect;
  m_job.pageSlots[0] = page;
  m_job.currentSlot = 0;
  return page;
}

bool TestJob::UseModules(const std::string& folder, const JobDriverUi* driverUi) {
  if (driverUi) {
    SetDataFile(Settings(), WriteDriverData(folder, {{"UIModuleI64", LinkBeside(folder, driverUi->library.c_str())}}));
    // This has to follow SetDataFile, which writes the test printer's name into the same field.
    const CByteFields s = Settings();
    std::memset(s.Data() + jcs::kPrinterName, 0, 520);
    std::memcpy(s.Data() + jcs::kPrinterName, driverUi->printer.c_str(),
                2 * std::min<std::size_t>(driverUi->printer.size(), 259));
    // The job gets a pointer into this member copy, so the caller's structure need not outlive the
    // call.
    m_devMode = driverUi->devMode;
    m_job.devMode = m_devMode.data();
    return !m_devMode.empty();
  }
  SetDataFile(Settings(), WriteDriverData(folder));
  m_ui = LoadDriverUi(folder, &m_uiModule);
  if (!m_ui) return false;
  const CByteFields s = Settings();
  m_ui->page = TestSheet{s.U32(jcs::kSheetWidth), s.U32(jcs::kSheetHeight), s.U16(jcs::kResolutionX),
                         s.U16(jcs::kResolutionY), s.U16(jcs::kColorMode)};
  return true;
}

// The stream is made on first use and shared afterwards; null means it could not be created. After
// CaptureInto this returns the capturing stream, which has no writer, so nothing is collected in
// the port vector.
OutputStream* TestJob::Stream() {
  if (!m_stream) {
    OstCreateParams params{0, reinterpret_cast<HANDLE>(1), &CollectWrites, nullptr, 4096};
    if (OstCreate(&params, &m_stream) != kOstOk) return nullptr;
    // The creation parameters carry no context, so it is set here, before anything is written.
    m_stream->writerContext = &m_port;
    m_job.outputStream = m_stream;
  }
  return m_stream;
}

// Call this before SelectOutputModule, which otherwise makes the collecting stream first.
bool TestJob::CaptureInto(const std::string& path) {
  OstCreateParams params{kOstCreateFramed, reinterpret_cast<HANDLE>(1), nullptr, nullptr, 4096};
  if (OstCreate(&params, &m_stream) != kOstOk) return false;
  m_job.outputStream = m_stream;
  HANDLE file = CaptureFileCreate(path);
  if (!file) return false;
  std::vector<BYTE> head(kRawCaptureHeaderSize, 0);
  const char16_t magic[] = u"OndixPrintDriver";
  for (std::size_t i = 0; i < 16; ++i) StoreLE16(head.data() + 2 * i, magic[i]);
  // Stored before the head is written, so the destructor closes the file even if that write fails.
  // The stream learns of the file only once the head is in place.
  m_capture = file;
  if (!CaptureFileWriteAt(file, 0, head.data(), static_cast<DWORD>(head.size()))) return false;
  m_stream->firstCapture = file;
  return true;
}

bool TestJob::SelectOutputModule() {
  Stream();
  return JcSelectOutputModule(&m_job, 0, 0) == 1;
}

// The module is destroyed before the flush, so what it writes while ending also reaches the port.
// A job without a module counts as destroyed, and the result is 1 only when both steps succeed.
int TestJob::PrintSheet() {
  const int printed = JcRunSheetBands(&m_job, 1, 1);
  const int destroyed = m_job.outputModule ? m_job.outputModule->ops.destroy(&m_job) : 1;
  if (m_stream) OstFlush(m_stream);
  return printed && destroyed;
}

// Pixels are read as tightly packed rows. Three channels 12 34 56 (hex) become 0x00123456; with
// another channel count the first is taken as grey, so 80 becomes 0x00808080.
std::vector<uint32_t> SheetWords(const PortSheet& sheet) {
  std::vector<uint32_t> words(static_cast<std::size_t>(sheet.width) * sheet.height);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::uint8_t* p = sheet.pixels.data() + i * sheet.channels;
    words[i] = sheet.channels == 3 ? (p[0] << 16) | (p[1] << 8) | p[2] : (p[0] << 16) | (p[0] << 8) | p[0];
  }
  return words;
}

void WriteTestPng(const std::string& path, const std::vector<uint32_t>& words, unsigned width, unsigned height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
  auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Cairo's stride may be wider than 4 * width, so rows are copied one by one. Its RGB24 pixels
  // are native 32-bit words with the top byte unused, which is the layout of the input.
  for (unsigned y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<std::size_t>(stride) * y, words.data() + static_cast<std::size_t>(width) * y, 4 * width);
  }
  // Cairo must be told that the pixels were changed behind its back before it reads them again.
  cairo_surface_mark_dirty(surface);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

TestFlow::TestFlow(const std::string& name, DWORD width, DWORD height, WORD dpi)
    : m_folder(TestFolder(name)), m_settings(kJcSettingsBlockSize, 0), m_jobData(3128, 0) {
  // The slot the library takes when it is loaded, for jobs that load the
  // face-detection module.
  static const bool slot = PceFaceTlsAlloc() == 1;
  (void)slot;
  FillTestSettings(Settings(), width, height, dpi);
  // The private part runs from its start to the end of the block.
  Settings().SetU16(jcs::kPrivateLength, kJcSettingsBlockSize - kJcSettingsPrivateStart);
}

// A job still open is aborted first, while its stream and driver UI still exist. End and Abort
// clear the pointer, so a finished job is not ended twice.
TestFlow::~TestFlow() {
  if (m_job) JcAbortDoc(m_job);
  if (m_stream) OstClose(m_stream);
  if (m_uiModule) FreeLibrary(m_uiModule);
}

// Keys take effect at the next Start, which writes the data file.
void TestFlow::AddDataKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  m_keys.insert(m_keys.end(), keys.begin(), keys.end());
}

// The data file is written anew for each start, but the stream, the port bytes and the loaded
// driver UI are kept. DriverUi() is therefore null before the first start, and what a test sets in
// it lasts into the next one.
JcJobContext* TestFlow::Start(DWORD options, JobStatusHandle* status, HMODULE engineResources, bool banding) {
  SetDataFile(Settings(), WriteDriverData(m_folder, m_keys));
  if (!m_uiModule) m_ui = LoadDriverUi(m_folder, &m_uiModule);
  if (!m_stream) {
    OstCreateParams params{0, reinterpret_cast<HANDLE>(1), &CollectWrites, nullptr, 4096};
    if (OstCreate(&params, &m_stream) != kOstOk) return nullptr;
    m_stream->writerContext = &m_port;
  }
  m_devMode.assign(1016, 0);
  m_job = JcStartDoc(m_settings.data(), banding ? m_devMode.data() : nullptr, m_stream, status, options, engineResources);
  if (m_job && m_ui) {
    // The sheet as the output module prints it (turned for landscape).
    const CByteFields s = JcSettings(m_job);
    const bool portrait = s.U16(jcs::kOrientation) == 1;
    const DWORD w = portrait ? s.U32(jcs::kSheetWidth) : s.U32(jcs::kSheetHeight);
    const DWORD h = portrait ? s.U32(jcs::kSheetHeight) : s.U32(jcs::kSheetWidth);
    m_ui->page = TestSheet{w, h, s.U16(jcs::kResolutionX), s.U16(jcs::kResolutionY), s.U16(jcs::kColorMode)};
  }
  return m_job;
}

std::u16string TestFlow::Page(const std::string& name, const std::vector<BYTE>& records) {
  const std::string path = m_folder + "/" + name;
  WritePageFile(path, records);
  return Utf8ToUtf16(path);
}

// An empty path is sent as a null page name. Each call passes the same job data buffer.
LONG TestFlow::Send(const std::u16string& page, DWORD printMask) {
  return JcSendPage(m_job, page.empty() ? nullptr : page.c_str(), 0, printMask, m_jobData.data());
}

// The flush comes after the job has ended, so the port vector then holds its closing bytes too.
LONG TestFlow::End() {
  const LONG answer = JcEndDoc(m_job);
  m_job = nullptr;
  if (m_stream) OstFlush(m_stream);
  return answer;
}

LONG TestFlow::Abort() {
  const LONG answer = JcAbortDoc(m_job);
  m_job = nullptr;
  if (m_stream) OstFlush(m_stream);
  return answer;
}

// All port bytes since the fixture was made are decoded, so sheets of earlier jobs come first.
// Files are numbered from 1, and a second call with the same prefix overwrites them.
std::vector<PortSheet> TestFlow::Sheets(const std::string& pngPrefix) {
  if (m_stream) OstFlush(m_stream);
  WriteBytes(m_folder + "/port.prn", m_port);  // for port2png
  PortData data = DecodePortData(m_port);
  for (std::size_t i = 0; i < data.sheets.size(); ++i) {
    const PortSheet& sheet = data.sheets[i];
    WriteTestPng(m_folder + "/" + pngPrefix + std::to_string(i + 1) + ".png", SheetWords(sheet), sheet.width, sheet.height);
  }
  return data.sheets;
}
