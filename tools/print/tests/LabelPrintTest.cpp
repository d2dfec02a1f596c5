// Printing a label document to our printer the way the designer does:
// through the graphics driver and the spooler-side hook, whose page files
// render through job control's page pipeline into printer data that looks
// like the document drawn directly; with copies; or as the driver's spool
// stream into a file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include "app/document/faces/FacePicture.h"
#include "app/document/application/ToolDocument.h"
#include "app/document/application/ToolDocumentHost.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/text/arttext/VwArtTextParts.h"
#include "app/text/widetext/CDWTextParts.h"
#include "driver/gfx/stream/SpoolDecoder.h"
#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "driver/spool/driverdata/SplCaptureRequest.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/imaging/DibRows.h"
#include "platform/print/PortLock.h"
#include "platform/print/PortWriter.h"
#include "platform/print/PrintJobStore.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/SharedLockFile.h"
#include "platform/system/registry/Registry.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrint.h"
#include "tools/labelkit/LabelKit.h"
#include "tools/port2png/Port2Png.h"
#include "testing/EmojiLabel.h"
#include "testing/EmojiPresentationLabel.h"
#include "testing/RightToLeftLabel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 180;
constexpr std::size_t kJobFileDevModeAt = 2428;
constexpr DWORD kPageWidth = 1488;  // A4 at 180 dpi
constexpr DWORD kPageHeight = 2105;

std::string Sample(const std::string& name = "Sample2.kvt") {
  // A name with a folder is a document of its own.
  if (name.find('/') != std::string::npos) return name;
  return std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/samples/" + name;
}

// The printer's settings of a page of `width` x `height` (1/360 inch; A4
// by default) printed at x by y dpi.
std::vector<BYTE> PageDevMode(DWORD x = kDpi, DWORD y = kDpi, DWORD width = 2976, DWORD height = 4209) {
  std::vector<BYTE> dm = TestDevMode();
  SetDevModeU16(&dm, 90, x);  // dmPrintQuality
  SetDevModeU16(&dm, 96, y);  // dmYResolution
  for (std::size_t at : {784, 800}) SetDevModeU32(&dm, at, x);
  for (std::size_t at : {788, 804}) SetDevModeU32(&dm, at, y);
  for (std::size_t at : {808, 848}) SetDevModeU32(&dm, at, (width * x + 180) / 360);
  for (std::size_t at : {812, 852}) SetDevModeU32(&dm, at, (height * y + 180) / 360);
  return dm;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Print(const LabelPrintOptions& options, int pages, std::string* error, const std::string& sample = "Sample2.kvt") {
  CDocumentLabel label;
  if (!label.Open(Sample(sample), error)) return false;
  return PrintLabelJob(options, sample, pages, [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); },
                       error);
}

// The whole of a file; empty when there is none.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The records of a spool stream, one a line. (The streams of one job
// printed by two processes differ only in the numbers by which each
// process names its pictures, which this leaves out.)
std::string Listing(const std::string& stream) {
  const DecodedStream decoded = DecodeSpoolStream(std::vector<std::uint8_t>(stream.begin(), stream.end()));
  std::string lines = decoded.error;
  for (const DecodedRecord& record : decoded.records) {
    lines += std::to_string(record.offset) + " " + std::to_string(record.length) + " " + record.text + "\n";
  }
  return lines;
}

// Waits (a bounded while) for what another process does.
template <class Condition>
bool Eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The exit code of a child process, or -1 when it has not ended in time
// (it is killed then).
int ExitCode(pid_t child) {
  int status = 0;
  if (!Eventually([&] { return waitpid(child, &status, WNOHANG) != 0; })) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the driver has been asked for a spool stream into `path` (or
// into a file beside it that will become it), whoever asked.
bool SpoolStreamAskedFor(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  bool asked = false;
  for (DWORD index = 0; !asked; ++index) {
    WCHAR name[256];
    DWORD chars = 256;
    DWORD type = 0;
    WCHAR text[1024] = {};
    DWORD bytes = sizeof(text) - sizeof(WCHAR);
    if (RegEnumValueW(key, index, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) !=
        ERROR_SUCCESS) {
      break;
    }
    asked = type == REG_SZ && Utf16ToUtf8(text).rfind(path, 0) == 0;
  }
  RegCloseKey(key);
  return asked;
}

// The print system's job numbers held by a process of their own for the
// life of the object (or until it lets go), as a printing process holds
// them while it takes one: a job started meanwhile waits for them before
// it takes its spool-stream request. (A process forked while this test's
// process held them would hold them too, and wait for itself.)
class HeldJobNumbers {
 public:
  HeldJobNumbers() {
    int held[2], release[2];
    if (pipe(held) != 0) return;
    if (pipe(release) != 0) {
      close(held[0]);
      close(held[1]);
      return;
    }
    m_holder = fork();
    if (m_holder == 0) {
      close(held[0]);
      close(release[1]);
      // The lock goes as a printing process lets go of it, its file with it.
      _exit([&] {
        CSharedLockFile lock;
        std::string place;
        if (lock.Take(CPrintJobStore::JobIdLockPath(), "the job numbers", 1, [] { return false; }, &place) !=
            ERROR_SUCCESS) {
          return 1;
        }
        char byte = 1;
        if (write(held[1], &byte, 1) != 1) return 2;
        // A byte lets go, never the end of the pipe, whose writing end the
        // processes forked meanwhile hold too.
        return read(release[0], &byte, 1) == 1 ? 0 : 3;
      }());
    }
    close(held[1]);
    close(release[0]);
    m_release = release[1];
    char byte = 0;
    m_held = m_holder > 0 && read(held[0], &byte, 1) == 1;
    close(held[0]);
  }
  ~HeldJobNumbers() { LetGo(); }
  HeldJobNumbers(const HeldJobNumbers&) = delete;
  HeldJobNumbers& operator=(const HeldJobNumbers&) = delete;

  bool Held() const { return m_held; }
  void LetGo() {
    if (m_held && write(m_release, "", 1) != 1) ADD_FAILURE() << "the holder of the job numbers never heard";
    if (m_release >= 0) close(m_release);
    m_release = -1;
    if (m_holder > 0) waitpid(m_holder, nullptr, 0);
    m_holder = -1;
    m_held = false;
  }

 private:
  pid_t m_holder = -1;
  int m_release = -1;
  bool m_held = false;
};

// Whether the process has the job numbers' lock file open: it takes them,
// or waits for them while another process holds them.
bool AtTheJobNumbers(pid_t process) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == CPrintJobStore::JobIdLockPath()) return true;
  }
  return false;
}

void KeepTempFiles(DWORD clue) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  RegSetValueExW(key, u"OdCLUE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&clue), sizeof(clue));
  RegCloseKey(key);
}

