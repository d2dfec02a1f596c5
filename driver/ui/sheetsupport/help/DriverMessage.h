#pragma once
// The central message box of the driver's pages: a numbered message kind
// becomes a text and a caption of the language resource module, and some
// kinds put the current media (and quality) names in front of the text.

#include "platform/base/types/WinTypes.h"

struct SheetContext;

// One row of the message table. Ids of -1 name no string (the resource
// module holds none); a caption of kCaptionFromSource is chosen from the
// current paper source, kCaptionDriverName is the settings' driver name.
struct DriverMessageKind {
  enum class Prefix : BYTE { None, Media, MediaQuality, MediaQualityNote };
  LONG textId;
  LONG captionId;
  Prefix prefix;
};
constexpr LONG kCaptionFromSource = -2;
constexpr LONG kCaptionDriverName = -3;
constexpr LONG kDriverMessageKindCount = 50;

// The row of a kind; every kind outside 0..49 is an undefined one.
DriverMessageKind DriverMessageKinds(LONG kind);

// The text and caption the box of a kind shows, as ShowDriverMessage
// builds them (text cut at 259 characters when a prefix is put before it).
struct DriverMessageText {
  WCHAR text[520];
  WCHAR caption[260];
};
void ComposeDriverMessage(const SheetContext* context, LONG kind, DriverMessageText* out);

// The MessageBoxW result; the style is passed through unchanged.
int ShowDriverMessage(HWND owner, const SheetContext* context, UINT style, LONG kind);
