/*
 * Turns a module id into a file path in three steps, each built on the one before: the table gives
 * the id's key name, the driver data file gives that key's value, and the value is joined to the
 * data file's folder. A miss at any step ends the lookup with 0. Nothing is cached, so each call
 * reads the data file again.
 */
#include "driver/jobctl/job/helpers/JcModuleKeys.h"

#include <array>
#include <utility>

#include "platform/base/strings/WideString.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// Ids have gaps, and an id in a gap has no key. The search takes the first match, so a second row
// with the same id would never be reached.
constexpr std::pair<WORD, const char16_t*> kKeys[] = {
    {1, u"SplResourceModule64"}, {2, u"UserIFModule"}, {6, u"CompressModule"}, {7, u"OutputModule"},
    {10, u"OutputModule95"}, {11, u"QjlGenModule"}, {12, u"PtnGenModule"}, {13, u"NameDBModuleP"},
    {14, u"NameDBModuleI"}, {16, u"DrvPageModule"}, {17, u"PrnPageModule"}, {19, u"CMTableData"},
    {20, u"ColorTransModule"}, {21, u"PrnMonoModule"}, {22, u"DrvMonoModule"}, {24, u"Form3Module"},
    {25, u"HelpFile"}, {26, u"HelpFileS"}, {27, u"IMMDModule64"}, {28, u"JobConModule"}, {29, u"CfgFileI"},
    {30, u"DatFileI"}, {31, u"UcfFileI"}, {32, u"WatFileI"}, {33, u"ReplayModuleI"}, {34, u"OutputModuleI"},
    {35, u"UIModuleI64"}, {36, u"UIRESModuleI64"}, {37, u"UIRES2ModuleI64"}, {38, u"UtilModuleI"},
    {39, u"DispMsgModule"}, {40, u"PrnInfoModuleI"}, {41, u"PrnInfo2ModuleI"}, {42, u"PrnModelIDI"},
    {43, u"UMDModule"}, {44, u"LangIDI"}, {45, u"KeltModuleI"}, {46, u"Kelt2ModuleI"}, {47, u"ModelNameI"},
    {48, u"ICMCheckSumI"}, {49, u"ProgressMeterI"}, {50, u"ExeNameI"}, {51, u"ManualSetData"},
    {52, u"StampMarkData"}, {53, u"MNLFile"}, {54, u"KeltFile"}, {55, u"TagData"}, {56, u"RAWHandlerModule"},
    {57, u"PrePrnI"}, {58, u"PreviewUII"}, {59, u"PrePrnJobConI"}, {60, u"PrePrnUMRI"}, {61, u"PrePrnIMMDI"},
    {62, u"PrePrnOutputI"}, {65, u"MWModule"}, {66, u"HalftoneEngineModule"}, {67, u"OutPutResource"},
    {68, u"WaterMarkDialog"}, {69, u"InkDispControl"}, {70, u"OutPutResouceNum"}, {71, u"PreviewUI2I"},
    {72, u"InfFileNameI"}, {73, u"Kelt3ModuleI64"}, {74, u"ODWSRUN"}, {75, u"ODWSENV"}, {76, u"ODWSTMS"},
    {77, u"ODWSRCV"}, {79, u"UMDModule95"}, {80, u"FreePaperData"}, {81, u"FRPFile"},
    {82, u"UserIFModuleHighEnd"}, {83, u"UMDModuleNT4"}, {85, u"StampResourceModule64"}, {86, u"StampMarkDll"},
    {87, u"IMMDMonoModule"}, {88, u"NameDBModuleMonoP"}, {89, u"OutputModuleI_QXPP3"}, {93, u"EventLogI"},
    {94, u"StampSpec"}, {95, u"Kelt3Module"}, {96, u"LocalizeFileI"}, {97, u"SAInstI"}, {98, u"SADatI"},
    {100, u"QBPLPTI"}, {101, u"QBPrflI"}, {102, u"QBAPII"}, {103, u"QBPShareI"}, {104, u"QBPSAgentI"},
    {105, u"QBAPIX"}, {106, u"D4PacketI"}, {107, u"DevIDNCT"}, {108, u"StatusNCT"}, {109, u"QBRcvCTO"},
    {110, u"KVFRES"}, {111, u"KVFVSG0164"}, {112, u"OdAUDF0164"},
};
// Adding or dropping a row must change this count too, which catches a row lost by accident.
static_assert(std::size(kKeys) == 96);

constexpr DWORD kPathChars = 260;

}  // namespace

LPCWSTR JcModuleKeyName(WORD id) {
  for (const auto& [key, name] : kKeys) {
    if (key == id) return name;
  }
  return nullptr;
}

int JcReadModuleKey(WORD id, LPCWSTR dataFilePath, LPWSTR out, DWORD outSize) {
  const LPCWSTR key = JcModuleKeyName(id);
  if (!key || !out || outSize == 0 || !dataFilePath) return 0;
  WCHAR value[kPathChars] = {};
  // "Error" is the default returned for an absent key, which is how the next line tells a missing
  // key from an empty value: the latter succeeds with an empty string. The comparison is exact, so
  // "error" is an ordinary value.
  GetPrivateProfileStringW(u"User Mode Printer Driver Information", key, u"Error", value, kPathChars, dataFilePath);
  if (WStringView(value) == u"Error") return 0;
  const WStringView text(value);
  // A longer value is cut without notice: with outSize 8, a value of 12 characters yields 7 and
  // the terminator, and still returns 1.
  const std::size_t copied = std::min<std::size_t>(text.size(), outSize - 1);
  text.copy(out, copied);
  out[copied] = u'\0';
  return 1;
}

// No size is passed for the output, so the caller must provide 260 characters.
int JcGetModulePath(void*, WORD id, LPWSTR out, LPCWSTR dataFilePath) {
  if (!out) return 0;
  WCHAR value[kPathChars] = {};
  if (!JcReadModuleKey(id, dataFilePath, value, kPathChars)) return 0;
  const WString joined = CompanionFilePath(dataFilePath, value);
  if (joined.empty()) return 0;
  // A path of 259 characters still fits with its terminator, one of 260 does not. As that case
  // also returns 1, callers have to check for an empty path as well as the result.
  if (joined.size() >= kPathChars) {
    out[0] = u'\0';
    return 1;
  }
  joined.copy(out, joined.size());
  out[joined.size()] = u'\0';
  return 1;
}