// The document's face drawn directly, as printed, on a white page of the
// printer's size with its sheet centred.
std::vector<uint32_t> ReferencePage(const std::string& sample) {
  CToolDocument document;
  std::string error;
  EXPECT_TRUE(document.Open(Sample(sample), &error)) << error;
  FacePictureOptions options;
  options.printing = true;
  options.dpi = kDpi;
  CFacePicture picture;
  EXPECT_TRUE(picture.Render(document.Document(), options));
  std::vector<uint32_t> page(static_cast<std::size_t>(kPageWidth) * kPageHeight, 0xFFFFFF);
  const int left = (static_cast<int>(kPageWidth) - picture.Width()) / 2;
  const int top = (static_cast<int>(kPageHeight) - picture.Height()) / 2;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF c = picture.Pixel(x, y);
      page[static_cast<std::size_t>(top + y) * kPageWidth + left + x] =
          (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  return page;
}

// What the hook kept of a job printed with KeepTempFiles(2): its page file
// (and that file's path) and its job file.
struct HookedJob {
  std::string pagePath;
  std::vector<BYTE> pageFile;
  std::vector<BYTE> jobFile;
  // The job's DEVMODE as the job file carries it; empty when it does not.
  std::vector<BYTE> DevMode() const {
    if (pageFile.size() <= 748) return {};
    const DWORD bytes = LoadLE32(pageFile.data() + offsetof(PageFileHeader, privateLength));
    if (jobFile.size() < kJobFileDevModeAt + bytes) return {};
    return std::vector<BYTE>(jobFile.begin() + kJobFileDevModeAt, jobFile.begin() + kJobFileDevModeAt + bytes);
  }
};

// Prints the sample (an empty page without one) on the machine's printer
// with the hook keeping its files; false when it did not print.
bool PrintKept(SpoolTestMachine& machine, const std::string& sample, LabelPrintOptions options, HookedJob* job,
               std::string* error) {
  KeepTempFiles(2);
  options.printer = machine.PrinterName();
  const bool printed = sample.empty()
                           ? PrintLabelJob(options, "empty", 1, [](HDC, int, std::string*) { return true; }, error)
                           : Print(options, 1, error, sample);
  KeepTempFiles(0);
  if (!printed) return false;
  const std::vector<std::string> events = machine.JobControl().Events();
  if (events.size() != 3) {
    *error = "job control saw " + ::testing::PrintToString(events);
    return false;
  }
  const std::string page = events[1].substr(5, events[1].find(' ', 5) - 5);
  const std::string folder = machine.TempBase() + "/kavelo-spool-" + std::to_string(geteuid());
  job->pagePath = folder + "/" + page;
  job->pageFile = ReadBytes(job->pagePath);
  if (job->pageFile.size() <= 748) {
    *error = "no page file";
    return false;
  }
  PageFileHeader header{};
  std::memcpy(&header, job->pageFile.data(), sizeof(header));
  std::u16string jobFile;
  for (std::size_t i = 0; i < 31 && header.jobFile[2 * i]; ++i) jobFile.push_back(header.jobFile[2 * i]);
  job->jobFile = ReadBytes(folder + "/" + Utf16ToUtf8(jobFile));
  if (job->jobFile.size() < 32u + kJcSettingsBlockSize || job->DevMode().empty()) {
    *error = "no job file";
    return false;
  }
  return true;
}

// Prints the sample (an empty page without one) on the machine's printer
// and renders the hook's page file and job file through job control's
// pipeline into printer data, as the spooler's worker would; `output` is
// the test folder the run writes to.
PortData PrintAndRender(SpoolTestMachine& machine, const std::string& sample, const std::string& output) {
  HookedJob job;
  PortData none;
  const bool printed = PrintKept(machine, sample, LabelPrintOptions{}, &job, &none.error);
  EXPECT_TRUE(printed) << none.error;
  if (!printed) return none;
  TestJob test;
  std::memcpy(test.Job()->settings, job.jobFile.data() + 32, kJcSettingsBlockSize);
  // Job control binds the driver's real user-interface library, which
  // builds the output library's records from the job's DEVMODE: it follows
  // the settings block in the job file.
  const JobDriverUi driverUi{KAVELO_DRIVER_UI, machine.PrinterName(), job.DevMode()};
  EXPECT_TRUE(test.UseModules(output, &driverUi));
  test.AddPage(job.pagePath);
  EXPECT_TRUE(test.SelectOutputModule());
  EXPECT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  WriteBytes(output + "/port.prn", test.PortBytes());  // for port2png
  return DecodePortData(test.PortBytes());
}

// The samples: a disc label of outlines, and one whose background is
// squared off by white outside the disc and in its hole, drawn through clip
// paths over all the bands of the sheet.
class LabelPrintSample : public ::testing::TestWithParam<std::string> {};

TEST_P(LabelPrintSample, PrintedThroughTheHookRendersLikeTheDocumentDrawnDirectly) {
  SpoolTestMachine machine(true, PageDevMode());
  const std::string output = TestFolder("label-print/" + GetParam().substr(0, GetParam().find('.')));
  const PortData data = PrintAndRender(machine, GetParam(), output);
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  ASSERT_EQ(sheet.width, kPageWidth);
  ASSERT_EQ(sheet.height, kPageHeight);
  const std::vector<uint32_t> printed = SheetWords(sheet);
  const std::vector<uint32_t> reference = ReferencePage(GetParam());
  WriteTestPng(output + "/printed.png", printed, sheet.width, sheet.height);
  WriteTestPng(output + "/reference.png", reference, sheet.width, sheet.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      worst = std::max(worst, std::abs(static_cast<int>((printed[i] >> shift) & 0xFF) -
                                       static_cast<int>((reference[i] >> shift) & 0xFF)));
    }
    if (worst > 48) ++differing;
  }
  // Edges differ: glyphs are thresholded on the way to the driver and
  // blended in the picture, and thin lines are drawn without smoothing.
  EXPECT_LT(differing, printed.size() / 200) << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Samples, LabelPrintSample, ::testing::Values("Sample1.kvt", "Sample2.kvt"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

// Where ink lies on a printed sheet, in mm from its corner.
struct InkExtent {
  double left = 1e9, top = 1e9, right = -1, bottom = -1;
  void Add(const PortSheet& sheet, unsigned x, unsigned y) {
    left = std::min(left, x * 25.4 / sheet.resolution[0]);
    right = std::max(right, (x + 1) * 25.4 / sheet.resolution[0]);
    top = std::min(top, y * 25.4 / sheet.resolution[1]);
    bottom = std::max(bottom, (y + 1) * 25.4 / sheet.resolution[1]);
  }
};

// The first sample's disc (everything printed) and its title, the dark
// blue text "TEST PRINT 1" above the disc's middle.
void MeasureSample1(const PortSheet& sheet, InkExtent* disc, InkExtent* title) {
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t{y} * sheet.width + x) * sheet.channels;
      const int r = p[0], g = sheet.channels == 3 ? p[1] : p[0], b = sheet.channels == 3 ? p[2] : p[0];
      if (r + g + b < 3 * 245) disc->Add(sheet, x, y);
      if (y < sheet.height / 2 && r < 100 && g < 100 && b >= r + 40) title->Add(sheet, x, y);
    }
  }
}

// The dark pixels of a sheet of square pixels along a row from x0 to x1
// (or a column from y0 to y1), in mm.
double DarkAlong(const PortSheet& sheet, int x0, int y0, int x1, int y1) {
  int dark = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t(y) * sheet.width + x) * sheet.channels;
      const int sum = sheet.channels == 3 ? p[0] + p[1] + p[2] : 3 * p[0];
      if (sum < 3 * 128) ++dark;
    }
  }
  return dark * 25.4 / sheet.resolution[0];
}

// The first sample's rounded rectangle below the disc's middle (56 x 9 mm
// from 24 mm under the middle) is outlined with a pen 0.8 mm wide: how
// thick its left edge is across the page and its top edge down the page,
// in mm, on a sheet of square pixels whose disc lies at `disc`.
void MeasureSample1Outline(const PortSheet& sheet, const InkExtent& disc, double* across, double* down) {
  const double perMm = sheet.resolution[0] / 25.4;
  const auto at = [&](double mm) { return static_cast<int>(std::lround(mm * perMm)); };
  const double cx = (disc.left + disc.right) / 2, cy = (disc.top + disc.bottom) / 2;
  *across = DarkAlong(sheet, at(cx - 30), at(cy + 28.5), at(cx - 26), at(cy + 28.5));
  *down = DarkAlong(sheet, at(cx), at(cy + 22), at(cx), at(cy + 26));
}

