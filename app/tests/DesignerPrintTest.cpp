// The program prints every kind of label, each jacket layout and every
// template it ships, in every quality the printer offers, with no ink that
// the saved label's picture as printed lacks; driven without a display,
// its print dialog answered as a user answers it, onto the printer we ship
// (on a variant of its model at a quarter of its resolutions), whose port
// file is read back; and kavelo-print prints a saved label as the designer
// does.

#include <cairo.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/albums/TemplateFolders.h"
#include "app/printing/VwTvq.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/tests/BrowserChoice.h"
#include "app/tests/PrintedSheet.h"
#include "app/tests/ViewSession.h"
#include "driver/output/PortSheetPng.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/DevMode.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/window/CommCtrl.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace fs = std::filesystem;
using ui::testing::Driver;

namespace {

// The printer we ship on a variant of its model whose print modes have a
// quarter of their resolutions (Fine 360 x 180 dpi, Standard 180, Draft
// 90), so that a job of a whole sheet stays small, installed as the
// machine's default printer. Fine keeps more pixels across than the 254
// units of an inch of a label, as the printer's own qualities do.
class QuarterPrintSession : public ViewSession {
 protected:
  void PrepareMachine() override {
    std::string error;
    m_printer = InstallVariantPrinter("quarter-driver", QuarterResolutionModelSource("discjet-d1"), &error);
    ASSERT_NE(m_printer, nullptr) << error;
    ASSERT_TRUE(SetDefaultPrinterW(m_shipped.printerName.c_str()));
  }
  void TearDown() override {
    ViewSession::TearDown();
    if (m_printer != nullptr) ClosePrinter(m_printer);
    // The next test's machine starts without the variant.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  }

  // The printer's own settings made those a disc label prints with in the
  // quality of that name, as its properties make them: the disc-label print
  // dialog, which offers no quality, opens the printer with them.
  void KeepDiscQuality(const std::string& quality) {
    CVwTvq tvq;
    ASSERT_TRUE(tvq.OpenByName(Utf16ToUtf8(m_shipped.printerName).c_str(), nullptr));
    ASSERT_TRUE(tvq.SetupLabelPrint(kGlossyDisc, 1));
    ASSERT_TRUE(tvq.SelectQuality(quality.c_str()));
    HGLOBAL block = tvq.CopyDevMode();
    ASSERT_NE(block, nullptr);
    std::vector<BYTE> devMode = DevModeAnsiToWide(DevModeBytes(static_cast<const DEVMODEA*>(GlobalLock(block))));
    GlobalUnlock(block);
    GlobalFree(block);
    ASSERT_FALSE(StorePrinterDevMode(m_printer, &devMode).empty());
  }
  // The qualities the printer offers a disc label.
  std::vector<std::string> DiscQualities() {
    CVwTvq tvq;
    std::vector<std::string> names;
    if (!tvq.OpenByName(Utf16ToUtf8(m_shipped.printerName).c_str(), nullptr) || !tvq.SetupLabelPrint(kGlossyDisc, 1)) {
      return names;
    }
    CVwTvq::PaperList& list = tvq.GetQualityList();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) names.push_back(list.GetNext(pos).name);
    return names;
  }

  // The one sheet that File > Print printed, its print dialog answered by
  // `answer`; empty (with a failure) when the job printed none or more.
  std::optional<PortSheet> PrintedSheet(const Driver::ModalStep& answer) {
    const fs::path port = EmptyPort(m_shipped.printerName.c_str());
    EXPECT_FALSE(port.empty());
    driver.OnModal(answer);
    Command(ID_FILE_PRINT);
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the print dialog did not open";
    std::vector<PortSheet> sheets = PortSheets(port);
    EXPECT_EQ(sheets.size(), 1u);
    if (sheets.size() != 1) return std::nullopt;
    return std::move(sheets[0]);
  }

