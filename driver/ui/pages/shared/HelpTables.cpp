/*
 * Builds the tables that map control ids to help topics for the two settings children. Fixed rows
 * go in first, then those whose topic depends on region or model, and a zero pair closes the
 * table. Controls listed with topic -1 are present but have no topic. The advanced builder can
 * return early with a one-pair table when a check box has a model-specific topic.
 */
#include "driver/ui/pages/shared/HelpTables.h"

#include <initializer_list>

#include "driver/ui/sheetsupport/settings/SettingsQueries.h"

namespace {

constexpr LONG kNoTopic = -1;

void Add(std::vector<HelpIdEntry>& table, std::initializer_list<int> controls, LONG context) {
  for (int id : controls) table.push_back({id, context});
}

// Both ends are included: 2470 to 2476 yields seven pairs.
void AddRange(std::vector<HelpIdEntry>& table, int first, int last, LONG context) {
  for (int id = first; id <= last; ++id) table.push_back({id, context});
}

bool RegionAOrL(LONG region) { return region == 1 || region == 5; }

}  // namespace

std::vector<HelpIdEntry> MainChildHelpTable(LONG regionCode) {
  std::vector<HelpIdEntry> table;
  Add(table, {2300}, 256);
  Add(table, {2324, 2325, 2326, 2327}, 272);
  Add(table, {2323}, 373);
  Add(table, {2321, 2329}, 277);
  Add(table, {2322, 2328}, 288);
  Add(table, {2331}, 293);
  Add(table, {2336, 2337}, 295);
  Add(table, {2333}, 304);
  Add(table, {2334}, 309);
  Add(table, {2332}, 320);
  Add(table, {2335}, 325);
  AddRange(table, 2470, 2476, 336);
  AddRange(table, 2479, 2486, 336);
  Add(table, {2490}, 336);
  Add(table, {2338, 2339, 2340, 2341}, 341);
  Add(table, {2345}, 352);
  Add(table, {2342}, 357);
  Add(table, {2343}, 368);
  Add(table, {2344}, 421);
  Add(table, {2320, 2330, 2491}, kNoTopic);
  // Regions 1 and 5 get topic 453 for the whole mode row, other regions 448.
  const LONG modeRow = RegionAOrL(regionCode) ? 453 : 448;
  Add(table, {2301}, modeRow);
  AddRange(table, 2302, 2307, modeRow);
  AddRange(table, 2310, 2315, modeRow);
  table.push_back({0, 0});
  return table;
}

std::vector<HelpIdEntry> AdvancedChildHelpTable(CDriverSettings* settings, LONG regionCode, int controlId) {
  // Answered before the full table is built, because that table would give 2612 topic 565 instead
  // of 566.
  if (controlId == 2612 && TestModelFeature(settings, 0x100000)) return {{2612, 566}, {0, 0}};
  // Region and feature must both hold here; region 1 without the feature falls through to the full
  // table and topic 725.
  if (controlId == 2628 && RegionAOrL(regionCode) && TestModelFeature(settings, 0x4000000))
    return {{2628, 726}, {0, 0}};
  std::vector<HelpIdEntry> table;
  Add(table, {2500}, 512);
  Add(table, {2601, 2602, 2625}, 517);
  Add(table, {2603}, 518);
  Add(table, {2604}, 528);
  Add(table, {2605}, 533);
  Add(table, {2606}, 544);
  Add(table, {2607, 2608, 2609}, 549);
  Add(table, {2611}, 560);
  Add(table, {2612}, 565);
  Add(table, {2630, 2631}, 568);
  Add(table, {2624}, 576);
  Add(table, {2614}, 581);
  Add(table, {2615}, 592);
  Add(table, {2626}, 593);
  Add(table, {2627}, 594);
  Add(table, {2616}, 597);
  Add(table, {2617, 2618}, 608);
  Add(table, {2502, 2534, 2535}, 613);
  Add(table, {2503}, 624);
  Add(table, {2504}, 629);
  Add(table, {2622, 2623}, 645);
  Add(table, {2619}, 656);
  Add(table, {2621}, 661);
  Add(table, {2620}, 672);
  Add(table, {2550, 2551}, 677);
  Add(table, {2558, 2560}, 693);
  Add(table, {2573}, 709);
  Add(table, {2628}, 725);
  Add(table, {2600, 2610, 2613, 2501, 2505, 2559, 2629}, kNoTopic);
  // The model feature outranks the region: region 1 gets 642 with it and 641 without it, while
  // region 2 without it gets 640.
  const LONG colour = TestModelFeature(settings, 0x8000000) ? 642 : RegionAOrL(regionCode) ? 641 : 640;
  // 2534 and 2535 already have topic 613 from the row of 2502, so skipping them keeps one pair per
  // id.
  for (int id = 2510; id <= 2543; ++id)
    if (id != 2534 && id != 2535) table.push_back({id, colour});
  table.push_back({0, 0});
  return table;
}