// A mode whose two resolutions differ (Fine quality's 1440 x 720 dpi, here
// at a quarter of each to keep the sheets small) prints the label as a
// square mode does: the disc's rings and the text have the same size and
// place on the paper, and a wide pen is as thick across as down. Every
// stage takes part: the driver's page geometry and device caps, the printer
// context's mapping, the text drawn with the font's height and width mapped
// apart, the pen round on paper (an ellipse in pixels) from the printer
// context through the pen record into the imaging module, job control's
// bands and the output library's header.
TEST(LabelPrint, ALabelKeepsItsSizeAndShapeWhereTheTwoResolutionsDiffer) {
  struct Run {
    DWORD x, y;
    const char* name;
    InkExtent disc, title;
    double penAcross, penDown;
  };
  Run runs[] = {{180, 180, "square", {}, {}, 0, 0}, {360, 180, "fine", {}, {}, 0, 0}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.name);
    SpoolTestMachine machine(true, PageDevMode(run.x, run.y));
    const std::string output = TestFolder(std::string("label-print/resolutions-") + run.name);
    const PortData data = PrintAndRender(machine, "Sample1.kvt", output);
    ASSERT_EQ(data.error, "");
    ASSERT_EQ(data.sheets.size(), 1u);
    const PortSheet& sheet = data.sheets[0];
    ASSERT_EQ(sheet.resolution[0], run.x);
    ASSERT_EQ(sheet.resolution[1], run.y);
    const PortSheet square = SquarePixels(sheet);
    WriteTestPng(output + "/printed.png", SheetWords(square), square.width, square.height);
    MeasureSample1(sheet, &run.disc, &run.title);
    ASSERT_GT(run.disc.right, 0) << "the sheet is blank";
    ASSERT_GT(run.title.right, 0) << "no title";
    MeasureSample1Outline(square, run.disc, &run.penAcross, &run.penDown);
    // A pixel at 180 dpi is 0.14 mm.
    EXPECT_NEAR(run.penAcross, 0.8, 0.2) << "the outline's side is " << run.penAcross << " mm thick";
    EXPECT_NEAR(run.penDown, run.penAcross, 0.15) << "the outline's top is " << run.penDown << " mm thick";
  }
  const Run& square = runs[0];
  const Run& fine = runs[1];
  // The disc of the sample is 116 mm across, as wide as high.
  EXPECT_NEAR(square.disc.right - square.disc.left, 116.0, 1.0);
  EXPECT_NEAR(square.disc.bottom - square.disc.top, square.disc.right - square.disc.left, 0.5);
  struct Edge {
    const char* name;
    double square, fine;
  };
  const Edge edges[] = {
      {"disc left", square.disc.left, fine.disc.left},
      {"disc right", square.disc.right, fine.disc.right},
      {"disc top", square.disc.top, fine.disc.top},
      {"disc bottom", square.disc.bottom, fine.disc.bottom},
      {"title left", square.title.left, fine.title.left},
      {"title right", square.title.right, fine.title.right},
      {"title top", square.title.top, fine.title.top},
      {"title bottom", square.title.bottom, fine.title.bottom},
  };
  for (const Edge& edge : edges) EXPECT_NEAR(edge.fine, edge.square, 0.5) << edge.name;
  EXPECT_NEAR(fine.penAcross, square.penAcross, 0.15) << "the outline's side";
  EXPECT_NEAR(fine.penDown, square.penDown, 0.15) << "the outline's top";
}

// A part of every kind on a disc label, each in a cell of its own (logical
// units from the disc's middle), for the table below.
struct PartRow {
  const char* name;
  DRECT cell;
  std::function<CVwParts*(CDC* measuring)> make;
};

// A wide text part as the text sheet makes it, centred in its frame.
CCDWTextParts* WideText(const char16_t* text, DRECT frame, WORD size, COLORREF colour) {
  auto* part = new CCDWTextParts;
  TEXTSTYLE style;
  std::snprintf(style.face, sizeof style.face, "%s", "DejaVu Sans");
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  style.fill.faceColor = colour;
  part->SetTextStyle(style);
  part->SetWideText(text);
  part->SetFrameDRect(&frame);
  part->Format().alignment = TEXTFORMAT::kCentre;
  return part;
}

template <class Part>
Part* Turned(Part* part, double degrees) {
  part->Rotate(degrees, nullptr);
  return part;
}

// A picture of blue and yellow squares over the frame, turned, its frame
// cut out in a shape (5: the frame's own rectangle, which pictures have by
// default; 2: a diamond; 0: none, the turned frame clips it).
CVwImageParts* Picture(DRECT frame, double degrees, SHORT cutOut) {
  auto* part = new CVwImageParts;
  HGLOBAL dib = NewPackedDib(60, 40, 24);
  DibRows rows(dib);
  for (LONG y = 0; y < 40; ++y) {
    BYTE* p = rows.RowFromTop(y);
    for (LONG x = 0; x < 60; ++x, p += 3) {
      const bool blue = (x / 10 + y / 10) % 2 != 0;
      p[0] = blue ? 200 : 0, p[1] = blue ? 60 : 200, p[2] = blue ? 30 : 250;
    }
  }
  part->SetDib(dib);
  part->SetFrameDRect(&frame);
  IMAGE_ATTR attr = part->GetImageAttr();
  attr.cutOutShape = cutOut;
  BYTE block[IMAGE_ATTR::kSize];
  attr.Write(block);
  part->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  return Turned(part, degrees);
}

FIG_FILL Gradation() {
  FIG_FILL fill = SolidFill(0);
  fill.mode = 3;
  fill.grad.dibSize = 256;
  fill.grad.stopColor[0] = RGB(230, 20, 20);
  fill.grad.stopColor[1] = RGB(20, 20, 230);
  return fill;
}

// Where a label's part prints on a sheet of square pixels: the disc's middle
// is found from a mark of pure green at (-110, -400), 40 units a side.
constexpr DRECT kMark{-130, -420, -90, -380};

const std::vector<PartRow>& PartRows() {
  static const std::vector<PartRow> rows = {
      {"straight text", {-150, 230, 150, 400},
       [](CDC*) { return WideText(u"Straight", {-140, 280, 140, 350}, 140, RGB(0, 90, 0)); }},
      {"text turned right 90 degrees", {-480, -170, -180, 0},
       [](CDC*) { return Turned(WideText(u"Spine", {-400, -115, -260, -55}, 140, RGB(0, 0, 150)), -90); }},
      {"text turned freely", {180, -170, 480, 0},
       [](CDC*) { return Turned(WideText(u"Free Turn", {200, -115, 460, -55}, 140, RGB(150, 0, 0)), 30); }},
      {"arc text of Latin and Japanese", {-560, -580, 560, -300},
       [](CDC*) {
         CCDWTextParts* arc =
             WideText(u"Tom & Jerry \u00fcn\u00ef \u65e5\u672c\u8a9e", {-500, -560, 500, -470}, 140, 0);
         arc->Format().autoSize = 0;
         arc->InitLayout(nullptr);
         arc->SetDiscCentred(TRUE);
         arc->SetArcLayout(1);
         return arc;
       }},
      {"outlined text turned (drawn as glyph outlines)", {-480, -370, -180, -200},
       [](CDC*) {
         CCDWTextParts* text = WideText(u"Outline", {-440, -315, -220, -255}, 140, RGB(250, 200, 0));
         TEXTSTYLE style = text->GetTextStyle();
         style.outlineOn = 1;
         style.outlineKind = 6;
         style.outlineWidth = 3;
         style.outlineColor = RGB(0, 0, 0);
         text->SetTextStyle(style);
         return Turned(text, 20);
       }},
      {"art text along a path", {180, -370, 480, -200},
       [](CDC* measuring) {
         ARTTEXTSTYLE style;
         style.SetText("Art Path");
         std::snprintf(style.face, sizeof style.face, "%s", "DejaVu Sans");
         style.size = 140;
         style.preset = 1;
         style.fillKind = ARTTEXTSTYLE::kSolid;
         style.fillColor = RGB(120, 0, 120);
         style.horizontal = 1;
         auto* art = new CVwArtTextParts;
         art->Create(measuring, style, FALSE, 254.0, 200, -350);
         return art;
       }},
      {"envelope text", {-480, 230, -180, 400},
       [](CDC*) {
         CCDWTextParts* text = WideText(u"Envelope", {-460, 250, -200, 380}, 140, RGB(0, 110, 110));
         text->Format().autoSize = 0;
         text->Layout().mode = TEXTLAYOUT::kEnvelope;
         text->Layout().envelope.preset = 30;
         return text;
       }},
      {"picture turned freely", {-480, 30, -180, 200}, [](CDC*) { return Picture({-420, 60, -240, 170}, 30, 5); }},
      {"picture turned in a diamond", {180, 30, 480, 200}, [](CDC*) { return Picture({240, 60, 420, 170}, 30, 2); }},
      {"picture turned right 90 degrees, uncut", {-150, -370, 150, -200},
       [](CDC*) { return Picture({-80, -315, 80, -255}, -90, 0); }},
      {"figure turned", {180, 230, 480, 400},
       [](CDC*) {
         return Turned(Figure({240, 270, 420, 360}, CVwFigParts::kRectangle, SolidFill(RGB(240, 160, 0)), 0, 4), 30);
       }},
      {"gradation turned", {-150, 430, 150, 560},
       [](CDC*) { return Turned(Figure({-100, 460, 100, 530}, CVwFigParts::kRectangle, Gradation(), 0, 2), 20); }},
  };
  return rows;
}

