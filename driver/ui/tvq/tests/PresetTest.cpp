/*
 * Checks how an instance bound to a test printer reads preset files, selects presets by a filter,
 * ranks them and applies them. A test starts by installing the printer's files and binding a new
 * instance; a selection then reports a count, and the presets are fetched by the indices it
 * assigned. The preset files are the shipped one, fixtures, or text generated in the test.
 * Fetching by index needs an earlier selection, while fetching by id does not. Starting again
 * replaces printer and instance, so a loop over files carries no selection from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/instance/TvqPresetSelection.h"
#include "driver/ui/tvq/tests/FailingAllocation.h"
#include "driver/ui/tvq/tests/TvqTestPrinter.h"

namespace {

using namespace tvq;

// One preset section of a generated preset file: a plain-paper preset
// unless told otherwise.
struct Preset {
  Preset(std::string key, LONG id, LONG colour = 1, std::string media = "1", std::string priority = "10",
         std::string more = "")
      : key(std::move(key)),
        id(id),
        colour(colour),
        media(std::move(media)),
        priority(std::move(priority)),
        more(std::move(more)) {}
  // The key in the preset list, which must agree with the id: "05" is accepted for id 5, while "2"
  // for id 1 makes the file unreadable.
  std::string key;
  LONG id;
  LONG colour;
  // Written unquoted as a comma-separated list; an empty string leaves the key present with no
  // value.
  std::string media;
  std::string priority;
  // Goes last in the preset's own section, so it must end in a newline or the next section's
  // header would join its last line.
  std::string more;  // further key lines
  std::string type = "1";
};

// Writes the list first and then one section per preset. Section names come from the id and not
// the key, so a preset with key "2" and id 1 gives "2 = Preset1" and still finds its section; that
// lets a test reach the comparison of key and id.
std::string PresetFile(const std::vector<Preset>& presets) {
  std::ostringstream out;
  out << "[TvqPresetList]\n";
  for (const Preset& p : presets) out << p.key << " = Preset" << p.id << "\n";
  for (const Preset& p : presets) {
    out << "[Preset" << p.id << "]\nPresetID = " << p.id << "\nPresetName = \"Preset " << p.id
        << "\"\nPresetType = " << p.type << "\nColorSetting = " << p.colour
        << "\nPaperID = 9\nRollPaperHeight = 0\nColorManagementMode = 1\nSource = 1\nMediaID = " << p.media
        << "\nSourceOption = 1, 2\nAutoCutMode = 0\nPriority = " << p.priority << "\n"
        << p.more;
  }
  return out.str();
}

// A filter that restricts nothing: -1 in these five fields matches every value. The other fields
// must stay zero, since a nonzero reserved entry is refused and UserPresetsOnly narrows the
// result.
TVQ_PRESETINF AnyPreset() {
  TVQ_PRESETINF filter{};
  filter.Source = filter.SourceOption = filter.PaperID = filter.PresetType = filter.ColorSetting = -1;
  return filter;
}

class PresetTest : public ::testing::Test {
 protected:
  void Start(const std::string& model = "discjet-d1", const std::string& presets = "shipped") {
    printer = std::make_unique<TvqTestPrinter>(model, presets);
    instance = std::make_unique<CTvqInstance>(20000);
    TVQ_PRINTERTYPEW type{};
    // This form of binding is the one that gives the instance its preset state; one bound with
    // ApiPrinterSpecifiesW answers preset calls with kNotBound.
    ASSERT_EQ(instance->ApiPresetPrinterSpecifiesW(&type, TvqTestPrinter::kName), kOk);
  }
  // The printer's base preset file with the given content.
  void StartWith(const std::string& content) {
    // With "missing" the printer's data file names presets.def but none is installed. The content
    // is written after the instance is bound, so these tests rely on the file being read by the
    // selection and not at binding.
    Start("discjet-d1", "missing");
    std::ofstream(printer->Folder() / "presets.def") << content;
  }
  // Writes a preset file outside the printer's folder, for use as the application's file in
  // Select. The temporary stream closes at the end of its statement, so the content is on disk
  // before the path is returned.
  std::filesystem::path CallerFile(const std::string& content) {
    const auto path = TvqScratchFolder("presets") / "caller.def";
    std::ofstream(path) << content;
    return path;
  }
  // Runs a selection, with the application's preset file if a path is given; an empty path leaves
  // file.path zeroed, which names none. The copy adds no terminator and relies on the zeroed array
  // for it, so the path must be shorter than file.path.
  LONG Select(const TVQ_PRESETINF& filter, LONG* count, const std::filesystem::path& path = {}) {
    ODUTIL_FILESPECW file{};
    const WString wide = Utf8ToUtf16(path.string());
    std::copy(wide.begin(), wide.end(), file.path);
    return instance->ApiSelectPresetW(count, &file, &filter);
  }
  // The ids of the selected presets by index.
  std::vector<LONG> IdsByIndex(LONG count) {
    std::vector<LONG> ids;
    for (LONG i = 0; i < count; ++i) {
      TVQ_PRESETDATA data{};
      // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function that
      // returns a value.
      EXPECT_EQ(instance->ApiGetPresetOfIndexA(&data, i), kOk) << i;
      ids.push_back(data.presetId);
    }
    return ids;
  }
  // Declared before the instance, so that at the end of a test the instance is destroyed first,
  // while its printer still exists.
  std::unique_ptr<TvqTestPrinter> printer;
  std::unique_ptr<CTvqInstance> instance;
};

TEST_F(PresetTest, ShippedPresetsOnBothModels) {
  for (const char* model : {"discjet-d1", "discjet-d2"}) {
    Start(model);
    LONG count = 0;
    ASSERT_EQ(Select(AnyPreset(), &count), kOk) << model;
    EXPECT_EQ(count, 5) << model;
    EXPECT_EQ(IdsByIndex(count), (std::vector<LONG>{1, 2, 3, 4, 5})) << model;
    TVQ_PRESETDATAW data{};
    ASSERT_EQ(instance->ApiGetPresetOfIndexW(&data, 0), kOk);
    EXPECT_EQ(WString(data.name), u"Disc label - best quality");  // resource string 40000
    // The notice of the disc presets is the tray's.
    EXPECT_EQ(WString(data.notice),
              u"Put the disc in the CD/DVD tray and insert the tray when the printer asks for it.");
    TVQ_PRESETDATA ansi{};
    ASSERT_EQ(instance->ApiGetPresetOfIndexA(&ansi, 2), kOk);
    EXPECT_STREQ(ansi.name, "Photo paper, fine");
    // Five presets have the indices 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(instance->ApiGetPresetOfIndexA(&ansi, 5), kNoSuchPreset);
  }
}

TEST_F(PresetTest, SelectionPutsTheSettingsBack) {
  Start();
  // Copies by value, because the blocks are read again through the instance after the selection
  // and must match byte for byte.
  const auto data = std::make_unique<TVQ_DATAINFW>(*instance->DataBlock());
  const auto range = std::make_unique<TVQ_RANGEINFW>(*instance->RangeBlock());
  std::vector<BYTE> devMode, after;
  ASSERT_EQ(instance->CopyCurrentDevMode(&devMode), kOk);
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  EXPECT_EQ(std::memcmp(data.get(), instance->DataBlock(), sizeof *data), 0);
  EXPECT_EQ(std::memcmp(range.get(), instance->RangeBlock(), sizeof *range), 0);
  ASSERT_EQ(instance->CopyCurrentDevMode(&after), kOk);
  EXPECT_EQ(after, devMode);
}

// A selection tries each preset on the printer's settings and puts them
// back at its end. When putting them back fails (here: an allocation that
// fails late in the selection), the selection says so and the instance is
// bound again to the printer's own settings: it never answers OK with a
// trial's settings left behind.
TEST_F(PresetTest, ASelectionThatCannotPutTheSettingsBackSaysSo) {
  Start();
  std::vector<BYTE> devMode, after;
  ASSERT_EQ(instance->CopyCurrentDevMode(&devMode), kOk);
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  // A selection's last allocations are those of putting the settings
  // back; the one before a selection counts them.
  for (long fromEnd : {3, 6}) {
    // The result is dropped: the call starts a new count, so that the next one covers a single
    // selection.
    failing_allocation::TakeAllocationCount();
    ASSERT_EQ(Select(AnyPreset(), &count), kOk);
    // If a selection makes 100 allocations, k is 97 for 3 and 94 for 6. This needs the next
    // selection to allocate exactly as the counted one did, which is why both use the same filter
    // on the same instance.
    const long k = failing_allocation::TakeAllocationCount() - fromEnd;
    failing_allocation::FailAllocation(k);
    // A value no selection gives, so that the 0 expected below shows the failed call wrote the
    // count itself.
    count = -1;
    const LONG result = Select(AnyPreset(), &count);
    // Disarmed before the checks, since the calls that follow can allocate too.
    ASSERT_TRUE(failing_allocation::Disarm()) << fromEnd;
    EXPECT_EQ(result, kNoMemory) << fromEnd;
    EXPECT_EQ(count, 0) << fromEnd;
    ASSERT_TRUE(instance->IsBound()) << fromEnd;
    ASSERT_EQ(instance->CopyCurrentDevMode(&after), kOk) << fromEnd;
    EXPECT_EQ(after, devMode) << fromEnd;
  }
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  EXPECT_EQ(count, 5);
}

TEST_F(PresetTest, ListOrderIsTheKeysByteOrderAndIndicesFollowIds) {
  Start("discjet-d1", "presets-order.def");
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  ASSERT_EQ(count, 3);
  // The entries stand in list order, where "10" sorts before "2", while an entry's index is the
  // rank of its id. Ids 1, 10, 2 therefore carry the indices 0, 2, 1, and asking for index 0, 1, 2
  // gives 1, 2, 10.
  std::vector<LONG> tried, indices;
  for (const TvqPresetEntry& entry : instance->PresetSelection()->Entries()) {
    tried.push_back(entry.presetId);
    indices.push_back(entry.index);
  }
  EXPECT_EQ(tried, (std::vector<LONG>{1, 10, 2}));
  EXPECT_EQ(indices, (std::vector<LONG>{0, 2, 1}));
  EXPECT_EQ(IdsByIndex(count), (std::vector<LONG>{1, 2, 10}));
}

TEST_F(PresetTest, Filters) {
  Start();
  const struct {
    const char* name;
    // A pointer to member, so that each row changes one field of an otherwise open filter.
    LONG TVQ_PRESETINF::*field;
    LONG value;
    LONG code;
    LONG count;
  } cases[] = {
      {"cut-sheet sources", &TVQ_PRESETINF::Source, 1, kOk, 5},
      {"roll sources", &TVQ_PRESETINF::Source, 2, kOk, 0},
      {"tray options", &TVQ_PRESETINF::SourceOption, 2, kOk, 2},
      {"plain source options", &TVQ_PRESETINF::SourceOption, 1, kOk, 3},
      {"Letter", &TVQ_PRESETINF::PaperID, 1, kOk, 0},
      {"monochrome", &TVQ_PRESETINF::ColorSetting, 2, kOk, 1},
      {"disc presets", &TVQ_PRESETINF::PresetType, 2, kOk, 2},
      {"source 3", &TVQ_PRESETINF::Source, 3, kInvalidArgument, 0},
      {"colour setting 4", &TVQ_PRESETINF::ColorSetting, 4, kInvalidArgument, 0},
      {"user presets without a file", &TVQ_PRESETINF::UserPresetsOnly, 1, kInvalidArgument, 0},
  };
  for (const auto& c : cases) {
    TVQ_PRESETINF filter = AnyPreset();
    filter.*c.field = c.value;
    LONG count = -1;
    EXPECT_EQ(Select(filter, &count), c.code) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
  // A refused filter leaves the previous selection in place.
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  TVQ_PRESETINF reserved = AnyPreset();
  reserved.Reserved[127] = 1;
  EXPECT_EQ(Select(reserved, &count), kInvalidArgument);
  // The literal 5 is needed because a refused selection sets count to 0, as the rows above show;
  // IdsByIndex(count) would ask for nothing.
  EXPECT_EQ(IdsByIndex(5), (std::vector<LONG>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Select(AnyPreset(), &count, printer->Folder() / "no-such-file.def"), kInvalidArgument);
}

TEST_F(PresetTest, ApplicationPresets) {
  Start();
  const std::filesystem::path file = TvqFixture("presets-user.def");
  TVQ_PRESETINF filter = AnyPreset();
  // The filter goes by id and not by the file a preset comes from: preset 20 is in the
  // application's file too, yet only 10001 is selected here.
  filter.UserPresetsOnly = 1;
  LONG count = 0;
  ASSERT_EQ(Select(filter, &count, file), kOk);
  EXPECT_EQ(IdsByIndex(count), (std::vector<LONG>{10001}));
  ASSERT_EQ(Select(AnyPreset(), &count, file), kOk);
  EXPECT_EQ(IdsByIndex(count), (std::vector<LONG>{1, 2, 3, 4, 5, 20, 10001}));
  // Ids of 10000 and above take no resource name; a missing string keeps the name.
  TVQ_PRESETDATA data{};
  ASSERT_EQ(instance->ApiGetPresetOfIdA(&data, 10001), kOk);
  EXPECT_STREQ(data.name, "My disc");
  ASSERT_EQ(instance->ApiGetPresetOfIdA(&data, 20), kOk);
  EXPECT_STREQ(data.name, "My plain");
  // A key the driver's file has too makes the files unreadable together.
  EXPECT_EQ(Select(AnyPreset(), &count, CallerFile("[TvqPresetList]\n1 = Mine\n")), kPresetFiles);
}

TEST_F(PresetTest, BestPresetByRankingColourAndId) {
  // Plain paper ranks by its quality position: 2 for the last and 1 for the
  // first of the standard window.
  const Preset monoLast{"1", 1, 2, "1", "20"}, colourFirst{"2", 2, 1, "1", "10"};
  // The presets are tried in key order and a later one must beat the best so far. In the third
  // case "05" is tried before "3"; ranking and colour are equal, so id 3 replaces id 5.
  const struct {
    const char* name;
    std::vector<Preset> presets;
    // Empty when no preset can be ranked; the selection still answers kOk.
    std::vector<LONG> best;
  } cases[] = {
      {"a lower ranking value and colour 1 do not replace colour 2", {monoLast, colourFirst}, {1}},
      {"a higher ranking value is passed over", {Preset{"1", 1, 1, "1", "10"}, Preset{"2", 2, 2, "1", "20"}}, {1}},
      {"at equal colour the smaller id", {Preset{"05", 5, 3, "1", "10"}, Preset{"3", 3, 3, "1", "10"}}, {3}},
      {"unranked media take no part", {Preset{"1", 1, 1, "2"}, Preset{"2", 2, 1, "2"}}, {}},
  };
  for (const auto& c : cases) {
    StartWith(PresetFile(c.presets));
    TVQ_PRESETINF filter = AnyPreset();
    // This type asks for the single best preset instead of all that match.
    filter.PresetType = 10000;
    LONG count = -1;
    ASSERT_EQ(Select(filter, &count), kOk) << c.name;
    EXPECT_EQ(IdsByIndex(count), c.best) << c.name;
  }
}

TEST_F(PresetTest, PresetSectionsAreChecked) {
  const Preset valid{"1", 1};
  const std::string thirtyMedia =
      "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "
      "24, 25, 26, 27, 28, 29, 30";
  // A malformed value or a missing key refuses the whole selection with kPresetFiles, whereas a
  // preset that merely fails its trial is left out and the answer stays kOk. The code number may
  // be hexadecimal (0x1F is 31) or octal (017 is 15) and must fit 32 bits: 4294967296 is one more
  // than the largest.
  const struct {
    const char* name;
    std::string file;
    LONG code;
    // -1 means the count is not checked.
    LONG count;
  } cases[] = {
      {"a valid preset", PresetFile({valid}), kOk, 1},
      {"code number in hexadecimal", PresetFile({Preset{"1", 1, 1, "1", "10", "CodeNo = 0x1F\n"}}), kOk, 1},
      {"code number in octal", PresetFile({Preset{"1", 1, 1, "1", "10", "CodeNo = 017\n"}}), kOk, 1},
      {"code number with a bad digit", PresetFile({Preset{"1", 1, 1, "1", "10", "CodeNo = 0x1G\n"}}), kPresetFiles, -1},
      {"code number past 32 bits", PresetFile({Preset{"1", 1, 1, "1", "10", "CodeNo = 4294967296\n"}}), kPresetFiles,
       -1},
      {"thirty media", PresetFile({Preset{"1", 1, 1, thirtyMedia}}), kOk, 1},
      {"thirty-one media", PresetFile({Preset{"1", 1, 1, thirtyMedia + ", 31"}}), kPresetFiles, -1},
      {"a preset id that is not its key", PresetFile({Preset{"2", 1}}), kPresetFiles, -1},
      {"a missing key", "[TvqPresetList]\n1 = P\n[P]\nPresetID = 1\nPresetName = x\n", kPresetFiles, -1},
      {"no preset list", "[Other]\nk = 1\n", kOk, 0},
      {"a syntax error", "[TvqPresetList\n", kPresetFiles, -1},
      {"an empty media list fails the trial only", PresetFile({Preset{"1", 1, 1, ""}}), kOk, 0},
  };
  for (const auto& c : cases) {
    StartWith(c.file);
    LONG count = -1;
    EXPECT_EQ(Select(AnyPreset(), &count), c.code) << c.name;
    if (c.count >= 0) {
      EXPECT_EQ(count, c.count) << c.name;
    }
  }
  StartWith(PresetFile({valid}));
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  // Refers into the current instance's selection, so it must be read before the next StartWith
  // replaces that instance.
  const TvqPresetEntry& entry = instance->PresetSelection()->Entries().front();
  // The generated file has no key for either value, so these are the defaults.
  EXPECT_EQ(entry.bidirectional, 3);
  EXPECT_EQ(entry.codeNo, 0u);
  StartWith("[Other]\nk = 1\n");
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  TVQ_PRESETDATA data{};
  // A selection that found nothing still counts as one: the answer is kNoSuchPreset, not the
  // kNotBound given before any selection.
  EXPECT_EQ(instance->ApiGetPresetOfIndexA(&data, 0), kNoSuchPreset);
}

TEST_F(PresetTest, PresetsByIdLoadTheDriversFileAlone) {
  Start();
  TVQ_PRESETDATA data{};
  EXPECT_EQ(instance->ApiGetPresetOfIndexA(&data, 0), kNotBound);
  ASSERT_EQ(instance->ApiGetPresetOfIdA(&data, 4), kOk);
  EXPECT_STREQ(data.name, "Plain paper - draft");
  // The lookup by id loaded the file but made no selection, so indices are still unavailable.
  EXPECT_EQ(instance->ApiGetPresetOfIndexA(&data, 0), kNotBound);
  EXPECT_EQ(instance->ApiGetPresetOfIdA(&data, 6), kNoSuchPreset);
  // An instance bound with the settings form has no preset state.
  CTvqInstance settings(20000);
  TVQ_PRINTERTYPEW type{};
  ASSERT_EQ(settings.ApiPrinterSpecifiesW(&type, TvqTestPrinter::kName), kOk);
  EXPECT_EQ(settings.ApiGetPresetOfIdA(&data, 4), kNotBound);
}

TEST_F(PresetTest, SettingAPresetAppliesIt) {
  Start();
  LONG count = 0;
  ASSERT_EQ(Select(AnyPreset(), &count), kOk);
  // Fetches the data anew on each call, so it shows the settings as the latest preset left them.
  auto entry = [&](LONG item) {
    TVQ_DATAINF data{};
    char message[kTvqMessageChars] = {};
    EXPECT_EQ(instance->ApiGetDataA(message, &data), kOk);
    return data.entries[TvqEntryOfItem(item)].value;
  };
  ASSERT_EQ(instance->ApiSetPresetOfIndex(0, 1), kOk);
  EXPECT_EQ(entry(TVQ_ITEM_SOURCE), 4);
  EXPECT_EQ(entry(TVQ_ITEM_MEDIA), 283);
  EXPECT_EQ(entry(TVQ_ITEM_QUALITY), 1);
  // Applied straight over the first preset, so the checks below also show its values being
  // replaced: source 4 becomes 7, media 283 becomes 1 and quality 1 becomes 3.
  ASSERT_EQ(instance->ApiSetPresetOfId(4, 2), kOk);
  EXPECT_EQ(entry(TVQ_ITEM_SOURCE), 7);
  EXPECT_EQ(entry(TVQ_ITEM_MEDIA), 1);
  EXPECT_EQ(entry(TVQ_ITEM_ORIENTATION), 2);
  EXPECT_EQ(entry(TVQ_ITEM_BIDIRECTIONAL), 2);
  EXPECT_EQ(entry(TVQ_ITEM_QUALITY), 3);  // the last of the standard window
  EXPECT_EQ(instance->ApiSetPresetOfIndex(9, 1), kNoSuchPreset);
}

}  // namespace