  static constexpr LONG kGlossyDisc = 283;
  const ShippedPrinter m_shipped{};
  HANDLE m_printer = nullptr;
};

// A label of the table: a layout and the template each of its labels
// takes from File > Template.
struct TemplatedLabel {
  std::string name;
  const FORMDATA* form = nullptr;
  std::vector<std::pair<int, fs::path>> templates;
};

// Every template we ship on every label of every layout it is for, in as
// few labels as the layouts take them: one a label where the layout has
// one, and where it has two, the longer of its two lists a label with a
// template on each (the next of the other list on the second, so that two
// front covers are two different ones).
std::vector<TemplatedLabel> EveryShippedTemplateOnALabel(const CLbxApp& app, const fs::path& root) {
  std::vector<TemplatedLabel> labels;
  for (const TEMPLATE_FOLDER& kind : TemplateFolders) {
    CString layout;
    layout.LoadString(kind.jacketKind != 0 ? kind.jacketKind : kind.labelKind);
    const std::vector<fs::path> faces[2] = {
        TemplatesIn(root / kind.folder),
        kind.secondFolder[0] != '\0' ? TemplatesIn(root / kind.secondFolder) : std::vector<fs::path>{}};
    const std::size_t count = std::max(faces[0].size(), faces[1].size());
    for (std::size_t i = 0; i < count; ++i) {
      TemplatedLabel label{layout.GetString(), KindForm(app, kind), {}};
      for (int face = 0; face < 2; ++face) {
        if (faces[face].empty()) continue;
        const fs::path& file = faces[face][(i + face) % faces[face].size()];
        label.name += std::string(face == 0 ? ", " : " and ") + file.parent_path().filename().string() + "/" +
                      file.filename().string();
        label.templates.emplace_back(face, file);
      }
      labels.push_back(std::move(label));
    }
  }
  return labels;
}

// The pixels of a printed sheet with ink the label's picture lacks, and
// the box around them in millimetres from the paper's corner.
struct ExtraInk {
  std::size_t pixels = 0;
  double left = 1e9, top = 1e9, right = -1, bottom = -1;
  std::string Where() const {
    std::ostringstream text;
    text << pixels << " pixels of it from " << left << ", " << top << " mm to " << right << ", " << bottom << " mm";
    return text.str();
  }
};

// A picture as the darkness of its pixels, row by row: their three
// channels summed, 0 black and 765 white; empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<int> darkness;
  int At(int x, int y) const { return darkness[static_cast<std::size_t>(y) * width + x]; }
};

Picture ReadPicture(const fs::path& file) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  Picture picture;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    picture.darkness.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < picture.width; ++x) {
        const std::uint32_t p = row[x];
        picture.darkness[static_cast<std::size_t>(y) * picture.width + x] =
            static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      }
    }
  }
  cairo_surface_destroy(surface);
  return picture;
}

// A tool of the build run as a user runs it, with the test's environment;
// whether it ended with 0.
bool RanTool(const char* name, const std::vector<std::string>& args) {
  const std::string tool = (fs::path(std::getenv("KAVELO_BINARY_DIR")) / "bin" / name).string();
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// kavelo-render's picture of the saved label as printed, at the
// resolution: `--print --dpi DPI LABEL PICTURE`.
Picture RenderedAsPrinted(const fs::path& label, int dpi, const fs::path& file) {
  return RanTool("kavelo-render", {"--print", "--dpi", std::to_string(dpi), label.string(), file.string()})
             ? ReadPicture(file)
             : Picture{};
}

// The sheet's resolution of square pixels: the smaller of its two, as
// port2png --square shows it.
int SquareDpi(const PortSheet& sheet) { return static_cast<int>(std::min(sheet.resolution[0], sheet.resolution[1])); }

// A pixel of the sheet has ink that the picture of the whole paper at the
// sheet's square resolution lacks when it is darker than each pixel of the
// picture within two of where it lies by more than a quarter of the way
// from white to black: the print maps the label onto the paper by its own
// rounding, a pixel or two off at an edge and along a line of text, and
// takes the label's colours as they are. A sheet of pixels twice as
// narrow as high is looked at in pairs of them, each pair the darker.
ExtraInk InkThePictureLacks(const PortSheet& sheet, const Picture& picture) {
  constexpr int kMargin = 3 * 64, kReach = 2;
  const int stepX = static_cast<int>(sheet.resolution[0]) / SquareDpi(sheet);
  const int stepY = static_cast<int>(sheet.resolution[1]) / SquareDpi(sheet);
  const int width = std::min(static_cast<int>(sheet.width) / stepX, picture.width);
  const int height = std::min(static_cast<int>(sheet.height) / stepY, picture.height);
  const auto printedAt = [&](int x, int y) {
    int darkest = 765;
    for (int v = y * stepY; v < (y + 1) * stepY; ++v) {
      for (int u = x * stepX; u < (x + 1) * stepX; ++u) {
        const std::uint8_t* p = sheet.pixels.data() + (static_cast<std::size_t>(v) * sheet.width + u) * sheet.channels;
        darkest = std::min(darkest, sheet.channels == 3 ? p[0] + p[1] + p[2] : 3 * p[0]);
      }
    }
    return darkest;
  };
  ExtraInk extra;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int printed = printedAt(x, y);
      if (printed + kMargin >= 765) continue;
      bool drawn = false;
      for (int v = std::max(0, y - kReach); v <= std::min(height - 1, y + kReach) && !drawn; ++v) {
        for (int u = std::max(0, x - kReach); u <= std::min(width - 1, x + kReach) && !drawn; ++u) {
          drawn = printed + kMargin >= picture.At(u, v);
        }
      }
      if (drawn) continue;
      ++extra.pixels;
      const double mmX = x * 25.4 / SquareDpi(sheet), mmY = y * 25.4 / SquareDpi(sheet);
      extra.left = std::min(extra.left, mmX), extra.top = std::min(extra.top, mmY);
      extra.right = std::max(extra.right, mmX), extra.bottom = std::max(extra.bottom, mmY);
    }
  }
  return extra;
}

