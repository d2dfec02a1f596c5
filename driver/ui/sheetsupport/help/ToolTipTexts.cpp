// The tip of each control of the driver's dialogs, by dialog kind: pairs of
// control id and string id of the language module.

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"

namespace {

struct TipRow {
  int control;
  UINT text;
};

// Controls may share a text: 2302 and 2310 both give 5000, and 2470 to 2476 all give 5015.
// Controls 2479 to 2486 have no row because HandleToolTipGetDispInfo answers them before it looks
// here.
constexpr TipRow kMainChild[] = {
    {2302, 5000}, {2310, 5000}, {2303, 5001}, {2311, 5001}, {2304, 5002}, {2312, 5002}, {2305, 5003}, {2313, 5003},
    {2306, 5004}, {2314, 5004}, {2307, 5022}, {2315, 5022}, {2321, 5008}, {2322, 5009}, {2323, 5007}, {2324, 5005},
    {2325, 5006}, {2326, 5021}, {2331, 5010}, {2333, 5011}, {2334, 5012}, {2336, 5023}, {2337, 5023}, {2339, 5016},
    {2340, 5017}, {2342, 5019}, {2343, 5020}, {2345, 5018}, {2470, 5015}, {2471, 5015}, {2472, 5015}, {2473, 5015},
    {2474, 5015}, {2475, 5015}, {2476, 5015}};
constexpr TipRow kMaintenanceChild[] = {{3010, 5200}, {3011, 5202}, {3012, 5203}, {3013, 5201}, {3014, 5205},
                                        {3015, 5206}, {3016, 5207}, {3017, 5209}, {3032, 5204}, {3035, 5208}};
constexpr TipRow kTempFolder[] = {{3401, 5400}, {3405, 5402}, {3406, 5401}, {3408, 5403}, {3411, 5406}, {3412, 5405},
                                  {3413, 5407}, {3414, 5408}, {3415, 5409}, {3416, 5410}, {3417, 5411}};
// Rows need not be sorted by control, as 3458 ahead of 3456 shows, because Find scans from the
// start.
constexpr TipRow kUserPaper[] = {{3451, 5450}, {3452, 5451}, {3453, 5456}, {3454, 5457}, {3455, 5453},
                                 {3458, 5453}, {3456, 5452}, {3457, 5452}, {3459, 5454}, {3460, 5455}};
constexpr TipRow kMessagePanel[] = {{3651, 5620}};
constexpr TipRow kAdvancedChild[] = {
    {2502, 5116}, {2503, 5117}, {2504, 5118}, {2516, 5128}, {2517, 5129}, {2518, 5130}, {2519, 5131}, {2520, 5132},
    {2521, 5133}, {2522, 5122}, {2523, 5123}, {2524, 5124}, {2525, 5125}, {2526, 5126}, {2527, 5127}, {2535, 5119},
    {2537, 5120}, {2538, 5121}, {2551, 5134}, {2558, 5137}, {2560, 5150}, {2573, 5138}, {2601, 5100}, {2602, 5101},
    {2603, 5102}, {2604, 5103}, {2605, 5104}, {2606, 5105}, {2608, 5106}, {2609, 5107}, {2611, 5108}, {2612, 5109},
    {2614, 5111}, {2615, 5112}, {2627, 5112}, {2616, 5113}, {2617, 5114}, {2618, 5115}, {2619, 5142}, {2620, 5144},
    {2623, 5143}, {2624, 5110}, {2625, 5145}, {2626, 5146}, {2628, 5148}, {2630, 5149}, {2631, 5149}};
// The last row borrows text 5007, which the main child's table gives to control 2323.
constexpr TipRow kLayoutChild[] = {
    {3252, 5300}, {3253, 5301}, {3254, 5302}, {3255, 5303}, {3257, 5304}, {3258, 5305}, {3259, 5306}, {3260, 5307},
    {3261, 5308}, {3262, 5309}, {3266, 5310}, {3267, 5311}, {3268, 5312}, {3269, 5313}, {3272, 5314}, {3273, 5315},
    {3274, 5316}, {3275, 5317}, {3276, 5318}, {3278, 5319}, {3279, 5320}, {3280, 5321}, {3281, 5322}, {3285, 5323},
    {3286, 5324}, {3287, 5325}, {3289, 5326}, {3290, 5327}, {3291, 5328}, {3292, 5329}, {3297, 5331}, {3299, 5007}};
// The page order dialog reuses its control ids, so the layout mode decides which of these two
// tables applies. Control 3572 has text 5550 here and 5554 in the two-up table.
constexpr TipRow kPageOrderFourUp[] = {{3572, 5550}, {3573, 5551}, {3574, 5552}, {3575, 5553}};
// Control 3575 has no row here, so it gets 0 outside the four-up layout.
constexpr TipRow kPageOrderTwoUp[] = {{3572, 5554}, {3573, 5555}, {3574, 5556}};
constexpr TipRow kPoster[] = {{3602, 5600}, {3604, 5601}, {3605, 5603}, {3606, 5602}};
constexpr TipRow kConfirmation[] = {{4052, 5630}, {4053, 5631}, {4054, 5632}};
// Control 2 is the standard id IDCANCEL, which is why it lies outside the dialog's own number
// range.
constexpr TipRow kSavedSettings[] = {{2, 5504},    {3501, 5500}, {3502, 5501}, {3503, 5502},
                                     {3504, 5503}, {3510, 5508}, {3512, 5509}, {3513, 5510}};
constexpr TipRow kDialog4150[] = {{4152, 5680}, {4154, 5681}, {4155, 5682}, {4156, 5683}, {4157, 5684}};
constexpr TipRow kDialog4100[] = {{4103, 5650}, {4104, 5651}, {4105, 5652}, {4106, 5653},
                                  {4107, 5653}, {4110, 5655}, {4111, 5656}};
constexpr TipRow kInfoPanel[] = {{3682, 5625}};
constexpr TipRow kHeadAdjustment[] = {{3148, 5430}};

// The row count is deduced from the array, so a table can grow without a constant to keep in step.
// The first matching row wins, and 0 can stand for "no tip" because no row uses it as a text id.
template <size_t N>
UINT Find(const TipRow (&rows)[N], int control) {
  for (const TipRow& row : rows)
    if (row.control == control) return row.text;
  return 0;
}

}  // namespace

