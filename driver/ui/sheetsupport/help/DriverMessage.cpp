/*
 * Turns a message number into the text and caption of a message box. ComposeDriverMessage finds
 * the table row, loads the text by resource id, settles the caption and, for rows with a prefix,
 * puts the current media names in front; ShowDriverMessage passes the result to MessageBoxW.
 * Prefixes and captions that depend on the settings are left out when the context has none.
 */
#include "driver/ui/sheetsupport/help/DriverMessage.h"

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/ui/window/WinUser.h"

namespace {

using Prefix = DriverMessageKind::Prefix;

constexpr DriverMessageKind kUndefined{-1, -1, Prefix::None};

// Kinds 0 to 49 in order.
constexpr DriverMessageKind kKinds[kDriverMessageKindCount] = {
    {8021, 8022, Prefix::None},                          // 0
    {8017, 8018, Prefix::None},                          // 1
    {8019, 8020, Prefix::None},                          // 2
    {8024, 8025, Prefix::None},                          // 3
    {8032, 8031, Prefix::None},                          // 4
    {8055, 8056, Prefix::None},                          // 5
    {8027, 8028, Prefix::None},                          // 6
    {8030, 8028, Prefix::None},                          // 7
    {8029, 8028, Prefix::None},                          // 8
    {8019, 8028, Prefix::None},                          // 9
    {16406, 8025, Prefix::None},                         // 10
    {8013, 8014, Prefix::None},                          // 11
    {16405, 8025, Prefix::None},                         // 12
    {16408, 16407, Prefix::None},                        // 13
    {16409, 16407, Prefix::None},                        // 14
    {16405, 16407, Prefix::None},                        // 15
    {8021, 8018, Prefix::None},                          // 16
    {8209, kCaptionFromSource, Prefix::Media},           // 17
    {8210, kCaptionFromSource, Prefix::MediaQualityNote},  // 18
    {8211, kCaptionFromSource, Prefix::None},            // 19
    {8209, 1534, Prefix::Media},                         // 20
    {4174, 4175, Prefix::None},                          // 21
    kUndefined,                                          // 22
    kUndefined,                                          // 23
    {8206, 8205, Prefix::None},                          // 24
    {3544, kCaptionDriverName, Prefix::None},            // 25
    {3149, kCaptionDriverName, Prefix::None},            // 26
    kUndefined,                                          // 27
    {8210, 1532, Prefix::MediaQuality},                  // 28
    {-1, -1, Prefix::Media},                             // 29: undefined, still prefixed
    {-1, -1, Prefix::MediaQuality},                      // 30: undefined, still prefixed
    {8209, 1531, Prefix::Media},                         // 31
    {8210, 1531, Prefix::MediaQuality},                  // 32
    kUndefined,                                          // 33
    kUndefined,                                          // 34
    kUndefined,                                          // 35
    kUndefined,                                          // 36
    {8216, 8215, Prefix::None},                          // 37
    {8209, 1534, Prefix::Media},                         // 38
    {8209, 1532, Prefix::Media},                         // 39
    {8209, -1, Prefix::None},                            // 40
    {8210, -1, Prefix::None},                            // 41
    {8209, 1530, Prefix::None},                          // 42
    {8210, 1530, Prefix::None},                          // 43
    {8209, 1578, Prefix::Media},                         // 44
    {8209, 1579, Prefix::Media},                         // 45
    {8210, 1578, Prefix::MediaQuality},                  // 46
    {8211, 1579, Prefix::None},                          // 47
    {8209, 1574, Prefix::Media},                         // 48
    {8210, 1574, Prefix::MediaQuality},                  // 49
};

// Resource ids are 16-bit: -1 asks for string 0xFFFF, which no module holds.
void Load(const SheetContext* context, LONG id, WCHAR* buffer, int capacity) {
  // Emptied first, so the caller holds a valid string even without a context or resource module.
  buffer[0] = 0;
  if (context && context->resources)
    context->resources->LoadString(static_cast<UINT>(id) & 0xFFFF, buffer, capacity);
}

// The caption of kinds 17 to 19, by the current paper source entry; 0 when
// the source names none.
LONG SourceCaptionId(CDriverSettings* settings) {
  // The first matching flag decides: an entry with both 0x40 and 0x4 gives 1542, not 0. For a
  // result of 0 ComposeDriverMessage loads nothing and the caption stays empty.
  const LONG source = GetClassGroupIndex(settings);
  if (TestSourceEntryFlags2(settings, source, 0x40)) return 1542;
  if (TestSourceEntryFlags2(settings, source, 0x10)) return TestModelFeature2(settings, 0x40000) ? 1577 : 1542;
  if (TestSourceEntryFlags2(settings, source, 0x4)) return 0;
  return 1542;
}

// "<<media[/ink note]" or "<<media/quality[/note]", then ">>\n" and the
// text, all in one 260-character buffer.
void PutPrefix(const SheetContext* context, Prefix prefix, WCHAR* text) {
  // Context and settings must not be null; ComposeDriverMessage checks both. The text buffer must
  // hold 520 characters and already contain the message.
  CDriverSettings* settings = context->settings;
  WCHAR line[260] = u"<<";
  WCHAR name[260];
  // String ids are the codes plus a fixed offset: media code 3 loads string 1103, and quality code
  // 2 in the branch below loads 1402.
  Load(context, GetCurrentMediaCode(settings) + 1100, name, 260);
  SafeStrCatW(line, 260, name);
  if (prefix == Prefix::Media) {
    if (settings->GetColourMode() == 0 && TestMediaEntryFlags(settings, FindCurrentInModelList(settings), 0x10000 | 0x80)) {
      SafeStrCatW(line, 260, u"/");
      Load(context, TestModelFeature2(settings, 0x1) ? 8096 : 8095, name, 260);
      SafeStrCatW(line, 260, name);
    }
  } else {
    // Serves MediaQuality and MediaQualityNote alike; only the latter can add string 8005, and
    // only if the entry lacks flag 0x100 and print option 0x2 is set.
    const LONG entry = GetCurrentMediaQualityIndex(settings);
    SafeStrCatW(line, 260, u"/");
    Load(context, GetMediaQualityQualityCode(settings, entry) + 1400, name, 260);
    SafeStrCatW(line, 260, name);
    if (prefix == Prefix::MediaQualityNote && !TestMediaQualityEntryFlags(settings, entry, 0x100) &&
        TestPrintOptionFlags(settings, 0x2)) {
      SafeStrCatW(line, 260, u"/");
      Load(context, 8005, name, 260);
      SafeStrCatW(line, 260, name);
    }
  }
  SafeStrCatW(line, 260, u">>\n");
  // The prefix takes its share of the buffer: after 30 characters of prefix, line break included,
  // at most 229 of the message remain.
  SafeStrCatW(line, 260, text);
  SafeStrCopyW(text, 520, line);
}

}  // namespace

