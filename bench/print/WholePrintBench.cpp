// The whole print of a label, from the command line to the printer data:
// `kavelo-print` printing a disc label document on the build's test printer
// (the printer context, the graphics driver, the spooler hook, job control
// and the output library writing PWG Raster into the port file), against
// Ghostscript turning the same label, exported as PDF, into PWG Raster of
// the same kind (8-bit sRGB) of the same sheet at the same resolution, both
// run as programs in the same iterations. kavelo-print prints with the
// settings of the label's kind and the quality a row names, as the designer
// does; the PDF is the label's own drawing for a printer context of those
// same settings, made into cairo's vector drawing on a page of the whole
// sheet (CairoPdfDevice); the photograph label's PDF carries the JPEG file
// itself, so that both sides decode it.
// Labels: 10, 100 and 1000 parts (figures with solid fills and outlines,
// lines, and a text every tenth part), and a 12-megapixel photograph over
// the disc; at 720 dpi and in the fine quality at 1440 x 720 dpi; and
// labels of 10000 and 30000 parts at 720 dpi, for the memory a print holds.
//
// Each benchmark runs one pair untimed first (page cache, font caches) and
// reads the page header of each program's output: a row whose two pages
// differ in resolution or size, or whose print is not at the row's
// resolution, fails, and a row that passes names its page. Then at least
// five pairs; its figures are medians of the pairs: the time ratio to
// Ghostscript, and the peak resident memory of each program with its
// ratio. BM_WholePrintOnCores prints the same label on one core and on
// four in each iteration and gives the ratio of the two times.
//
// Everything a run makes (the printer installed in a machine of its own,
// the labels, their PDFs and the outputs) is in a temporary folder of the
// run's own, removed at the end; a row that fails keeps it to look at.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "bench/print/CairoPdfDevice.h"
#include "bench/print/PwgPage.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/JpegFiles.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "testing/TestOutput.h"
#include "tools/labelkit/LabelKit.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrinterSettings.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

const fs::path& Folder() {
  static const fs::path folder = testing_support::TestOutputFolder();
  return folder;
}

// Skips the benchmark with the reason, and keeps the run's folder.
void Fail(benchmark::State& state, const std::string& why) {
  testing_support::KeepTestOutputFolder();
  state.SkipWithError(why.c_str());
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

struct Ran {
  int status = -1;      // the exit status, -1 when it did not run or end
  double peakMiB = 0;   // its peak resident memory
  std::string error;    // the last line it wrote to its standard error

  // What a benchmark skipped for this run's failure says.
  std::string Failure(const std::string& program) const {
    return program + " failed (exit status " + std::to_string(status) + ")" + (error.empty() ? "" : ": " + error);
  }
};

// The first `cores` processors of those this process may use; an empty
// set when it may use fewer.
cpu_set_t FirstCores(int cores) {
  cpu_set_t all, chosen;
  CPU_ZERO(&chosen);
  if (sched_getaffinity(0, sizeof all, &all) != 0) return chosen;
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &chosen);
    ++taken;
  }
  if (CPU_COUNT(&chosen) < cores) CPU_ZERO(&chosen);
  return chosen;
}