// Writes a disc label of the rows and the mark; false when it cannot.
bool WritePartRows(const std::string& path) {
  CLbxApp app;
  app.LoadFormDefinitions();
  CVwFontList fonts;
  CDC screen;
  screen.Attach(CreateCompatibleDC(nullptr));
  fonts.Enumerate(&screen);
  app.m_pFontList = &fonts;
  CToolDocumentHost host;
  AfxSetDocumentHost(&host);
  auto document = std::make_unique<CLbxDoc>();
  document->m_bAutoDelete = FALSE;
  bool written = document->OnNewDocument() && !document->containers.empty();
  if (written) {
    CVwPartsContainer* label = document->containers.front().get();
    for (const PartRow& row : PartRows()) label->AddPart(row.make(&screen));
    label->AddPart(Figure(kMark, CVwFigParts::kRectangle, SolidFill(RGB(0, 255, 0)), 0xFFFFFFFF, 0));
    written = document->OnSaveDocument(path.c_str()) != FALSE;
  }
  document.reset();
  AfxSetDocumentHost(nullptr);
  screen.DeleteDC();
  return written;
}

bool Inked(const PortSheet& sheet, int x, int y) {
  if (x < 0 || y < 0 || x >= static_cast<int>(sheet.width) || y >= static_cast<int>(sheet.height)) return false;
  const std::uint8_t* p = sheet.pixels.data() + (std::size_t(y) * sheet.width + x) * sheet.channels;
  const int sum = sheet.channels == 3 ? p[0] + p[1] + p[2] : 3 * p[0];
  return sum < 3 * 230;
}

// The middle of the mark on a sheet: the pure green pixels' middle.
bool FindMark(const PortSheet& sheet, double* x, double* y) {
  double sumX = 0, sumY = 0;
  int count = 0;
  for (unsigned row = 0; row < sheet.height; ++row) {
    for (unsigned column = 0; column < sheet.width; ++column) {
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t{row} * sheet.width + column) * sheet.channels;
      if (sheet.channels == 3 && p[0] < 40 && p[1] > 215 && p[2] < 40) {
        sumX += column + 0.5;
        sumY += row + 0.5;
        ++count;
      }
    }
  }
  if (count == 0) return false;
  *x = sumX / count;
  *y = sumY / count;
  return true;
}

// How far one print of a cell is from another: the share of the ink of both
// that has no ink of the other within a pixel of it (0.14 mm at 180 dpi).
double Mismatch(const PortSheet& a, const PortSheet& b, const RECT& cell, int* inked) {
  auto near = [](const PortSheet& sheet, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inked(sheet, x + dx, y + dy)) return true;
    return false;
  };
  int ink = 0, lone = 0;
  for (int y = cell.top; y < cell.bottom; ++y) {
    for (int x = cell.left; x < cell.right; ++x) {
      const bool inA = Inked(a, x, y), inB = Inked(b, x, y);
      ink += inA + inB;
      if (inA && !near(b, x, y)) ++lone;
      if (inB && !near(a, x, y)) ++lone;
    }
  }
  *inked = ink;
  return ink == 0 ? 1.0 : static_cast<double>(lone) / ink;
}

// Every kind of part prints on a sheet of two resolutions (Fine's 1440 x
// 720 dpi, here at a quarter of each) in the shape it has on a square sheet
// (Standard's 720 x 720): the Fine sheet, scaled to square pixels, against
// the Standard one, cell by cell, as kavelo-print prints a label on the disc
// tray and as Test Print prints it on plain paper from the sheet feeder.
// Turned text and pictures were turned in the device's pixels: glyphs
// along an arc or a free turn were sheared, a text turned a quarter was
// pressed to half its height, and a turned picture's outline was bent.
TEST(LabelPrint, EveryKindOfPartPrintsAtTwoResolutionsAsAtOne) {
  const std::string output = TestFolder("label-print/turned-parts");
  const std::string document = output + "/parts.kv4";
  ASSERT_TRUE(WritePartRows(document));
  struct Path {
    const char* name;
    bool testPrint;
  };
  for (const Path& path : {Path{"disc tray", false}, Path{"test print", true}}) {
    SCOPED_TRACE(path.name);
    PortSheet sheets[2];
    double markX[2], markY[2];
    const DWORD across[2] = {180, 360};
    for (int i = 0; i < 2; ++i) {
      std::vector<BYTE> devMode = PageDevMode(across[i], 180);
      if (path.testPrint) {
        // Plain A4 paper from the sheet feeder, with its margins.
        SetDevModeU16(&devMode, 88, 7);
        SetDevModeU32(&devMode, 196, 1);
        SetDevModeU16(&devMode, 778, 9);
        const DWORD frame[4] = {21, 21, 21, 99};
        for (std::size_t k = 0; k < 4; ++k) {
          SetDevModeU32(&devMode, 816 + 4 * k, frame[k] * across[i] / 180);
          SetDevModeU32(&devMode, 856 + 4 * k, frame[k] * across[i] / 180);
        }
      }
      SpoolTestMachine machine(true, devMode);
      const std::string folder = output + "/" + (path.testPrint ? "test-print-" : "tray-") + std::to_string(across[i]);
      fs::create_directories(folder);
      const PortData data = PrintAndRender(machine, document, folder);
      ASSERT_EQ(data.error, "");
      ASSERT_EQ(data.sheets.size(), 1u);
      ASSERT_EQ(data.sheets[0].resolution[0], across[i]);
      sheets[i] = SquarePixels(data.sheets[0]);
      WriteTestPng(folder + "/square.png", SheetWords(sheets[i]), sheets[i].width, sheets[i].height);
      ASSERT_TRUE(FindMark(sheets[i], &markX[i], &markY[i])) << "no mark on the sheet";
    }
    EXPECT_NEAR(markX[1], markX[0], 1.0);
    EXPECT_NEAR(markY[1], markY[0], 1.0);
    const double perUnit = 180 / 254.0;
    const double middleX = markX[0] - (kMark.left + kMark.right) / 2 * perUnit;
    const double middleY = markY[0] - (kMark.top + kMark.bottom) / 2 * perUnit;
    for (const PartRow& row : PartRows()) {
      SCOPED_TRACE(row.name);
      auto x = [&](double units) { return static_cast<LONG>(middleX + units * perUnit); };
      auto y = [&](double units) { return static_cast<LONG>(middleY + units * perUnit); };
      const RECT cell{x(row.cell.left), y(row.cell.top), x(row.cell.right), y(row.cell.bottom)};
      int inked = 0;
      const double mismatch = Mismatch(sheets[0], sheets[1], cell, &inked);
      EXPECT_GT(inked, 400) << "the part prints";
      // Edges may move by a pixel; a sheared glyph or a bent outline moves
      // a tenth of the ink and more.
      EXPECT_LT(mismatch, 0.04) << "of its ink prints elsewhere at two resolutions";
    }
  }
}

// Prints a document of the tools' test data (tools/tests/data/NAME.kv4) as
// kavelo-print does, and answers what a reader of label pictures
// (testing/) finds on the printed sheet, read back from the printer's data.
template <class Reader>
auto ReadPrintedTestDocument(const std::string& name, Reader read) {
  SpoolTestMachine machine(true, PageDevMode());
  const std::string output = TestFolder("label-print/" + name);
  const std::string document = std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/tools/tests/data/" + name + ".kv4";
  const PortData data = PrintAndRender(machine, document, output);
  EXPECT_EQ(data.error, "");
  EXPECT_EQ(data.sheets.size(), 1u);
  const PortSheet sheet = data.sheets.empty() ? PortSheet{} : data.sheets[0];
  EXPECT_EQ(sheet.channels, 3u);
  if (sheet.channels == 3) WriteTestPng(output + "/printed.png", SheetWords(sheet), sheet.width, sheet.height);
  const int width = sheet.channels == 3 ? static_cast<int>(sheet.width) : 0;
  return read(width, width ? static_cast<int>(sheet.height) : 0, [&](int x, int y, int rgb[3]) {
    const std::uint8_t* p = sheet.pixels.data() + (std::size_t(y) * sheet.width + x) * 3;
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
  });
}

// Hebrew reads from the right and Arabic letters join on the printed sheet
// as on the screen: kavelo-print lays text out through the complex-script
// module as the designer does, and the printed sheet, read back from the
// printer's data, shows it. (Printed without it, both came out in the order
// they were typed, the Arabic letters apart.)
TEST(LabelPrint, RightToLeftTextPrintsFromTheRightWithArabicJoined) {
  const RightToLeftLabel found = ReadPrintedTestDocument("right-to-left", ReadRightToLeftLabel);
  EXPECT_TRUE(found.hebrewReadsFromTheRight);
  EXPECT_EQ(found.arabicPatches, 3);
  EXPECT_TRUE(found.lineReadsFromTheRight);
}