void WriteSheet(const PortSheet& sheet, const fs::path& file) {
  std::string png, reason;
  if (EncodeSheetPng(sheet, &png, &reason)) std::ofstream(file, std::ios::binary) << png;
}

}  // namespace

// The designer prints every kind of label, each jacket layout and every
// template we ship, in every quality, with no ink that the saved label's
// picture as printed (kavelo-render --print) lacks. Printed at more pixels
// an inch than the label's 254 units (Fine here, the printer's own
// Standard and Draft) with the designer's print mapping (254 units to the
// inch from the printable area's middle, where kavelo-render and
// kavelo-print map the label's own box onto its pixels), a front cover of
// Standard + Back Cover and a Double Fold booklet took a black line down
// the outer edge of their bleed: the bleed's gradation, painted into its
// clip by inverting the gradation's bitmap in over the clip's box, painting
// black and inverting it in again, had the box a column short, its corners
// taken to units and back.
TEST_F(QuarterPrintSession, TheDesignersPrintOfEveryLabelHasNoInkItsSavedPicturePrintedLacks) {
  const fs::path folder = Scratch("printed-as-drawn");
  const TemplateBrowser browser;
  const std::vector<TemplatedLabel> labels =
      EveryShippedTemplateOnALabel(app, fs::path(app.m_strProgramFolder.GetString()) / kTemplateRootName);
  // Three disc labels, two of each of the two-label layouts and a booklet.
  ASSERT_EQ(labels.size(), 3u + 2 + 2 + 1);
  const std::vector<std::string> discQualities = DiscQualities();
  ASSERT_FALSE(discQualities.empty());
  int printed = 0;
  for (std::size_t n = 0; n < labels.size(); ++n) {
    const TemplatedLabel& label = labels[n];
    SCOPED_TRACE(label.name);
    ASSERT_NE(label.form, nullptr);
    for (const auto& [face, file] : label.templates) {
      // The label before goes without the question whether to save it.
      app.ActiveDocument()->SetModifiedFlag(FALSE);
      g_chosen = Chosen{file.string(), label.form, face};
      Command(ID_FILE_TEMPLATE);
    }
    const std::string name = "label-" + std::to_string(n);
    const fs::path saved = folder / (name + ".kv4");
    ASSERT_TRUE(app.ActiveDocument()->OnSaveDocument(saved.c_str()));
    // kavelo-render's pictures of the saved label, one a resolution.
    std::map<int, Picture> pictures;
    const bool disc = app.m_nLabelKind == CLbxApp::kLabelDisc;
    // The qualities as a user chooses them: a jacket's in its print
    // dialog's list, a line a print; a disc label's in the printer's own
    // settings.
    std::size_t qualities = disc ? discQualities.size() : 1;
    std::set<std::pair<unsigned, unsigned>> resolutions;
    for (std::size_t q = 0; q < qualities; ++q) {
      std::string quality = disc ? discQualities[q] : "";
      if (disc) KeepDiscQuality(quality);
      const std::optional<PortSheet> sheet = PrintedSheet([&](HWND dialog) {
        if (!disc) {
          const HWND list = ::GetDlgItem(dialog, IDC_QUALITY);
          qualities = static_cast<std::size_t>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
          driver.Select(list, static_cast<int>(q));
          quality = Driver::Text(list);
        }
        driver.Click(::GetDlgItem(dialog, IDOK));
      });
      SCOPED_TRACE(quality);
      ASSERT_TRUE(sheet);
      ++printed;
      resolutions.emplace(sheet->resolution[0], sheet->resolution[1]);
      // The saved label as printed, at the sheet's square resolution.
      const int dpi = SquareDpi(*sheet);
      Picture& picture = pictures[dpi];
      if (picture.width == 0) {
        picture = RenderedAsPrinted(saved, dpi, folder / (name + "-" + std::to_string(dpi) + ".png"));
      }
      ASSERT_GT(picture.width, 0) << "kavelo-render drew no picture at " << dpi << " dpi";
      const ExtraInk extra = InkThePictureLacks(*sheet, picture);
      if (extra.pixels != 0) WriteSheet(*sheet, folder / (name + "-" + quality + "-sheet.png"));
      EXPECT_EQ(extra.pixels, 0u) << "the sheet has ink the picture lacks: " << extra.Where();
    }
    EXPECT_EQ(resolutions.size(), qualities) << "each quality prints at its own resolution";
  }
  // Each jacket in its three qualities, each disc label in its two.
  EXPECT_EQ(printed, 5 * 3 + 3 * static_cast<int>(discQualities.size()));
}