// Runs a program with its output thrown away, on the given processors
// (null: those of this process), which it inherits from this process for
// the moment of its start. It runs under time(1), which reports its peak
// resident memory: a program started straight from here would count this
// process's memory as its own, which the kernel carries over into the
// peak of a process that a process sharing its memory (a spawn) replaces.
Ran Run(const std::vector<std::string>& command, const cpu_set_t* cores = nullptr) {
  const std::string peakFile = (Folder() / "peak-kib").string();
  const std::string errorFile = (Folder() / "stderr").string();
  std::vector<std::string> arguments = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  arguments.insert(arguments.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  cpu_set_t own;
  const bool narrowed = cores != nullptr && sched_getaffinity(0, sizeof own, &own) == 0 &&
                        sched_setaffinity(0, sizeof *cores, cores) == 0;
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  if (narrowed) sched_setaffinity(0, sizeof own, &own);
  posix_spawn_file_actions_destroy(&actions);
  Ran ran;
  if (started != 0) return ran;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream errors(errorFile);
  for (std::string line; std::getline(errors, line);) {
    if (!line.empty()) ran.error = line;
  }
  std::ifstream peak(peakFile);
  double kib = 0;
  if (peak >> kib) ran.peakMiB = kib / 1024.0;
  return ran;
}

constexpr char16_t kPrinter[] = u"Ondix DiscJet D1";

constexpr int kDpiY = 720;

// The quality a row prints in: the one at 1440 x 720 dpi for a row of 1440,
// the one at 720 x 720 otherwise.
std::string QualityAt(int dpiX) { return dpiX == 1440 ? "Fine" : "Standard"; }

// Points this process and the programs it starts at a machine and user
// folders of the run's own, with the test printer installed; false when it
// cannot be made.
bool UsePrivateMachine() {
  static const bool made = [] {
    testing_support::UsePrivateFolders(Folder());
    RegistryCloseHives();
    return Run({(ProgramFolder() / "kavelo-printer-setup").string(), KAVELO_DRIVER_DATA_DIR}).status == 0;
  }();
  return made;
}

// The file the printer's port writes to; empty when it cannot be read.
std::string PortFile() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::string port;
  if (needed != 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    const LPWSTR name = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
    if (name != nullptr) port = Utf16ToUtf8(name);
  }
  ClosePrinter(printer);
  return port;
}

void AddParts(CVwPartsContainer* label, int parts) {
  unsigned seed = 45;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < parts; ++i) {
    const DPOINT c{next(900) - 450.0, next(900) - 450.0};
    const COLORREF colour = RGB(next(256), next(256), next(256));
    if (i % 10 == 9) {
      label->AddPart(Text("Track title", c, static_cast<WORD>(80 + next(80)), colour, 200, 30));
    } else if (i % 5 == 4) {
      label->AddPart(Line(c, DPOINT{c.x + next(200) - 100, c.y + next(200) - 100}, colour, 2 + next(6)));
    } else {
      const double half = 20 + next(60);
      const int shapes[3] = {CVwFigParts::kRectangle, CVwFigParts::kRoundRect, CVwFigParts::kEllipse};
      label->AddPart(Figure(DRECT{c.x - half, c.y - half * 0.7, c.x + half, c.y + half * 0.7}, shapes[i % 3],
                            SolidFill(colour), RGB(0, 0, 0), 1 + next(4)));
    }
  }
}

std::string PhotoFile() { return (Folder() / "photo-12mp.jpg").string(); }

// The photograph as a picture part over the whole disc.
bool AddPhoto(CVwPartsContainer* label) {
  const std::string jpeg = PhotoFile();
  if (!fs::exists(jpeg)) {
    WriteJpeg(jpeg, kPhotoWidth, kPhotoHeight, [](int y, JSAMPLE* row) {
      for (int x = 0; x < kPhotoWidth; ++x) {
        row[3 * x] = static_cast<JSAMPLE>(128 + 100 * std::sin(x * 0.004 + y * 0.002));
        row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / kPhotoHeight);
        row[3 * x + 2] = static_cast<JSAMPLE>((x ^ y) & 0xFF);
      }
    });
  }
  auto* photo = new CVwImageParts;
  if (!photo->LoadFile(jpeg.c_str(), nullptr, nullptr)) {
    delete photo;
    return false;
  }
  const DRECT disc{-580, -435, 580, 435};
  photo->SetFrameDRect(&disc);
  label->AddPart(photo);
  return true;
}

// The label document of `parts` parts (0: the photograph), written once.
std::string LabelDocument(int parts) {
  const fs::path path = Folder() / ("label-" + std::to_string(parts) + ".kv4");
  if (fs::exists(path)) return path.string();
  CLbxApp app;
  app.LoadFormDefinitions();
  ToolDocumentHost host("whole_print_bench");
  AfxSetDocumentHost(&host);
  auto doc = std::make_unique<CLbxDoc>();
  doc->m_bAutoDelete = FALSE;
  bool made = doc->OnNewDocument() && !doc->containers.empty();
  if (made && parts > 0) AddParts(doc->containers.front().get(), parts);
  if (made && parts == 0) made = AddPhoto(doc->containers.front().get());
  made = made && doc->OnSaveDocument(path.string().c_str());
  doc.reset();
  AfxSetDocumentHost(nullptr);
  return made ? path.string() : std::string();
}

