// The printing-information record: orientation, paper geometry, flags of
// the current items, the model name and the printer id.

#include <cstdio>
#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "platform/base/strings/CodePage.h"

// Builds the printing-information record from the item model's current values, its paper geometry,
// the model name and the printer id. The ANSI version does the gathering; the wide version calls
// it, copies the numeric parts across and supplies wide texts. This helper derives two flags from
// one item: a current value of 1 is replaced by the item's default, so current 1 with default 3
// gives flag3 = 1 and flag7 = 0.
LONG CTvqInstance::GetItem12Flags(LONG* flag3, LONG* flag7) {
  *flag3 = *flag7 = 0;
  LONG value = -1, extra = 0;
  LONG code = GetModelValue(TVQ_ITEM_COLOR_MANAGEMENT_EX, &value, &extra);
  if (code != tvq::kOk) return code;
  if (value == 1) {
    code = GetModelDefault(TVQ_ITEM_COLOR_MANAGEMENT_EX, &value);
    if (code != tvq::kOk) return code;
  }
  *flag3 = value == 3 ? 1 : 0;
  *flag7 = value == 7 ? 1 : 0;
  return tvq::kOk;
}

LONG CTvqInstance::GetPrintingInfoA(TVQ_PRINTINGINF* out) {
  if (!m_model) return tvq::kNotBound;
  return Translate([&]() -> LONG {
    std::memset(out, 0, sizeof *out);
    // Turns a failing step into an exception, which Translate converts back to the same code, so
    // the first failure ends the fill and leaves the later fields zero.
    auto check = [](LONG code) {
      if (code != tvq::kOk) throw CTvqException(code);
    };
    LONG extra = 0, source = -1;
    check(GetModelValue(TVQ_ITEM_ORIENTATION, &out->head.orientation, &extra));
    check(GetItem12Flags(&out->head.item12Is3, &out->tail.item12Is7));
    check(GetModelValue(TVQ_ITEM_SOURCE, &source, &extra));
    out->head.sourceBit1 = SourceAttrBit1(source) ? 1 : 0;
    check(GetModelValue(TVQ_ITEM_MEDIA, &out->tail.media, &extra));
    out->tail.item50 = 0;
    // Queried only when the feature bit is set; otherwise the field stays 0.
    if (m_printerType.featureFlags & kTvqFeatureItem50) check(GetItem50Value(&out->tail.item50));
    TvqPaperGeometry geometry;
    check(MapModelCode(m_model->GetPaperGeometry(&geometry)));
    std::memcpy(out->head.physical, geometry.physical, sizeof geometry.physical);
    std::memcpy(out->head.printable, geometry.printable, sizeof geometry.printable);
    std::memcpy(out->head.logical, geometry.logical, sizeof geometry.logical);
    std::memcpy(out->head.paperPixels, geometry.paperPixels, sizeof geometry.paperPixels);
    std::memcpy(out->head.device, geometry.device, sizeof geometry.device);
    std::memcpy(out->tail.specialArea, geometry.specialArea, sizeof geometry.specialArea);
    // The indexes cross over: origin[1] supplies X and origin[0] supplies Y. The cast keeps the
    // low 16 bits, so 70000 would be stored as 4464.
    out->head.originX = static_cast<WORD>(geometry.origin[1]);
    out->head.originY = static_cast<WORD>(geometry.origin[0]);
    out->head.cut1 = static_cast<WORD>(geometry.cut1);
    out->head.cut2 = static_cast<WORD>(geometry.cut2);
    std::string name;
    check(MapModelCode(m_model->GetModelNameA(&name)));
    SafeStrCopyA(out->modelName, sizeof out->modelName, name.c_str());
    char id[16] = {};
    // Always eight hex digits: an id of 0x1A2B becomes "0x00001a2b", ten characters plus the
    // terminator.
    std::snprintf(id, sizeof id, "0x%08x", static_cast<unsigned>(m_printerId));
    SafeStrCopyA(out->printerId, sizeof out->printerId, id);
    return tvq::kOk;
  });
}

LONG CTvqInstance::GetPrintingInfoW(TVQ_PRINTINGINFW* out) {
  std::memset(out, 0, sizeof *out);
  TVQ_PRINTINGINF ansi{};
  const LONG code = GetPrintingInfoA(&ansi);
  // Also covers an unbound instance, so m_model is not null below.
  if (code != tvq::kOk) return code;
  try {
    out->head = ansi.head;
    WString name;
    // A failed wide query is not an error: the ANSI name already fetched is converted instead. The
    // limits 512 and 256 count characters, not bytes.
    if (m_model->GetModelNameW(&name) == tvqitem::kOk)
      SafeStrCopyW(out->modelName, 512, name.c_str());
    else
      SafeStrCopyW(out->modelName, 512, AnsiToWide(ansi.modelName).c_str());
    SafeStrCopyW(out->printerId, 256, AnsiToWide(ansi.printerId).c_str());
    out->tail = ansi.tail;
    return tvq::kOk;
  } catch (...) {
    return tvq::kUnexpected;
  }
}