namespace {

// How dark a sheet is: the darkness of its pixels (their channels' way from
// white) summed, in whole white-to-black pixels.
double Darkness(const PortSheet& sheet) {
  double sum = 0;
  for (const std::uint8_t value : sheet.pixels) sum += 255 - value;
  return sum / (255.0 * sheet.channels);
}

}  // namespace

// kavelo-print prints a saved disc label as the designer prints it with its
// Print dialog's Print, on the same printer: moved by the print position
// the designer keeps for the printer's model (set through the dialog's
// Adjust Print Position, its Width and Height typed), as dark as the colour
// correction it keeps makes it, and after a label of other disc diameters
// as after none; the two sheets have their ink within a dot of each other
// and as much of it. (kavelo-print printed the label where it lies without
// the adjustment, and in its own colours.)
TEST_F(QuarterPrintSession, KaveloPrintPrintsASavedDiscLabelAsTheDesignersPrintDialogDoes) {
  struct Case {
    const char* name;
    const char* width;   // Width (Right): 25 mm is no adjustment, more moves it left
    const char* height;  // Height (Top): 25 mm is none, less moves it up
    int moveX, moveY;    // the adjustment, 0.1 mm
    int correction;      // "Lighter" -3 to "Darker" 3
    int inner, outer;    // the diameters the designer held before the label was opened
  };
  // A case that moves the label keeps the colours of the first, by whose
  // ink (told by its darkness) its move is measured.
  const Case cases[] = {
      {"as the dialog starts", "25", "25", 0, 0, 0, 43, 116},
      {"3.0 mm left and 2.0 mm up", "28", "23", -30, -20, 0, 43, 116},
      {"darker", "25", "25", 0, 0, 2, 43, 116},
      {"lighter", "25", "25", 0, 0, -3, 43, 116},
      {"1.5 mm right and down, after a label of other diameters", "23.5", "26.5", 15, 15, 0, 24, 80},
  };
  const fs::path folder = Scratch("kavelo-print-as-designer");
  const fs::path sample = fs::path(app.m_strProgramFolder.GetString()) / "Sample1.kvt";
  std::optional<InkBox> unmoved;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path label = folder / ("label-" + std::to_string(i) + ".kv4");
    fs::copy_file(sample, label, fs::copy_options::overwrite_existing);
    app.m_nBore = c.inner;
    app.m_nExternal = c.outer;
    ASSERT_NE(app.OpenDocumentFile(label.c_str()), nullptr);
    const std::optional<PortSheet> designer = PrintedSheet([&](HWND dialog) {
      driver.OnModal([&](HWND position) {
        driver.Click(::GetDlgItem(position, IDC_ENTER_VALUES));
        for (const auto& [id, typed] : {std::pair{IDC_ENTER_WIDTH, c.width}, std::pair{IDC_ENTER_HEIGHT, c.height}}) {
          driver.Focus(::GetDlgItem(position, id));
          driver.SetText(::GetDlgItem(position, id), typed);
        }
        driver.Click(::GetDlgItem(position, IDOK));
      });
      driver.Click(::GetDlgItem(dialog, IDC_ADJUST_POSITION));
      ::SendDlgItemMessageW(dialog, IDC_CORRECTION, TBM_SETPOS, TRUE, c.correction);
      driver.Click(::GetDlgItem(dialog, IDOK));
    });
    ASSERT_TRUE(designer);
    const fs::path port = EmptyPort(m_shipped.printerName.c_str());
    ASSERT_TRUE(RanTool("kavelo-print", {label.string()}));
    const std::vector<PortSheet> tool = PortSheets(port);
    ASSERT_EQ(tool.size(), 1u);
    const InkBox printed = PrintedInk(*designer), printedByTool = PrintedInk(tool[0]);
    ASSERT_FALSE(printed.Empty());
    // The case moves the designer's print as it asks.
    if (!unmoved) unmoved = printed;
    if (c.moveX != 0 || c.moveY != 0) {
      const double dotsPerUnit = designer->resolution[0] / 254.0, linesPerUnit = designer->resolution[1] / 254.0;
      EXPECT_NEAR(printed.left - unmoved->left, c.moveX * dotsPerUnit, 1);
      EXPECT_NEAR(printed.top - unmoved->top, c.moveY * linesPerUnit, 1);
    }
    EXPECT_NEAR(printedByTool.left, printed.left, 1);
    EXPECT_NEAR(printedByTool.top, printed.top, 1);
    EXPECT_NEAR(printedByTool.right, printed.right, 1);
    EXPECT_NEAR(printedByTool.bottom, printed.bottom, 1);
    EXPECT_NEAR(Darkness(tool[0]), Darkness(*designer), Darkness(*designer) / 100);
  }
}