// The label drawn onto a PDF page of the sheet kavelo-print prints it on,
// for a printer context of the settings it prints with (the label kind's,
// in `quality`); the photograph label's picture as its JPEG file.
std::string LabelPdf(const std::string& document, const std::string& quality, bool photograph, std::string* error) {
  const std::string pdf = fs::path(document).replace_extension("").string() + "-" + quality + ".pdf";
  CDocumentLabel label;
  if (!label.Open(document, error)) return {};
  CLabelPrinterSettings settings;
  std::vector<BYTE> devMode;
  if (!settings.Open(kPrinter, label.LabelKind(), &label.Document(), error) ||
      !settings.SelectQuality(quality, error) || !settings.DevMode(&devMode, error)) {
    return {};
  }
  HDC printer = CreatePrinterDC(kPrinter, reinterpret_cast<const DEVMODEW*>(devMode.data()));
  if (printer == nullptr) {
    *error = "the printer context could not be made";
    return {};
  }
  auto device = std::make_unique<CairoPdfDevice>(pdf, printer);
  DeleteDC(printer);
  CairoPdfDevice* page = device.get();
  if (photograph && !page->UsePhotograph(PhotoFile())) {
    *error = "cannot read " + PhotoFile();
    return {};
  }
  HDC dc = CreateDeviceDC(std::move(device));
  const bool drawn = label.Draw(dc, 1, error);
  page->EndPage();
  const bool written = page->EndDoc() == 1;
  DeleteDC(dc);
  if (drawn && !written) *error = "cannot write " + pdf;
  return drawn && written ? pdf : std::string();
}

// The label document (made once) and its PDF for a print in `quality`;
// false (with the benchmark failed) when they cannot be made.
bool Prepare(benchmark::State& state, int parts, const std::string& quality, std::string* document,
             std::string* pdf) {
  if (!UsePrivateMachine()) {
    Fail(state, "the printer could not be installed");
    return false;
  }
  *document = LabelDocument(parts);
  std::string error = "the label could not be made";
  *pdf = document->empty() ? std::string() : LabelPdf(*document, quality, parts == 0, &error);
  if (pdf->empty()) {
    Fail(state, "the label's PDF could not be made: " + error);
    return false;
  }
  return true;
}

// The page kavelo-print wrote last, which must be at dpiX x 720 dpi; false
// (with the benchmark failed) when it is not.
bool PrintedPage(benchmark::State& state, int dpiX, PwgPage* page) {
  std::string error;
  if (!ReadPwgPage(PortFile(), page, &error)) {
    Fail(state, "kavelo-print's output: " + error);
    return false;
  }
  if (page->dpiX != static_cast<unsigned>(dpiX) || page->dpiY != kDpiY) {
    Fail(state, "kavelo-print printed " + page->Describe() + ", not at " + std::to_string(dpiX) + " x " +
                    std::to_string(kDpiY) + " dpi");
    return false;
  }
  return true;
}

std::vector<std::string> PrintCommand(const std::string& document, const std::string& quality) {
  return {(ProgramFolder() / "kavelo-print").string(), "--printer", "Ondix DiscJet D1", "--quality", quality, document};
}