// Emoji that only a colour face has print in its colours, as the screen
// shows them: the thumbs-up with its skin tone and the flag of France, read
// back from the printer's data. The printer's driver draws what it is sent,
// so each picture goes as pictures with transparent colours do. (They
// printed as the text face's boxes.)
TEST(LabelPrint, EmojiPrintInTheColoursOfTheColourFace) {
  EXPECT_EQ(ReadPrintedTestDocument("emoji", ReadEmojiLabel).Fault(400), "");
}

// So do emoji the text face has in black and white, where they are emoji
// by their own default or asked to be by U+FE0F, while a heart asked to be
// text by U+FE0E prints in the text face's black. (The grinning face and
// the first heart printed in DejaVu's black.)
TEST(LabelPrint, EmojiOfEmojiPresentationPrintInColourAndTextPresentationInBlack) {
  EXPECT_EQ(ReadPrintedTestDocument("emoji-presentation", ReadEmojiPresentationLabel).Fault(400), "");
}

// The printer data say where the paper comes from, what it is and its size
// as the job chose them: a disc from the CD/DVD tray is a disc on the A4
// disc sheet, a jacket from the sheet feeder plain paper of A4 or Letter.
TEST(LabelPrint, ThePrinterDataNameTheSourceMediaAndPaperTheJobChose) {
  struct Case {
    const char* name;
    DWORD source, media, paper, width, height;  // DEVMODE values; the paper in 1/360 inch
    bool margins;                               // the feeder's margins, else to the edge
    unsigned position;
    const char* mediaType;
    const char* pageSize;
  };
  const Case cases[] = {
      {"disc in the tray", 4, 283, 9, 2976, 4209, false, 6, "disc", "iso_a4_210x297mm"},
      {"jacket on A4", 7, 1, 9, 2976, 4209, true, 1, "stationery", "iso_a4_210x297mm"},
      {"jacket on Letter", 7, 1, 1, 3060, 3960, false, 1, "stationery", "na_letter_8.5x11in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> devMode = PageDevMode(kDpi, kDpi, c.width, c.height);
    SetDevModeU16(&devMode, 78, c.paper);   // dmPaperSize
    SetDevModeU16(&devMode, 88, c.source);  // dmDefaultSource
    SetDevModeU32(&devMode, 196, c.media);  // dmMediaType
    if (c.margins) {
      // The feeder's frame of 42, 42, 42 and 198 in 1/360 inch, in dots:
      // the sheet printed is smaller than the paper, which only the
      // paper printed on can name.
      SetDevModeU16(&devMode, 778, c.paper);
      const DWORD frame[4] = {21, 21, 21, 99};
      for (std::size_t i = 0; i < 4; ++i) {
        SetDevModeU32(&devMode, 816 + 4 * i, frame[i]);
        SetDevModeU32(&devMode, 856 + 4 * i, frame[i]);
      }
    }
    SpoolTestMachine machine(true, devMode);
    const PortData data = PrintAndRender(machine, "", TestFolder(std::string("label-print/media-") + c.name));
    ASSERT_EQ(data.error, "");
    ASSERT_EQ(data.sheets.size(), 1u);
    const PortSheet& sheet = data.sheets[0];
    EXPECT_EQ(sheet.mediaPosition, c.position);
    EXPECT_EQ(sheet.mediaType, c.mediaType);
    EXPECT_EQ(sheet.pageSizeName, c.pageSize);
    EXPECT_EQ(sheet.resolution[0], kDpi);
    EXPECT_EQ(sheet.resolution[1], kDpi);
  }
}

// The disc template "Rings" we ship prints its title whole, on the ring
// above the hole, as its picture in the template browser shows it: the
// print leaves out the hole and what passes the rim (a disc takes no ink
// there), which once took the middle of a title laid across the hole and
// left its first and last letters. A disc template is a disc label of the
// default disc, as File > Template makes of it, printed here on a disc in
// the tray.
TEST(LabelPrint, TheShippedRingsTemplatePrintsItsTitleWhole) {
  const std::string rings = std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/browser/Template/Circle/Rings.tc4";
  std::vector<BYTE> devMode = PageDevMode();
  SetDevModeU16(&devMode, 78, 9);     // A4
  SetDevModeU16(&devMode, 88, 4);     // the disc tray
  SetDevModeU32(&devMode, 196, 283);  // a printable disc
  SpoolTestMachine machine(true, devMode);
  const std::string output = TestFolder("label-print/rings-template");
  const PortData data = PrintAndRender(machine, rings, output);
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  WriteTestPng(output + "/printed.png", SheetWords(sheet), sheet.width, sheet.height);
  // The disc (all its ink) and the title's dark red, which nothing else
  // of the label comes near; per column of the sheet, whether it has any.
  InkExtent disc, title;
  std::vector<bool> titleColumns(sheet.width, false);
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t{y} * sheet.width + x) * sheet.channels;
      if (p[0] + p[1] + p[2] < 3 * 245) disc.Add(sheet, x, y);
      if (p[0] < 150 && p[1] < 60 && p[2] < 50) {
        title.Add(sheet, x, y);
        titleColumns[x] = true;
      }
    }
  }
  ASSERT_GT(disc.right, 0) << "the sheet is blank";
  ASSERT_GT(title.right, 0) << "no title";
  // Its six letters side by side, 40 mm and more of the width, with no
  // more than the narrow gaps between letters that take no ink.
  const double perMm = sheet.resolution[0] / 25.4;
  const auto column = [&](double mm) { return static_cast<unsigned>(mm * perMm); };
  unsigned inked = 0;
  for (unsigned x = column(title.left); x < column(title.right); ++x) inked += titleColumns[x] ? 1 : 0;
  EXPECT_GT(title.right - title.left, 40.0);
  EXPECT_GT(inked, (column(title.right) - column(title.left)) * 3 / 4)
      << "of " << title.right - title.left << " mm of title, " << inked / perMm << " mm have ink";
  // On the ring above the 43 mm hole.
  EXPECT_LT(title.bottom, (disc.top + disc.bottom) / 2 - 43.0 / 2);
}

// Where ink lies on a picture: the first and last rows and columns that are
// not white.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;
  void Add(int x, int y) {
    if (left < 0 || x < left) left = x;
    if (top < 0 || y < top) top = y;
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

// A sheet printed on paper with margins lies on the paper as the designer
// puts it, its top-left corner on the paper's: on the printed paper each
// part lies where it lies on the sheet, not where the sheet centred on the
// printable area would put it.
TEST(LabelPrint, TheSheetLiesOnThePaperFromItsCornerAsTheDesignerPutsIt) {
  const std::string jacket = std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/tools/tests/data/jacket.kv4";
  std::vector<BYTE> devMode = PageDevMode(kDpi, kDpi, 3060, 3960);  // Letter
  SetDevModeU16(&devMode, 78, 1);
  SetDevModeU16(&devMode, 778, 1);
  const DWORD frame[4] = {21, 21, 21, 99};  // left, top, right, bottom margins in dots
  for (std::size_t i = 0; i < 4; ++i) {
    SetDevModeU32(&devMode, 816 + 4 * i, frame[i]);
    SetDevModeU32(&devMode, 856 + 4 * i, frame[i]);
  }
  SpoolTestMachine machine(true, devMode);
  const std::string output = TestFolder("label-print/sheet-on-paper");
  const PortData data = PrintAndRender(machine, jacket, output);
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  InkBox printed;
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      const std::uint8_t* p = sheet.pixels.data() + (std::size_t{y} * sheet.width + x) * sheet.channels;
      if (p[0] + p[sheet.channels - 1] < 2 * 240) printed.Add(static_cast<int>(x), static_cast<int>(y));
    }
  }
  CToolDocument document;
  std::string error;
  ASSERT_TRUE(document.Open(jacket, &error)) << error;
  FacePictureOptions options;
  options.printing = true;
  options.dpi = kDpi;
  CFacePicture picture;
  ASSERT_TRUE(picture.Render(document.Document(), options));
  InkBox drawn;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF c = picture.Pixel(x, y);
      if (GetRValue(c) + GetBValue(c) < 2 * 240) drawn.Add(x, y);
    }
  }
  ASSERT_GE(drawn.left, 0) << "the jacket draws nothing";
  ASSERT_EQ(sheet.width, 1530u) << "the whole Letter paper";
  EXPECT_NEAR(printed.left, drawn.left, 1);
  EXPECT_NEAR(printed.top, drawn.top, 1);
  EXPECT_NEAR(printed.right, drawn.right, 1);
}