// The tables are chosen by kind first, because a control id has meaning only within its dialog. A
// new kind needs both a table and a case here; without the case its controls fall to the default
// and get 0, as kinds 9, 10 and 15 do.
UINT GetToolTipTextId(const SheetContext* context, LONG kind, int control) {
  switch (kind) {
    case kToolTipMainChild: return Find(kMainChild, control);
    case kToolTipMaintenanceChild: return Find(kMaintenanceChild, control);
    case kToolTipTempFolder: return Find(kTempFolder, control);
    case kToolTipUserPaper: return Find(kUserPaper, control);
    case kToolTipMessagePanel: return Find(kMessagePanel, control);
    case kToolTipAdvancedChild: return Find(kAdvancedChild, control);
    case kToolTipLayoutChild: return Find(kLayoutChild, control);
    case kToolTipPageOrder: {
      // Layout mode 3 selects the four-up texts. A null context or null settings counts as two-up,
      // so the lookup still works before the settings are there.
      const bool fourUp = context && context->settings && context->settings->GetLayoutMode() == 3;
      return fourUp ? Find(kPageOrderFourUp, control) : Find(kPageOrderTwoUp, control);
    }
    case kToolTipPoster: return Find(kPoster, control);
    case kToolTipConfirmation: return Find(kConfirmation, control);
    case kToolTipSavedSettings: return Find(kSavedSettings, control);
    case kToolTipDialog4150: return Find(kDialog4150, control);
    case kToolTipDialog4100: return Find(kDialog4100, control);
    case kToolTipInfoPanel: return Find(kInfoPanel, control);
    case kToolTipHeadAdjustment: return Find(kHeadAdjustment, control);
    default: return 0;
  }
}