void WholePrint(benchmark::State& state, int parts, int dpiX) {
  const std::string quality = QualityAt(dpiX);
  std::string document, pdf;
  if (!Prepare(state, parts, quality, &document, &pdf)) return;
  const std::string raster = (Folder() / "ghostscript.pwg").string();
  const std::vector<std::string> ghostscript = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pwgraster",
                                                "-r" + std::to_string(dpiX) + "x" + std::to_string(kDpiY),
                                                "-dcupsColorSpace=19", "-dcupsBitsPerColor=8",
                                                "-sOutputFile=" + raster, pdf};
  const std::vector<std::string> print = PrintCommand(document, quality);
  const Ran warmBaseline = Run(ghostscript), warmSubject = Run(print);
  if (warmBaseline.status != 0 || warmSubject.status != 0) {
    Fail(state, warmBaseline.status != 0 ? warmBaseline.Failure("the warm-up of Ghostscript")
                                         : warmSubject.Failure("the warm-up of kavelo-print"));
    return;
  }
  PwgPage printed, baselinePage;
  std::string error;
  if (!PrintedPage(state, dpiX, &printed)) return;
  if (!ReadPwgPage(raster, &baselinePage, &error)) {
    Fail(state, "Ghostscript's output: " + error);
    return;
  }
  if (!printed.SameAs(baselinePage)) {
    Fail(state, "the pages differ: kavelo-print wrote " + printed.Describe() + ", Ghostscript " +
                    baselinePage.Describe());
    return;
  }
  state.SetLabel("kavelo-print " + printed.Describe() + "; gs " + baselinePage.Describe());
  BaselineRatio ratio(state);
  std::vector<double> peaks, baselinePeaks, peakRatios;
  for (auto _ : state) {
    Ran baseline, subject;
    ratio.Baseline([&] { baseline = Run(ghostscript); });
    ratio.Subject([&] { subject = Run(print); });
    if (baseline.status != 0 || subject.status != 0) {
      Fail(state, baseline.status != 0 ? baseline.Failure("Ghostscript") : subject.Failure("kavelo-print"));
      return;
    }
    peaks.push_back(subject.peakMiB);
    baselinePeaks.push_back(baseline.peakMiB);
    peakRatios.push_back(subject.peakMiB / std::max(baseline.peakMiB, 1.0));
  }
  ratio.Report("x_ghostscript");
  state.counters["peak_MiB"] = BaselineRatio::Median(peaks);
  state.counters["gs_peak_MiB"] = BaselineRatio::Median(baselinePeaks);
  state.counters["x_ghostscript_memory"] = BaselineRatio::Median(peakRatios);
}

// Arguments: parts (0: the photograph label) and the horizontal resolution
// (QualityAt).
void BM_WholePrint(benchmark::State& state) {
  WholePrint(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

BENCHMARK(BM_WholePrint)
    ->ArgsProduct({{10, 100, 1000, 0}, {720, 1440}})
    ->Args({10000, 720})
    ->Args({30000, 720})
    ->ArgNames({"parts", "dpi_x"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The same print on the first processor this process may use and on the
// first four: x_one_core is the time on four over the time on one, the
// median of the iterations' pairs. The time reported is the print on four.
void BM_WholePrintOnCores(benchmark::State& state) {
  const int parts = static_cast<int>(state.range(0));
  const int dpiX = static_cast<int>(state.range(1));
  const cpu_set_t one = FirstCores(1), four = FirstCores(4);
  if (CPU_COUNT(&four) < 4) {
    Fail(state, "the process may use fewer than four processors");
    return;
  }
  const std::string quality = QualityAt(dpiX);
  std::string document, pdf;
  if (!Prepare(state, parts, quality, &document, &pdf)) return;
  const std::vector<std::string> print = PrintCommand(document, quality);
  const Ran warmOne = Run(print, &one), warmFour = Run(print, &four);
  if (warmOne.status != 0 || warmFour.status != 0) {
    Fail(state, (warmOne.status != 0 ? warmOne : warmFour).Failure("the warm-up of kavelo-print"));
    return;
  }
  PwgPage printed;
  if (!PrintedPage(state, dpiX, &printed)) return;
  state.SetLabel("kavelo-print " + printed.Describe());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    Ran onOne, onFour;
    ratio.Baseline([&] { onOne = Run(print, &one); });
    ratio.Subject([&] { onFour = Run(print, &four); });
    if (onOne.status != 0 || onFour.status != 0) {
      Fail(state, onOne.status != 0 ? onOne.Failure("kavelo-print on one core")
                                    : onFour.Failure("kavelo-print on four cores"));
      return;
    }
  }
  ratio.Report("x_one_core");
}

// The photograph label and a label of 1000 parts, at 1440 x 720 dpi.
BENCHMARK(BM_WholePrintOnCores)
    ->Args({0, 1440})
    ->Args({1000, 1440})
    ->ArgNames({"parts", "dpi_x"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