TEST(LabelPrint, CollatedCopiesPrintTheWholeJobAgain) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  options.copies = 3;
  options.collate = true;
  std::string error;
  ASSERT_TRUE(Print(options, 2, &error)) << error;
  const std::string port = machine.PortData();
  EXPECT_EQ(Count(port, " DSP"), 6u) << port;
}

// The spool stream goes to its file instead of the printer: nothing of the
// job reaches the printer's port, which keeps what it had, be it a file or
// a command (which is not even run).
TEST(LabelPrint, TheSpoolStreamGoesToItsFileInsteadOfThePrinter) {
  SpoolTestMachine machine(true, PageDevMode());
  const fs::path folder = TestFolder("label-print-stream");
  ASSERT_EQ(folder.string().find(' '), std::string::npos) << "a command port is split at blanks";
  const fs::path keeper = folder / "keeping-port";
  std::ofstream(keeper) << "#!/bin/sh\ncat >\"$1\"\n";
  fs::permissions(keeper, fs::perms::owner_all);
  const fs::path kept = folder / "kept";
  ASSERT_TRUE(machine.AddPrinter(u"Command Printer", keeper.string() + " " + kept.string(), kCommandPortMonitor));
  machine.SetPortData("an earlier job");
  for (const WString& printer : {machine.PrinterName(), WString(u"Command Printer")}) {
    SCOPED_TRACE(Utf16ToUtf8(printer));
    LabelPrintOptions options;
    options.printer = printer;
    options.spoolStream = (folder / "label.spool").string();
    fs::remove(options.spoolStream);
    std::string error;
    ASSERT_TRUE(Print(options, 1, &error)) << error;
    const std::string stream = Contents(options.spoolStream);
    ASSERT_GT(stream.size(), 2400u);
    EXPECT_EQ(stream[0], 0x11) << "the job record first";
    EXPECT_TRUE(machine.JobControl().Events().empty());
    EXPECT_EQ(machine.PortData(), "an earlier job");
    EXPECT_FALSE(fs::exists(kept)) << "the command port was run";
  }
}

// A spool stream is the job of the process that asked for it, and of no
// other: a job that another process prints on another printer while the
// asking process is between its request and its job prints on its own port
// as usual, and the stream holds the asking process's job alone (which
// leaves its own printer's port as it was). A request left by a process
// that was killed before its job began takes nobody's job. (The job numbers
// are held while the asking process makes its request, so that it waits
// for them before its job takes the request; it is stopped there while the
// other job starts, and goes on once that job has taken its number.)
TEST(LabelPrint, ASpoolStreamIsTheJobOfTheProcessThatAskedForItAndNoOther) {
  SpoolTestMachine machine(true, PageDevMode());
  const fs::path folder = TestFolder("label-print-stream-owner");
  const fs::path otherPort = folder / "other.prn";
  ASSERT_TRUE(machine.AddPrinter(u"Other Printer", otherPort.string(), kLocalPortMonitor));
  CDocumentLabel label;
  std::string error;
  ASSERT_TRUE(label.Open(Sample(), &error)) << error;
  LabelPrintOptions asking;
  asking.printer = machine.PrinterName();
  asking.spoolStream = (folder / "alone.spool").string();
  ASSERT_TRUE(Print(asking, 1, &error)) << error;
  const std::string alone = Contents(asking.spoolStream);
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the asking process killed" : "the asking process printing");
    machine.SetPortData("an earlier job");
    fs::remove(otherPort);
    asking.spoolStream = (folder / (killed ? "killed.spool" : "asked.spool")).string();
    HeldJobNumbers jobNumbers;
    ASSERT_TRUE(jobNumbers.Held());
    const pid_t child = fork();
    if (child == 0) _exit(Print(asking, 1, &error) ? 0 : 1);
    const bool waits = Eventually([&] { return AtTheJobNumbers(child); });
    const bool asked = SpoolStreamAskedFor(asking.spoolStream);
    kill(child, killed ? SIGKILL : SIGSTOP);
    if (killed) waitpid(child, nullptr, 0);
    jobNumbers.LetGo();
    bool started = false;
    LabelPrintOptions other;
    other.printer = u"Other Printer";
    const bool printed = PrintLabelJob(other, "other", 1,
                                       [&](HDC dc, int, std::string* why) {
                                         if (!started && !killed) kill(child, SIGCONT);
                                         started = true;
                                         return label.Draw(dc, 1, why);
                                       },
                                       &error);
    if (!started && !killed) kill(child, SIGCONT);
    EXPECT_TRUE(waits) << "the asking process never came to its job";
    EXPECT_TRUE(asked) << "the asking process never asked";
    EXPECT_TRUE(printed) << error;
    const std::string port = Contents(otherPort);
    EXPECT_EQ(Count(port, " DSP"), 1u) << "the other job on its port: " << port;
    if (killed) {
      EXPECT_FALSE(fs::exists(asking.spoolStream)) << "the other job went into the dead process's stream";
    } else {
      EXPECT_EQ(ExitCode(child), 0);
      const std::string stream = Contents(asking.spoolStream);
      EXPECT_EQ(stream.size(), alone.size());
      EXPECT_EQ(Listing(stream), Listing(alone)) << "the stream is not the asking job alone";
    }
    EXPECT_EQ(machine.PortData(), "an earlier job");
  }
}

// A spool stream that cannot be written is told as that, with the
// system's reason, and leaves the stream file that was there as it was,
// with nothing beside it: a missing folder before any work, a full disk
// when it fills, and a job that fails on its way (its drawing).
TEST(LabelPrint, ASpoolStreamThatCannotBeWrittenSaysWhyAndLeavesTheFileAsItWas) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  const fs::path folder = TestFolder("label-print-unwritable");
  options.spoolStream = (folder / "missing" / "label.spool").string();
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "cannot write " + options.spoolStream + ": No such file or directory");

  const fs::path disk = folder / "small-disk";
  fs::create_directories(disk);
  if (mount("kavelo-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0700") != 0) {
    GTEST_SKIP() << "a small disk cannot be mounted here: " << std::strerror(errno);
  }
  options.spoolStream = (disk / "label.spool").string();
  std::ofstream(options.spoolStream) << "an earlier stream";
  const auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk)) names.push_back(entry.path().filename().string());
    return names;
  };
  const bool printed = Print(options, 1, &error);
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, "cannot write " + options.spoolStream + ": No space left on device");
  EXPECT_EQ(left(), std::vector<std::string>{"label.spool"});
  EXPECT_EQ(Contents(options.spoolStream), "an earlier stream");
  const bool drawn = PrintLabelJob(options, "failing", 1,
                                   [](HDC, int, std::string* why) {
                                     *why = "the drawing failed";
                                     return false;
                                   },
                                   &error);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(error, "the drawing failed");
  EXPECT_EQ(left(), std::vector<std::string>{"label.spool"});
  EXPECT_EQ(Contents(options.spoolStream), "an earlier stream");
  umount2(disk.c_str(), MNT_DETACH);
}