// kavelo-print prints a saved jacket as the designer's Print dialog does:
// laid on the jackets' paper of the designer's Options, as the designer
// lays a jacket it opens, whatever paper it was saved on, and printed on
// that paper; the two sheets are of one size and have their ink within a
// dot of each other. (kavelo-print printed the jacket on the paper it was
// laid out on: one saved on Letter came out on Letter, where the designer,
// its jackets on A4, printed it on A4.)
TEST_F(QuarterPrintSession, KaveloPrintPrintsASavedJacketOnTheDesignersJacketPaper) {
  const TemplateBrowser browser;
  const TEMPLATE_FOLDER* jacket = nullptr;
  for (const TEMPLATE_FOLDER& kind : TemplateFolders) {
    if (kind.jacketKind != 0 && jacket == nullptr) jacket = &kind;
  }
  ASSERT_NE(jacket, nullptr);
  const std::vector<fs::path> templates =
      TemplatesIn(fs::path(app.m_strProgramFolder.GetString()) / kTemplateRootName / jacket->folder);
  ASSERT_FALSE(templates.empty());
  const fs::path label = Scratch("kavelo-print-jacket-as-designer") / "jacket.kv4";
  // A jacket laid out on Letter, saved; then the Options' jackets on A4.
  app.SetSheetType(1);
  g_chosen = Chosen{templates[0].string(), KindForm(app, *jacket), 0};
  Command(ID_FILE_TEMPLATE);
  ASSERT_EQ(app.m_nLabelKind, CLbxApp::kLabelJacket);
  ASSERT_TRUE(app.ActiveDocument()->OnSaveDocument(label.c_str()));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ONDIX\\Kavelo\\Config", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD a4 = 0;
  RegSetValueExA(key, "SheetType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&a4), sizeof a4);
  RegCloseKey(key);
  app.SetSheetType(0);
  ASSERT_NE(app.OpenDocumentFile(label.c_str()), nullptr);
  const std::optional<PortSheet> designer =
      PrintedSheet([&](HWND dialog) { driver.Click(::GetDlgItem(dialog, IDOK)); });
  ASSERT_TRUE(designer);
  const fs::path port = EmptyPort(m_shipped.printerName.c_str());
  ASSERT_TRUE(RanTool("kavelo-print", {label.string()}));
  const std::vector<PortSheet> tool = PortSheets(port);
  ASSERT_EQ(tool.size(), 1u);
  WriteSheet(*designer, label.parent_path() / "designer-sheet.png");
  WriteSheet(tool[0], label.parent_path() / "kavelo-print-sheet.png");
  // A4 at the sheet's resolution, 210 mm across and 297 mm down.
  EXPECT_NEAR(designer->height * 25.4 / designer->resolution[1], 297, 3);
  EXPECT_EQ(tool[0].width, designer->width);
  EXPECT_EQ(tool[0].height, designer->height);
  EXPECT_EQ(tool[0].resolution[0], designer->resolution[0]);
  const InkBox printed = PrintedInk(*designer), printedByTool = PrintedInk(tool[0]);
  ASSERT_FALSE(printed.Empty());
  EXPECT_NEAR(printedByTool.left, printed.left, 1);
  EXPECT_NEAR(printedByTool.top, printed.top, 1);
  EXPECT_NEAR(printedByTool.right, printed.right, 1);
  EXPECT_NEAR(printedByTool.bottom, printed.bottom, 1);
}
