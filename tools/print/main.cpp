// kavelo-print: prints a label document to an installed printer the way
// the label designer prints, so that printer data (or the driver's spool
// stream) can be made without writing a program.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/document/application/LbxApp.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/base/runtime/UsableMemory.h"
#include "platform/print/PrintJobStore.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrint.h"
#include "tools/print/LabelPrinterSettings.h"
#include "tools/print/QuietOutput.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-print [OPTION]... DOCUMENT\n"
    "Prints a label document (.kv4, .kv1 to .kv3, .kvt or .vkq) on an installed printer,\n"
    "each face on a page of its own.\n"
    "\n"
    "  --printer NAME        the printer (default: the default printer)\n"
    "  --quality NAME        the print quality of that name, one the printer offers\n"
    "                        for the label (listed below; default: the designer's)\n"
    "  --copies N            copies of each page (1 to 9999)\n"
    "  --collate             whole copies one after the other\n"
    "  --face N              print only face N, from 1\n"
    "  --repeat N            print the faces N times over (1 to 999, default 1)\n"
    "  --two-sided           print on both sides of the paper\n"
    "  --booklet             print as a folded booklet\n"
    "  --spool-stream FILE   write the driver's spool stream to FILE instead of printing\n"
    "  --status              let the printer's status monitor report on standard output\n"
    "  --help                show this text\n"
    "\n"
    "A disc label prints on the disc tray with disc media, a jacket from the sheet\n"
    "feeder, as the label designer prints them: a jacket laid on the jackets' paper\n"
    "of the designer's options and printed on it, a disc label where the designer's\n"
    "print position for the printer puts it, with the colour correction the\n"
    "designer printed with last.\n";

// The qualities the printer offers for each kind of label, for --help.
void ListQualities(const LabelPrintOptions& options) {
  WString printer;
  std::string error;
  if (!JobPrinterName(options, &printer, &error)) return;
  const std::pair<int, const char*> kinds[] = {{CLbxApp::kLabelDisc, "a disc label"}, {CLbxApp::kLabelJacket, "a jacket"}};
  for (const auto& [kind, name] : kinds) {
    CLabelPrinterSettings settings;
    std::string names;
    if (!settings.Open(printer, kind, nullptr, &error)) continue;
    for (const std::string& quality : settings.Qualities()) names += (names.empty() ? "" : ", ") + quality;
    if (!names.empty()) std::printf("Qualities of %s for %s: %s\n", Utf16ToUtf8(printer).c_str(), name, names.c_str());
  }
}

// The printer's settings for the label, as the designer makes them, with
// the quality asked for, and what the label takes from the designer's
// profile besides.
bool LabelSettings(CDocumentLabel& label, const std::string& quality, LabelPrintOptions* options, std::string* error) {
  if (!JobPrinterName(*options, &options->printer, error)) return false;
  CLabelPrinterSettings settings;
  if (!settings.Open(options->printer, label.LabelKind(), &label.Document(), error) ||
      !(quality.empty() || settings.SelectQuality(quality, error)) || !settings.DevMode(&options->devMode, error)) {
    return false;
  }
  return settings.ApplyDesignerSettings(label.LabelKind(), &label.Document(), error);
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "kavelo-print: %s\n", text.c_str());
  return 1;
}

bool Number(const char* text, int* out, long most = 999) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > most) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LabelPrintOptions options;
  int repeat = 1;
  int face = 0;
  std::optional<std::string> document;
  std::string quality, error;
  bool status = false;
  for (ToolArguments arguments(argc, argv); arguments.Next();) {
    const std::string& arg = arguments.Current();
    std::string value;
    if (!arguments.IsOption()) {
      // An empty name is a document named (and refused), never none given.
      if (document) return Fail(std::string("too many arguments\n") + kUsage);
      document = arg;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      ListQualities(options);
      return 0;
    } else if (arg == "--printer") {
      // An empty name would be taken for no name, and the job would go to
      // the default printer.
      if (!arguments.TakeValue(&value) || value.empty()) return Fail("--printer takes the name of a printer");
      options.printer = Utf8ToUtf16(value);
    } else if (arg == "--quality") {
      if (!arguments.TakeValue(&value) || value.empty()) return Fail("--quality takes the name of a print quality");
      quality = value;
    } else if (arg == "--status") {
      status = true;
    } else if (arg == "--copies") {
      // The driver's range, as in the designer's print dialogs.
      if (!arguments.TakeValue(&value) || !Number(value.c_str(), &options.copies, kMostCopies)) {
        return Fail("--copies takes a number from 1 to " + std::to_string(kMostCopies));
      }
    } else if (arg == "--repeat") {
      if (!arguments.TakeValue(&value) || !Number(value.c_str(), &repeat)) {
        return Fail("--repeat takes a number from 1 to 999");
      }
    } else if (arg == "--face") {
      if (!arguments.TakeValue(&value) || !Number(value.c_str(), &face)) {
        return Fail("--face takes a face number from 1");
      }
    } else if (arg == "--collate") {
      options.collate = true;
    } else if (arg == "--two-sided") {
      options.twoSided = true;
    } else if (arg == "--booklet") {
      options.booklet = true;
    } else if (arg == "--spool-stream" && arguments.TakeValue(&value)) {
      // An empty name would be taken for none, and the job would print.
      if (!CheckNamed(value, "write", &error)) return Fail(error);
      options.spoolStream = value;
    } else {
      return Fail("unknown option " + arg + "\n" + kUsage);
    }
  }
  if (!document) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& input = *document;
  if (!CheckFreeMemorySetting(&error)) return Fail(error);
  CDocumentLabel label;
  if (!label.Open(input, &error)) return Fail(error);
  // A document without faces has no first face to print either.
  if (face > label.FaceCount() || label.FaceCount() == 0) {
    return Fail(input + " has no face " + std::to_string(face ? face : 1) + " (it has " +
                std::to_string(label.FaceCount()) + ")");
  }
  if (!LabelSettings(label, quality, &options, &error)) return Fail(error);
  // The status monitor the driver starts reports on standard output and error.
  const QuietOutput quiet(!status);
  const int faces = face ? 1 : label.FaceCount();
  const std::string name = input.substr(input.find_last_of('/') + 1);
  const auto draw = [&](HDC dc, int page, std::string* why) { return label.Draw(dc, face ? face : page % faces + 1, why); };
  const bool printed = PrintLabelJob(options, name, faces * repeat, draw, &error);
  // A line that the print system's log could not take is told, whatever
  // became of the job.
  const std::string unlogged = CPrintJobStore::TakeLogFailure();
  if (!printed) Fail(error);
  if (!unlogged.empty()) Fail(unlogged);
  return printed && unlogged.empty() ? 0 : 1;
}