// A job that cannot print whole is told as what happened (a cancel, or a
// write that failed, with its folder and the system's reason) and leaves
// the port as the last job left it, with nothing of it in the spool or
// temp folders. A cancel comes from the progress meter: while the job
// waits for its pre-print notice, or once the driver has printed its first
// page into the job (the second page is drawn only after the meter shows
// the job ended). A full disk is the job's spool file made the system's
// full device once the first page is drawn.
TEST(LabelPrint, AJobThatIsCancelledOrCannotBeWrittenSaysSoAndLeavesThePortAsItWas) {
  enum class How { CancelledAtTheNotice, CancelledPartWay, FullDisk };
  const struct {
    const char* name;
    How how;
  } cases[] = {
      {"cancelled at its notice", How::CancelledAtTheNotice},
      {"cancelled after its first page", How::CancelledPartWay},
      {"a full disk", How::FullDisk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine(true, PageDevMode());
    machine.SetPortData("an earlier job");
    if (c.how == How::CancelledAtTheNotice) {
      HKEY key = nullptr;
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
      const DWORD inkNotice = 0x10;
      RegSetValueExW(key, u"OdPPCFLAGS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&inkNotice), sizeof(inkNotice));
      RegCloseKey(key);
      std::lock_guard guard(machine.Meter().lock);
      machine.Meter().noticeReadsBeforeDone = 1000000;
      machine.Meter().reply = 3;
    } else if (c.how == How::CancelledPartWay) {
      std::lock_guard guard(machine.Meter().lock);
      machine.Meter().cancelAtPagesDone = 1;
    }
    const std::string spoolFolder = CPrinterStore::SpoolDirectory();
    const auto spoolFiles = [&] {
      std::set<fs::path> files;
      for (const auto& entry : fs::directory_iterator(spoolFolder)) files.insert(entry.path());
      return files;
    };
    const std::set<fs::path> before = spoolFiles();
    const auto meterShowsTheEnd = [&] {
      std::lock_guard guard(machine.Meter().lock);
      const auto state = machine.Meter().items.find(101);
      return state != machine.Meter().items.end() && state->second.size() >= 4 && LoadLE32(state->second.data()) == 8;
    };
    LabelPrintOptions options;
    options.printer = machine.PrinterName();
    CDocumentLabel label;
    std::string error;
    ASSERT_TRUE(label.Open(Sample(), &error)) << error;
    bool endShown = false;
    const bool printed = PrintLabelJob(options, "Sample2.kvt", 2,
                                       [&](HDC dc, int page, std::string* why) {
                                         if (c.how == How::FullDisk && page == 0) {
                                           std::vector<fs::path> job;
                                           for (const fs::path& file : spoolFiles()) {
                                             if (!before.count(file)) job.push_back(file);
                                           }
                                           if (job.size() != 1) return false;
                                           fs::remove(job[0]);
                                           fs::create_symlink("/dev/full", job[0]);
                                         }
                                         if (c.how == How::CancelledPartWay && page == 1) {
                                           const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                                           while (!(endShown = meterShowsTheEnd()) && std::chrono::steady_clock::now() < until) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                           }
                                         }
                                         return label.Draw(dc, 1, why);
                                       },
                                       &error);
    EXPECT_FALSE(printed);
    if (c.how == How::CancelledPartWay) {
      ASSERT_TRUE(endShown) << "the cancel after the first page never ended the job";
    }
    if (c.how == How::FullDisk) {
      EXPECT_NE(error.find(": cannot write into " + spoolFolder + ": No space left on device"), std::string::npos)
          << error;
    } else {
      EXPECT_NE(error.find("the print job was cancelled"), std::string::npos) << error;
    }
    EXPECT_EQ(machine.PortData(), "an earlier job");
    EXPECT_EQ(spoolFiles(), before);
    std::size_t temp = 0;
    for (const auto& entry : fs::recursive_directory_iterator(machine.TempBase())) temp += entry.is_regular_file();
    EXPECT_EQ(temp, 0u);
  }
}

// A print in a process of its own, as kavelo-print prints.
struct ToolPrint {
  pid_t pid = -1;
  int message = -1;  // what it says when it fails
};

ToolPrint PrintInAProcessOfItsOwn(const LabelPrintOptions& options, int pages) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    std::string error;
    const bool printed = Print(options, pages, &error);
    if (write(ends[1], error.data(), error.size()) < 0) _exit(3);
    _exit(printed ? 0 : 1);
  }
  close(ends[1]);
  return {child, ends[0]};
}

// How the print ended: its exit code (-1 when it did not end in time), and
// its message in `message`.
int Finished(const ToolPrint& run, std::string* message) {
  message->clear();
  char piece[512];
  for (ssize_t got; (got = read(run.message, piece, sizeof(piece))) != 0;) {
    if (got < 0 && errno != EINTR) break;
    if (got > 0) message->append(piece, static_cast<std::size_t>(got));
  }
  close(run.message);
  return ExitCode(run.pid);
}

// The printer's job once it is being sent to the port (spooled whole, and
// printing); false when none comes in time.
bool JobBeingSent(const WString& printer, JobRecord* job) {
  return Eventually([&] {
    std::vector<DWORD> ids;
    CPrintJobStore::Ids(printer, &ids);
    return ids.size() == 1 && CPrintJobStore::Get(printer, ids[0], job) == ERROR_SUCCESS &&
           (job->status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING)) == JOB_STATUS_PRINTING;
  });
}

void CancelJob(const WString& printer, DWORD id) {
  HANDLE handle = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr));
  EXPECT_TRUE(SetJobW(handle, id, 0, nullptr, JOB_CONTROL_CANCEL));
  ClosePrinter(handle);
}

// Another job's hold on a port, in a process of its own, until it lets go.
class PortHeld {
 public:
  explicit PortHeld(const std::string& port) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(m_release) != 0) return;
    m_holder = fork();
    if (m_holder == 0) {
      close(ready[0]);
      close(m_release[1]);
      CPortLock lock;
      std::string place;
      const char held = lock.Acquire(port, false, [] { return true; }, &place) == ERROR_SUCCESS ? 1 : 0;
      char released = 0;
      if (write(ready[1], &held, 1) != 1 || read(m_release[0], &released, 1) < 0) _exit(1);
      _exit(0);
    }
    close(ready[1]);
    close(m_release[0]);
    char held = 0;
    m_held = read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
  }
  ~PortHeld() { Release(); }
  PortHeld(const PortHeld&) = delete;
  PortHeld& operator=(const PortHeld&) = delete;

  bool Held() const { return m_held; }
  // (A word through the pipe, not its end: processes forked meanwhile
  // hold its writing end too.)
  void Release() {
    if (m_holder <= 0) return;
    const char release = 1;
    if (write(m_release[1], &release, 1) != 1) kill(m_holder, SIGKILL);
    close(m_release[1]);
    waitpid(m_holder, nullptr, 0);
    m_holder = -1;
  }

 private:
  pid_t m_holder = -1;
  int m_release[2] = {-1, -1};
  bool m_held = false;
};

// The last line of the print system's log that names the job (a job of
// an earlier test in this process may have had its number).
std::string LogLineOf(DWORD id) {
  const std::string log = Contents(CPrinterStore::LogPath());
  const std::size_t named = log.rfind(" job " + std::to_string(id) + " \"");
  if (named == std::string::npos) return log;
  const std::size_t start = log.rfind('\n', named) + 1;
  return log.substr(start, log.find('\n', named) - start);
}

// Prints a job of four pages, each as large as a printer's page (so that
// a pipe reads it in many pieces), in a process of its own, to the printer
// `options.printer` added with a new pipe port at `pipePort`; `job` is the
// job once it goes to its port, where it waits for a reader.
void PrintIntoAPipePort(SpoolTestMachine& machine, const fs::path& pipePort, const LabelPrintOptions& options,
                        ToolPrint* run, JobRecord* job) {
  {
    std::lock_guard guard(machine.JobControl().lock);
    machine.JobControl().pageFill = 512 * 1024;
  }
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  ASSERT_TRUE(machine.AddPrinter(options.printer, pipePort.string(), kLocalPortMonitor));
  *run = PrintInAProcessOfItsOwn(options, 4);
  ASSERT_TRUE(JobBeingSent(options.printer, job)) << "the job never goes to its port";
}