// The kind indexes the table directly, so both ends are checked: 49 gives the last row, -1 and 50
// the undefined one.
DriverMessageKind DriverMessageKinds(LONG kind) {
  return kind >= 0 && kind < kDriverMessageKindCount ? kKinds[kind] : kUndefined;
}

// Kind 17, for example, loads string 8209, takes its caption from the paper source and puts the
// media name in front. Kind 29 has no text of its own and shows the prefix alone.
void ComposeDriverMessage(const SheetContext* context, LONG kind, DriverMessageText* out) {
  const DriverMessageKind row = DriverMessageKinds(kind);
  out->text[0] = 0;
  out->caption[0] = 0;
  Load(context, row.textId, out->text, 520);
  LONG caption = row.captionId;
  // Settled before the tests below, because the source yields either an ordinary string id or 0.
  if (caption == kCaptionFromSource) caption = context && context->settings ? SourceCaptionId(context->settings) : 0;
  if (caption == kCaptionDriverName) {
    if (context && context->settings) SafeStrCopyNW(out->caption, 260, context->settings->GetDriverName(), 32);
  } else if (caption != 0) {
    Load(context, caption, out->caption, 260);
  }
  // Must follow the loading of the text, since the prefix goes before what the buffer already
  // holds.
  if (row.prefix != Prefix::None && context && context->settings) PutPrefix(context, row.prefix, out->text);
}

int ShowDriverMessage(HWND owner, const SheetContext* context, UINT style, LONG kind) {
  DriverMessageText message;
  ComposeDriverMessage(context, kind, &message);
  // The caption is passed even when empty, as MessageBoxW would show its default title for a null
  // pointer.
  return MessageBoxW(owner, message.text, message.caption, style);
}
