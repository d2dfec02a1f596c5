/*
 * Checks the printer wrapper from opening a printer to the lists, settings and DEVMODE blocks it
 * gives out. Most tests run against a really installed shipped printer, with a second one on a
 * cut-down model as the case to refuse. A test opens the wrapper first, loads the lists or runs a
 * print set-up, and then reads the result back through combo boxes, a summary of the DEVMODE or
 * the driver's data record. Where an installed printer cannot give the wanted answer, the link to
 * the driver interface is replaced through CreateLink, or a changed model is installed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/printing/VwTvq.h"
#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "driver/ui/tvq/interface/TvqRangeRecords.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/window/Styles.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace {

constexpr const char* kShipped = "Ondix DiscJet D1";
constexpr const char* kOther = "Test Disc Printer";

// An empty name gives the driver folder itself, which is what the installer is passed.
std::filesystem::path BuiltDriverFile(const char* name) {
  return std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver" / name;
}

// Our model without the disc tray's printable area: a printer the wrapper
// does not offer.
std::string ModelWithoutDiscArea() {
  std::ifstream in(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/discjet-d1.cap.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string tray = "flags2=0x401";
  // Clears the 0x400 bit and keeps the 0x1 bit, in the first place the flags occur. If the model
  // no longer holds this text, find gives npos and replace throws, so the tests cannot go on with
  // an unchanged model.
  text.replace(text.find(tray), tray.size(), "flags2=0x1");
  return text;
}

// Keeps the order of the combo box, so comparing the result checks the order of the entries as
// well as their names.
std::vector<std::string> Names(const CComboBox& combo) {
  std::vector<std::string> names;
  for (int i = 0; i < combo.GetCount(); ++i) {
    char text[256] = {};
    combo.GetLBText(i, text);
    names.push_back(text);
  }
  return names;
}

// The shipped printer, and a printer of our driver on a model the wrapper
// refuses. Both are installed once: a driver module loaded by a test stays
// mapped, so its file is not written again.
class VwTvqTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    other = std::make_unique<DriverTestPrinter>(
        "[User Mode Printer Driver Information]\nCfgFileI=model.cfg\nUIRESModuleI64=pravuires.bin\n",
        ModelWithoutDiscArea(), nullptr, false);
    // The second driver's data file names pravuires.bin, so the file has to lie in that driver's
    // own folder.
    std::filesystem::copy_file(BuiltDriverFile("pravuires.bin"), other->Folder() / "pravuires.bin");
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(BuiltDriverFile("").string(), ShippedPrinter{}, &message), 0u) << message;
  }
  static void TearDownTestSuite() { other.reset(); }
  void SetUp() override {
    // The combo box is a child window and needs a real parent. The parent is declared first in the
    // fixture, so it is also destroyed after the combo box.
    ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, &parent, 1));
  }
  // The caller owns the block and must free it.
  HGLOBAL DevModeBlock() {
    HGLOBAL block = wrapper.CopyDevMode();
    EXPECT_NE(block, nullptr);
    return block;
  }
  // The fields of the current DEVMODE that printing depends on.
  std::string DevModeSummary() {
    HGLOBAL block = DevModeBlock();
    if (!block) return {};
    EXPECT_EQ(GlobalSize(block), 952u);
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(block));
    const std::string summary = "source " + std::to_string(dm->dmDefaultSource) + " paper " +
                                std::to_string(dm->dmPaperSize) + " orientation " + std::to_string(dm->dmOrientation) +
                                " media " + std::to_string(dm->dmMediaType) + " colour " + std::to_string(dm->dmColor) +
                                " copies " + std::to_string(dm->dmCopies) + " quality " +
                                std::to_string(dm->dmPrintQuality);
    GlobalUnlock(block);
    GlobalFree(block);
    return summary;
  }
  // Fetches the data record anew on each call, so a value read before a change can be compared
  // with one read after it.
  LONG Entry(int entry) {
    TVQ_DATAINF data{};
    char message[1024] = {};
    EXPECT_TRUE(wrapper.GetData(message, &data));
    return data.entries[entry].value;
  }

  static std::unique_ptr<DriverTestPrinter> other;
  CVwTvq wrapper;
  CWnd parent;
  CComboBox combo;
};

std::unique_ptr<DriverTestPrinter> VwTvqTest::other;

TEST_F(VwTvqTest, OpensTheShippedPrinterAndListsItsOffer) {
  ASSERT_TRUE(wrapper.OpenByName(kShipped, nullptr));
  EXPECT_TRUE(wrapper.IsSupportedPrinter());
  EXPECT_STREQ(wrapper.GetPrinterName().GetString(), kShipped);
  EXPECT_STREQ(wrapper.GetDriverName().GetString(), kShipped);
  EXPECT_FALSE(wrapper.GetPortName().IsEmpty());
  ASSERT_TRUE(wrapper.LoadAllLists());
  wrapper.FillPaperSourceCombo(&combo, TRUE);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Sheet feeder", "CD/DVD tray"}));
  // FALSE leaves out the disc tray, for callers that print on sheets only.
  wrapper.FillPaperSourceCombo(&combo, FALSE);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Sheet feeder"}));
  wrapper.FillPaperSizeCombo(&combo, nullptr);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"A4", "Letter", "Postcard 100 x 148 mm"}));
  // The choice goes in by pointer because null means no filter: null lists all three sizes, 0 only
  // A4, 1 only Letter and 2 both, without the postcard.
  const int a4 = 0, letter = 1, both = 2;
  wrapper.FillPaperSizeCombo(&combo, &a4);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"A4"}));
  wrapper.FillPaperSizeCombo(&combo, &letter);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Letter"}));
  wrapper.FillPaperSizeCombo(&combo, &both);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"A4", "Letter"}));
  wrapper.FillMediaTypeCombo(&combo, FALSE);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Plain paper", "Photo paper"}));
  wrapper.FillMediaTypeCombo(&combo, TRUE);
  // TRUE asks for disc media, and there are none while the sheet feeder is the source. After a
  // label set-up the same call lists two.
  EXPECT_TRUE(Names(combo).empty());
  wrapper.FillQualityCombo(&combo);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Fine", "Standard", "Draft"}));
  // Qualities are numbered from 1, so Draft, third in the list, is 3.
  EXPECT_EQ(wrapper.FindQuality("Draft"), 3);
  EXPECT_EQ(wrapper.GetFirstQuality(), 1);
  EXPECT_STREQ(wrapper.GetCurrentPaperSourceName(), "Sheet feeder");
  EXPECT_STREQ(wrapper.GetCurrentMediaTypeName(), "Plain paper");
  EXPECT_EQ(wrapper.GetCurrentQualityName(), nullptr);  // no quality chosen yet
}

TEST_F(VwTvqTest, RefusesPrintersItCannotDrive) {
  EXPECT_TRUE(IsTvqPrinter(kShipped));
  EXPECT_FALSE(IsTvqPrinter(kOther));  // its configuration module has no interface
  // Puts a module that has the interface in place of the one that has none, so the next refusal
  // can only come from the model. The first check must run before this copy. The change lasts for
  // the rest of the suite, where no other test opens kOther.
  std::filesystem::copy_file(BuiltDriverFile("libpravui.so"), other->Folder() / "libpravgfx.so",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(IsTvqPrinter(kOther));  // the interface binds, but the model has no disc tray
  EXPECT_FALSE(wrapper.OpenByName(kOther, nullptr));
  EXPECT_FALSE(wrapper.IsSupportedPrinter());
  // A failed open leaves no trace of the printer in the wrapper.
  EXPECT_TRUE(wrapper.GetPrinterName().IsEmpty());
  EXPECT_FALSE(wrapper.OpenByName("No Such Printer", nullptr));
  EXPECT_EQ(GetPrinterInfo2("No Such Printer"), nullptr);
  // With no printer open there is no area to judge by, and -1 says so instead of naming a tray.
  EXPECT_EQ(wrapper.GuessTray(), -1);
}

TEST_F(VwTvqTest, PrintSetUpsGiveTheirDevModes) {
  ASSERT_TRUE(wrapper.OpenByName(kShipped, nullptr));
  // The arguments are the media id and the copies. The set-up itself brings the tray (source 4),
  // A4 and portrait.
  ASSERT_TRUE(wrapper.SetupLabelPrint(283, 2));
  EXPECT_EQ(DevModeSummary(), "source 4 paper 9 orientation 1 media 283 colour 2 copies 2 quality 720");
  // The index counts within the disc media only: 283 is the first and gives 0, 335 further down is
  // the second and gives 1.
  EXPECT_EQ(wrapper.GetDiscMediaIndex(), 0);
  // The printable disc area of the tray in 0.1 mm, and the tray it means.
  EXPECT_EQ(wrapper.GetPrintableWidth(), 1410.0);
  EXPECT_EQ(wrapper.GetPrintableHeight(), 1390.0);
  EXPECT_EQ(wrapper.GuessTray(), 1);
  EXPECT_STREQ(wrapper.GetCurrentMediaTypeName(), "Printable disc");
  wrapper.FillMediaTypeCombo(&combo, TRUE);
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Printable disc", "Glossy printable disc"}));

  // Paper, orientation, source, media, colour method and copies, in that order; -1 leaves the
  // colour method to the wrapper. All the set-ups run on one wrapper, so each also has to replace
  // what the one before it left.
  ASSERT_TRUE(wrapper.SetupJacketPrint(9, 2, 7, 2, -1, 3));
  EXPECT_EQ(DevModeSummary(), "source 7 paper 9 orientation 2 media 2 colour 2 copies 3 quality 1440");
  EXPECT_EQ(Entry(9), 5);
  EXPECT_EQ(Entry(8), 1);
  EXPECT_STREQ(wrapper.GetCurrentQualityName(), "Fine");

  ASSERT_TRUE(wrapper.SetupLabelPrint(335, 1));
  EXPECT_EQ(wrapper.GetDiscMediaIndex(), 1);
  // Follows a disc print on purpose: the source must go back from 4 to 7 and the media from 335 to
  // 1, after which no disc medium is current and the index is -1.
  ASSERT_TRUE(wrapper.SetupTestPrint());
  EXPECT_EQ(DevModeSummary(), "source 7 paper 9 orientation 1 media 1 colour 2 copies 1 quality 1440");
  EXPECT_EQ(wrapper.GetDiscMediaIndex(), -1);
}

TEST_F(VwTvqTest, SingleSettings) {
  ASSERT_TRUE(wrapper.OpenByName(kShipped, nullptr));
  ASSERT_TRUE(wrapper.LoadAllLists());
  EXPECT_TRUE(wrapper.SetCopies(5));
  EXPECT_EQ(wrapper.GetCopies(), 5);
  // Setting the value that is already current counts as success, not as a refusal.
  EXPECT_TRUE(wrapper.SetCopies(5));
  // Only 1 (portrait) and 2 (landscape) exist. The refusal must leave the current orientation as
  // it was.
  EXPECT_FALSE(wrapper.SetOrientation(3));
  EXPECT_EQ(wrapper.GetOrientation(), 1);
  EXPECT_FALSE(wrapper.SetQuality(-1));
  // Names no entry has are refused, never sent as id 0.
  EXPECT_FALSE(wrapper.SelectPaperSize("Nope"));
  EXPECT_FALSE(wrapper.SelectPaperSource("Nope"));
  EXPECT_FALSE(wrapper.SelectMediaType("Nope"));
  EXPECT_EQ(wrapper.FindQuality("Nope"), -1);
  EXPECT_FALSE(wrapper.SelectQuality("Nope"));
  ASSERT_TRUE(wrapper.SelectMediaType("Photo paper"));
  EXPECT_STREQ(wrapper.GetCurrentMediaTypeName(), "Photo paper");
  wrapper.FillQualityCombo(&combo);
  // The qualities depend on the media: photo paper has no Draft, so the list is shorter than the
  // one for plain paper.
  EXPECT_EQ(Names(combo), (std::vector<std::string>{"Fine", "Standard"}));
  ASSERT_TRUE(wrapper.SelectQuality("Standard"));
  EXPECT_STREQ(wrapper.GetCurrentQualityName(), "Standard");
  ASSERT_TRUE(wrapper.SelectPaperSource("CD/DVD tray"));
  EXPECT_STREQ(wrapper.GetCurrentPaperSourceName(), "CD/DVD tray");
  // The size was never selected by name here: A4 is current together with the tray.
  EXPECT_STREQ(wrapper.GetCurrentPaperSizeName(), "A4");
}

// A refused quality puts the colour method back before answering.
TEST_F(VwTvqTest, RefusedQualityRestoresTheColourMethod) {
  ASSERT_TRUE(wrapper.OpenByName(kShipped, nullptr));
  // Asks for colour method 2, where -1 gave 1 in the set-up test. A refusal that put back the
  // default instead of the former value would therefore show in entry 8.
  ASSERT_TRUE(wrapper.SetupJacketPrint(9, 1, 7, 2, 2, 1));
  EXPECT_EQ(Entry(9), 5);
  EXPECT_EQ(Entry(8), 2);
  EXPECT_FALSE(wrapper.SetQuality(3));  // photo paper has two qualities
  EXPECT_EQ(Entry(9), 5);
  EXPECT_EQ(Entry(8), 2);
}

TEST_F(VwTvqTest, DevNames) {
  HGLOBAL names = MakeDevNames(kShipped, "/var/spool/port.prn", FALSE);
  ASSERT_NE(names, nullptr);
  // A DEVNAMES header is four WORDs, 8 bytes, and each of the three strings has a terminating
  // zero: 8 + 3 = 11. The other 8 are the letters of WINSPOOL. With 16 letters in the device name
  // and 19 in the port, the block is 54 bytes.
  const std::size_t size = 11 + 8 + std::strlen(kShipped) + std::strlen("/var/spool/port.prn");
  ASSERT_EQ(GlobalSize(names), size);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(names));
  const auto* header = reinterpret_cast<const DEVNAMES*>(bytes);
  EXPECT_EQ(header->wDriverOffset, 8);
  // The device name follows the header, the 8 letters of WINSPOOL and their zero: 8 + 8 + 1 = 17.
  // The port follows the device name and its zero, at 17 + 16 + 1 = 34.
  EXPECT_EQ(header->wDeviceOffset, 17);
  EXPECT_EQ(header->wOutputOffset, 18 + std::strlen(kShipped));
  EXPECT_EQ(header->wDefault, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 8), "WINSPOOL");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 17), kShipped);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + header->wOutputOffset), "/var/spool/port.prn");
  // The terminating zero of the port is the last byte of the block, so the size leaves nothing
  // over and cuts nothing off.
  EXPECT_EQ(bytes[size - 1], 0);
  GlobalUnlock(names);
  // The names a print dialog hands over open the printer.
  CPrintDialog dialog(TRUE);
  // The dialog is only used to carry the names and is never shown. The test frees the block itself
  // once the wrapper has opened.
  dialog.m_pd.hDevNames = names;
  ASSERT_TRUE(wrapper.OpenFromPrintDialog(&dialog, nullptr));
  EXPECT_STREQ(wrapper.GetPortName().GetString(), "/var/spool/port.prn");
  GlobalFree(names);
  // Empty names still give a block with a valid header, and TRUE sets the default-printer flag.
  names = MakeDevNames("", "", TRUE);
  EXPECT_EQ(static_cast<const DEVNAMES*>(GlobalLock(names))->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(names);
  GlobalFree(names);
}

// The disc lies about the middle of the printable disc area, never at its
// far corner: an area of 1410 x 1390 holds the disc of "Tray 2", centred at
// (750, 675), where the disc of "Tray 1" would be centred on the corner.
TEST(VwTvqTray, TheTrayWhoseDiscIsNearerTheAreasMiddleDecides) {
  const struct {
    double width, height;
    int tray;
  } cases[] = {{1410, 1390, 1}, {1500, 1350, 1}, {2820, 2780, 0}, {2160, 2065, 0},
               {2162, 2066, 0}, {2158, 2064, 1}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(GuessTrayForArea(c.width, c.height), c.tray) << c.width << "x" << c.height;
}

// A link that reports a list longer than the range record holds.
class OverlongLink : public CTvqPresetLink {
 public:
  explicit OverlongLink(LONG count) : CTvqPresetLink(kTvqLinkVersion), m_count(count) {}
  LONG TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char*) override {
    type->modelKind = 1;
    type->hasSource1024 = 1;
    return 0;
  }
  LONG TVQ_GetRange(TVQ_RANGEINF* range) override {
    // Zeroing the record leaves the other lists empty, so only the list under test can decide the
    // outcome.
    std::memset(range, 0, sizeof *range);
    const TvqListPlace& sources = *TvqListPlaceOf(1);
    TvqListHeader(range, sources)->count = m_count;
    // Only the count is untrue. The slots are filled up to the capacity at most, so the link
    // itself does not write past the record, and for -1 the loop does not run.
    for (LONG i = 0; i < std::min<LONG>(m_count, sources.capacity); ++i) {
      TvqListSlots(range, sources)[i].value = i + 1;
      TvqListSlots(range, sources)[i].enabled = 1;
    }
    return 0;
  }
  LONG TVQ_GetString(char* text, LONG, LONG) override {
    std::strcpy(text, "source");
    return 0;
  }

 private:
  LONG m_count;
};

class LinkedWrapper : public CVwTvq {
 public:
  explicit LinkedWrapper(LONG count) : m_count(count) {}

 protected:
  // The wrapper gets its link here, so it opens without an installed printer and the names given
  // to Open can be made up.
  std::unique_ptr<CTvqPresetLink> CreateLink() override { return std::make_unique<OverlongLink>(m_count); }

 private:
  LONG m_count;
};

TEST(VwTvqRange, CountsAreCheckedAgainstTheRecord) {
  // 60 is the largest count that loads and 61 is one too many. -1 shows that the lower end is
  // checked too. Each count gets a fresh wrapper, so no list from an earlier round can help.
  for (const auto& [count, loads] : {std::pair{60, TRUE}, std::pair{61, FALSE}, std::pair{-1, FALSE}}) {
    LinkedWrapper wrapper(count);
    ASSERT_TRUE(wrapper.Open("any", "driver", "port", nullptr));
    EXPECT_EQ(wrapper.LoadPaperSourceList(), loads) << count;
  }
}

// The D1 whose photo paper also offers the photo quality (mode code 6): of
// its three qualities the first two are the standard ones, so the window
// of usable qualities is a sub-range of the list.
class VwTvqQualityWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string source = ShippedModelSource("discjet-d1");
    // Must match the model's line letter for letter, spaces and line end included. If the model
    // changes, the assertion below stops the test instead of running it on the plain model.
    const std::string photo = "mode group=1 code=4 preset=3 quality=3 media=2   colour=1 sources=0x3 kind=0\n";
    const std::size_t at = source.find(photo);
    ASSERT_NE(at, std::string::npos);
    // Goes in behind the line end of the line found, so the new mode stands on its own line
    // directly after the photo paper's existing one.
    source.insert(at + photo.size(),
                  "mode group=1 code=6 preset=3 quality=3 media=2 colour=1 sources=0x3 kind=1 u32@112=1\n");
    std::string error;
    printer = InstallVariantPrinter("quality-window-driver", source, &error);
    ASSERT_NE(printer, nullptr) << error;
  }
  void TearDown() override {
    // TearDown runs even when SetUp has stopped at an assertion, and there may be no handle to
    // close then.
    if (printer) ClosePrinter(printer);
  }
  HANDLE printer = nullptr;
};

// A wrapper that lets the test talk to the interface it is bound to.
class SeeingWrapper : public CVwTvq {
 public:
  // Null until the wrapper makes its link. The wrapper owns the link, so this pointer must not be
  // deleted and is good only while the wrapper holds that link.
  CTvqPresetLink* link = nullptr;

 protected:
  std::unique_ptr<CTvqPresetLink> CreateLink() override {
    std::unique_ptr<CTvqPresetLink> made = MakeTvqLink();
    link = made.get();
    return made;
  }
};

TEST_F(VwTvqQualityWindow, TheWrapperOffersTheQualitiesInTheInterfacesWindow) {
  SeeingWrapper wrapper;
  ASSERT_TRUE(wrapper.OpenByName(kShipped, nullptr));
  ASSERT_NE(wrapper.link, nullptr);
  ASSERT_TRUE(wrapper.LoadAllLists());
  // Must come after LoadAllLists, which fills the qualities for the media current at that time.
  ASSERT_TRUE(wrapper.SetMediaType(2));  // photo paper, and its qualities again

  // The interface: item 10's list (positions) and the window of standard
  // qualities, each with its text.
  auto range = std::make_unique<TVQ_RANGEINF>();
  ASSERT_EQ(wrapper.link->TVQ_GetRange(range.get()), 0);
  const TvqListPlace& place = *TvqListPlaceOf(10);
  const LONG count = TvqListHeader(range.get(), place)->count;
  const TvqValueSlotA* slots = TvqListSlots(range.get(), place);
  const TvqUserLengthRange* window = TvqUserLength(range.get());
  ASSERT_EQ(count, 3);
  // The two fields serve as the first and last usable position, both included. Here the window is
  // 1..2, so position 3 falls outside although its slot is enabled.
  ASSERT_EQ(window->qualityMatchFlag, 1);
  ASSERT_EQ(window->qualityMatchCount, 2) << "two of the three are standard";
  EXPECT_EQ(slots[2].enabled, 1) << "the photo quality is offered, outside the window";
  std::vector<std::string> inWindow;
  for (LONG i = 0; i < count; ++i) {
    if (!slots[i].enabled || slots[i].value < window->qualityMatchFlag || slots[i].value > window->qualityMatchCount)
      continue;
    char text[256] = {};
    // The slot's value from item 10 is a position, and the text for that position is asked for
    // under item 4.
    ASSERT_EQ(wrapper.link->TVQ_GetString(text, 4, slots[i].value), 0);
    inWindow.push_back(text);
  }
  // Guards the last comparison: two empty lists would be equal and prove nothing.
  ASSERT_EQ(inWindow.size(), 2u);

  CWnd parent;
  CComboBox combo;
  ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, &parent, 1));
  wrapper.FillQualityCombo(&combo);
  // The expected names come from the interface rather than from fixed texts, so the wrapper has to
  // apply the same window and keep the same order.
  EXPECT_EQ(Names(combo), inWindow);
}

}  // namespace
