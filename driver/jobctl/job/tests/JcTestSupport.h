#pragma once
// What the job-control tests and benchmarks share: a scratch folder under the test
// output, page files written from records, a job context with its heaps
// and settings, and a data file naming the modules the output module loads
// (the real imaging module and output library, and the tests' stand-in for
// the driver UI).

#include <memory>
#include <string>
#include <vector>

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/tests/TestDriverUi.h"
#include "driver/output/PortDecoder.h"

struct OutputStream;

// A fresh folder jobctl/<name> in the run's test output.
std::string TestFolder(const std::string& name);
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes);
std::vector<BYTE> ReadBytes(const std::string& path);
// A page file: the 748-byte header (naming `next` as its continuation) and
// the records.
std::vector<BYTE> PageFileBytes(const std::vector<BYTE>& records, const std::u16string& next = u"");
void WritePageFile(const std::string& path, const std::vector<BYTE>& records, const std::u16string& next = u"");
// Joins records.
std::vector<BYTE> Records(const std::vector<std::vector<BYTE>>& records);

// The settings of a sheet of `width` x `height` pixels (page and sheet
// alike) at `dpi`, portrait, colour, printing.
void FillTestSettings(const CByteFields& s, DWORD width, DWORD height, WORD dpi);
// Writes "PRAVDATA.INI" in `folder`, naming the modules a job loads (the
// real imaging module, output library and registry utility, the tests'
// driver UI), each linked beside it, and `extra` keys; the data file's path.
std::string WriteDriverData(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& extra = {});
// Links `module` (a file path) into `folder`; the link's file name.
std::string LinkBeside(const std::string& folder, const char* module);
// Loads the driver UI stand-in of `folder` and resets its state; `module`
// keeps the library loaded.
TestDriverUiState* LoadDriverUi(const std::string& folder, HMODULE* module);
void SetDataFile(const CByteFields& s, const std::string& dataFile);

// The real driver UI library for a job of an installed printer: the
// library's path, the printer's name and the job's DEVMODE.
struct JobDriverUi {
  std::string library;
  std::u16string printer;
  std::vector<BYTE> devMode;
};

// A job context with its three heaps, ready for pages; settings of a sheet
// of `width` x `height` pixels at `dpi`, portrait, colour, banding.
class TestJob {
 public:
  TestJob(DWORD width = 600, DWORD height = 400, WORD dpi = 360);
  ~TestJob();
  TestJob(const TestJob&) = delete;
  TestJob& operator=(const TestJob&) = delete;

  JcJobContext* Job() { return &m_job; }
  CByteFields Settings() { return JcSettings(&m_job); }
  // A page context in slot 0 for the page file (its chain in cell 0),
  // covering the whole sheet, made current.
  JcPageContext* AddPage(const std::string& path);
  // Writes a data file in `folder` that names the modules, and points the
  // settings at it; the driver UI stand-in then gives `page` as the sheet.
  // With a real driver UI the job is the printer's, and the driver builds
  // the records of the output library from the job's DEVMODE.
  bool UseModules(const std::string& folder, const JobDriverUi* driverUi = nullptr);
  TestDriverUiState* DriverUi() const { return m_ui; }
  // Makes the output module as a render-mode selection would (with its
  // glyph cache and the job's glyph table); false when it cannot be made.
  bool SelectOutputModule();
  // The job's output stream, collecting what the output library writes.
  OutputStream* Stream();
  // Makes the job's stream one that only captures, in framed form, into
  // the capture file at `path` (with its 556-byte head).
  bool CaptureInto(const std::string& path);
  const std::vector<BYTE>& PortBytes() const { return m_port; }
  // Renders the page in slot 0 through the band loop and ends the job's
  // output module: 1 when the sheet printed.
  int PrintSheet();

 private:
  JcJobContext m_job{};
  OutputStream* m_stream = nullptr;
  HANDLE m_capture = nullptr;
  std::vector<BYTE> m_port;
  HMODULE m_uiModule = nullptr;
  TestDriverUiState* m_ui = nullptr;
  std::vector<BYTE> m_devMode;
};

// A job run through the job entry points, in a scratch folder of its own
// with the driver data file, its page files and the port data it prints.
class TestFlow {
 public:
  TestFlow(const std::string& name, DWORD width, DWORD height, WORD dpi = 360);
  ~TestFlow();
  TestFlow(const TestFlow&) = delete;
  TestFlow& operator=(const TestFlow&) = delete;

  CByteFields Settings() { return CByteFields(m_settings.data()); }
  const std::string& Folder() const { return m_folder; }
  TestDriverUiState* DriverUi() const { return m_ui; }
  // Adds keys to the driver data file.
  void AddDataKeys(const std::vector<std::pair<std::string, std::string>>& keys);
  // Starts the job (the driver UI stand-in then gives the sheet as the
  // output module will print it); null when the start refuses. With
  // `banding` the job gets a DEVMODE (and, with no printer to ask, bands).
  JcJobContext* Start(DWORD options = 0, JobStatusHandle* status = nullptr, HMODULE engineResources = nullptr,
                      bool banding = false);
  JcJobContext* Job() const { return m_job; }
  // A page file named `name` in the folder holding `records`; its path.
  std::u16string Page(const std::string& name, const std::vector<BYTE>& records);
  LONG Send(const std::u16string& page, DWORD printMask = 1);
  LONG End();
  LONG Abort();
  const std::vector<BYTE>& PortBytes() const { return m_port; }
  // The printed sheets, each written as <folder>/<prefix><n>.png, and the
  // port data as <folder>/port.prn.
  std::vector<PortSheet> Sheets(const std::string& pngPrefix = "sheet");

 private:
  std::string m_folder;
  std::vector<BYTE> m_settings;
  std::vector<std::pair<std::string, std::string>> m_keys;
  std::vector<BYTE> m_jobData;
  std::vector<BYTE> m_devMode;
  OutputStream* m_stream = nullptr;
  std::vector<BYTE> m_port;
  HMODULE m_uiModule = nullptr;
  TestDriverUiState* m_ui = nullptr;
  JcJobContext* m_job = nullptr;
};

// The pixels of a decoded sheet as 0x00RRGGBB words, for comparing and PNGs.
std::vector<uint32_t> SheetWords(const PortSheet& sheet);
// Writes 0x00RRGGBB words as a PNG under the test output.
void WriteTestPng(const std::string& path, const std::vector<uint32_t>& words, unsigned width, unsigned height);