// A job cancelled on its way to the printer's port stops there, and is
// told as cancelled, by the tool (which ends with 1) and in the print
// system's log, with how much of it the port had taken. One cancelled as a
// pipe port reads it (slowly: the test reads half of it, cancels it, then
// reads whatever still comes) stops at its next piece; one cancelled as
// its file is renamed into place leaves the port file as it was. Nothing
// of either stays in the spool folder.
TEST(LabelPrint, AJobCancelledOnItsWayToThePortSaysHowMuchOfItThePortTook) {
  SpoolTestMachine machine(true, PageDevMode());
  const fs::path folder = TestFolder("label-print-cancel-sent");
  const std::string spoolFolder = CPrinterStore::SpoolDirectory();
  const auto spooled = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(spoolFolder)) names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> before = spooled();
  const fs::path pipePort = folder / "slow-port";
  LabelPrintOptions options;
  options.printer = u"Slow Printer";
  ToolPrint run;
  JobRecord job;
  ASSERT_NO_FATAL_FAILURE(PrintIntoAPipePort(machine, pipePort, options, &run, &job));
  const int reader = open(pipePort.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::size_t received = 0;
  std::vector<char> piece(65536);
  const auto receive = [&](std::size_t most) {
    const ssize_t got = read(reader, piece.data(), std::min(piece.size(), most));
    if (got > 0) received += static_cast<std::size_t>(got);
    return got;
  };
  while (received < job.size / 2 && receive(job.size / 2 - received) > 0) {
  }
  ASSERT_NO_FATAL_FAILURE(CancelJob(options.printer, job.id));
  while (receive(piece.size()) > 0) {
  }
  close(reader);
  std::string message;
  EXPECT_EQ(Finished(run, &message), 1);
  EXPECT_LT(received, job.size) << "the cancelled job went on to its end";
  const std::string taken = std::to_string(received) + " of its " + std::to_string(job.size) + " bytes";
  EXPECT_EQ(message, "the print job was cancelled: the printer's port " + pipePort.string() + " had taken " + taken);
  std::string line = LogLineOf(job.id);
  EXPECT_NE(line.find(" cancelled job " + std::to_string(job.id) + " \"Sample2.kvt\" of "), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(" on \"Slow Printer\": the port had taken " + taken)) << line;
  EXPECT_EQ(spooled(), before);

  // The cancel comes as the job's file is renamed into place. The job
  // waits for its port, which another job holds, until the test holds the
  // registry's write (where a cancel and the rename meet); then the port
  // comes free, and once the job's file is complete (its note written) the
  // test cancels the job.
  const fs::path fileFolder = folder / "file-port";
  fs::create_directories(fileFolder);
  const fs::path filePort = fileFolder / "port.prn";
  std::ofstream(filePort) << "an earlier job";
  ASSERT_TRUE(machine.AddPrinter(u"File Printer", filePort.string(), kLocalPortMonitor));
  options.printer = u"File Printer";
  PortHeld another(filePort.string());
  ASSERT_TRUE(another.Held());
  run = PrintInAProcessOfItsOwn(options, 4);
  ASSERT_TRUE(JobBeingSent(options.printer, &job)) << "the job never goes to its port";
  const std::string note = CPortWriter::NotePath(CPrintJobStore::SpoolFilePath(job.id));
  RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
    another.Release();
    EXPECT_TRUE(Eventually([&] { return fs::exists(note); })) << "the job's file is never complete";
    CancelJob(options.printer, job.id);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
  });
  EXPECT_EQ(Finished(run, &message), 1);
  EXPECT_EQ(message, "the print job was cancelled: nothing of it reached the printer's port " + filePort.string());
  const std::string kept = Contents(filePort);
  EXPECT_TRUE(kept == "an earlier job") << "the port file holds " << kept.size() << " bytes";
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(fileFolder)) beside.insert(entry.path().filename().string());
  EXPECT_EQ(beside, std::set<std::string>{"port.prn"});
  line = LogLineOf(job.id);
  EXPECT_TRUE(line.ends_with(" on \"File Printer\": none of it went to the port")) << line;
  EXPECT_EQ(spooled(), before);
}

// A pipe port whose reader goes away in the middle of a job ends that job
// with a word of why and of how much of it the port took, and the printing
// process goes on: the write that
// finds nobody reading is an error of the port, not a signal that ends the
// process.
TEST(LabelPrint, APipePortWhoseReaderGoesAwayFailsTheJobNotTheProcess) {
  SpoolTestMachine machine(true, PageDevMode());
  const fs::path pipePort = fs::path(TestFolder("label-print-reader-gone")) / "left-port";
  LabelPrintOptions options;
  options.printer = u"Left Printer";
  ToolPrint run;
  JobRecord job;
  ASSERT_NO_FATAL_FAILURE(PrintIntoAPipePort(machine, pipePort, options, &run, &job));
  const int reader = open(pipePort.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::vector<char> piece(65536);
  ASSERT_GT(read(reader, piece.data(), piece.size()), 0);
  close(reader);
  std::string message;
  EXPECT_EQ(Finished(run, &message), 1) << "the print ended otherwise than with its own word";
  // It says how much of the job went before the reader did.
  const std::string port = pipePort.string();
  const std::string told = "the job's data did not reach the printer's port " + port + ": cannot write the port " +
                           port + " after it had taken ";
  EXPECT_EQ(message.substr(0, told.size()), told);
  EXPECT_TRUE(message.ends_with(" bytes: Broken pipe")) << message;
  // The job stays in the queue as one its port refused while its process
  // lives, and goes, named in the log, at the next look once it has ended.
  std::vector<DWORD> ids;
  ASSERT_EQ(CPrintJobStore::Ids(options.printer, &ids), ERROR_SUCCESS);
  EXPECT_TRUE(ids.empty());
  const std::string line = LogLineOf(job.id);
  EXPECT_TRUE(line.ends_with(": its data could not be delivered (The data could not be sent to the port.) and its "
                             "process has ended"))
      << line;
  EXPECT_FALSE(fs::exists(CPrintJobStore::SpoolFilePath(job.id)));
}

// A request for a spool stream whose process has ended (a kavelo-print
// killed before its job took it) goes at the next job's start, whoever
// prints it; the request of a process that runs stays. (The job numbers are
// held while the asking process makes its request, so that it waits for
// them before its job takes the request, and is killed there.)
TEST(LabelPrint, ARequestForASpoolStreamGoesWithItsProcessAtTheNextJob) {
  SpoolTestMachine machine(true, PageDevMode());
  const fs::path folder = TestFolder("label-print-stale-request");
  LabelPrintOptions asking;
  asking.printer = machine.PrinterName();
  asking.spoolStream = (folder / "killed.spool").string();
  HeldJobNumbers jobNumbers;
  ASSERT_TRUE(jobNumbers.Held());
  const pid_t killed = fork();
  if (killed == 0) {
    std::string error;
    _exit(Print(asking, 1, &error) ? 0 : 1);
  }
  const bool waits = Eventually([&] { return AtTheJobNumbers(killed); });
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  jobNumbers.LetGo();
  ASSERT_TRUE(waits) << "the killed process never came to its job";
  ASSERT_TRUE(SpoolStreamAskedFor(asking.spoolStream)) << "the killed process never asked";

  int told[2];
  ASSERT_EQ(pipe(told), 0);
  const pid_t running = fork();
  if (running == 0) {
    const std::string life = ProcessLife::Own().Text();
    if (write(told[1], life.data(), life.size()) != static_cast<ssize_t>(life.size())) _exit(1);
    pause();
    _exit(0);
  }
  close(told[1]);
  char life[64] = {};
  const ssize_t got = read(told[0], life, sizeof(life) - 1);
  close(told[0]);
  ProcessLife runningLife;
  ASSERT_TRUE(got > 0 && ProcessLife::FromText(std::string(life, static_cast<std::size_t>(got)), &runningLife));
  const WString request = CaptureRequestName(runningLife);
  const WString path = Utf8ToUtf16((folder / "running.spool").string());
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCaptureSwitchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExW(key, request.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR)));

  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  std::string error;
  EXPECT_TRUE(Print(options, 1, &error)) << error;
  EXPECT_FALSE(SpoolStreamAskedFor(asking.spoolStream)) << "the killed process's request stays";
  EXPECT_TRUE(SpoolStreamAskedFor(Utf16ToUtf8(path))) << "the running process's request went";
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  RegDeleteValueW(key, request.c_str());
  RegCloseKey(key);
}

TEST(LabelPrint, SaysWhatIsWrong) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = u"No Such Printer";
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "no printer named No Such Printer");
  CDocumentLabel label;
  EXPECT_FALSE(label.Open(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/README.md", &error));
  EXPECT_FALSE(error.empty());
}

// Printer settings that cannot be read (their folder on a full disk) are
// told as that, with the printer when one is named, their file and why,
// never as a printer that is missing. (They were told with their folder
// and without the printer.)
TEST(LabelPrint, PrinterSettingsThatCannotBeReadAreNotAMissingPrinter) {
  SpoolTestMachine machine(true, PageDevMode());
  const std::string oldRoot = std::getenv("KAVELO_ROOT");
  const fs::path root = fs::path(oldRoot) / "full-disk";
  fs::remove_all(root);
  fs::create_directories(root / "registry");
  fs::create_symlink("/dev/full", root / "registry" / "machine.db");
  setenv("KAVELO_ROOT", root.c_str(), 1);
  RegistryCloseHives();
  const std::string file = (root / "registry" / "machine.db").string();
  for (const WString& printer : {WString(u"Ondix DiscJet D1"), WString()}) {
    LabelPrintOptions options;
    options.printer = printer;
    std::string error;
    EXPECT_FALSE(Print(options, 1, &error));
    const std::string settings =
        printer.empty() ? "the printer settings" : "the settings of the printer Ondix DiscJet D1";
    EXPECT_EQ(error, "cannot read " + settings + " in " + file + ": No space left on device");
  }
  setenv("KAVELO_ROOT", oldRoot.c_str(), 1);
  RegistryCloseHives();
  LabelPrintOptions options;
  options.printer = u"No Such Printer";
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "no printer named No Such Printer");
}

}  // namespace
