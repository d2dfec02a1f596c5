#include "platform/ui/gtk/GtkClipboard.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/imaging/PackedDib.h"
#include "platform/ui/window/Clipboard.h"

namespace ui::gtk {

namespace {

constexpr const char* kBitmapTarget = "image/bmp";
constexpr const char* kTextTarget = "UTF8_STRING";
constexpr size_t kBitmapFileHeader = 14;
// A picture type the desktop's programs offer, and what shows that its
// bytes hold the whole picture besides GdkPixbuf's own word: its reader
// gives a picture cut short as far as the bytes went, the rest filled in.
struct PictureType {
  const char* name;
  // GdkPixbuf's reader gives every row of a whole picture while its bytes
  // are written, so a row it gives only when closed, or never, was not in
  // them. TIFF's reads the rows when closed, GIF's gives a frame's rows,
  // which may be fewer than the picture's; both say when bytes are missing.
  bool everyRowAsWritten;
  // Whether the bytes run to the type's end mark, where the reader gives
  // no sign of bytes missing after the rows (null: it does).
  bool (*reachesItsEnd)(const std::vector<BYTE>& bytes);
};

// Whether a PNG's chunks run whole to its end chunk: the reader gives an
// interlaced picture's every row from its first pass.
bool PngReachesItsEnd(const std::vector<BYTE>& bytes) {
  constexpr size_t kSignature = 8, kFraming = 12;  // a chunk's length, type and CRC
  for (size_t at = kSignature; at <= bytes.size() && bytes.size() - at >= kFraming;) {
    guint32 stored = 0;
    std::memcpy(&stored, bytes.data() + at, sizeof stored);
    const size_t length = GUINT32_FROM_BE(stored);
    if (length > bytes.size() - at - kFraming) return false;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
    at += kFraming + length;
  }
  return false;
}

// The types in the order they are taken: those that keep every pixel
// first, and those that keep alpha before the bitmap, which drops it.
constexpr PictureType kPictureTypes[] = {{"image/png", true, PngReachesItsEnd},
                                         {"image/tiff", false, nullptr},
                                         {kBitmapTarget, true, nullptr},
                                         {"image/jpeg", true, nullptr},
                                         {"image/gif", false, nullptr}};

struct Offer {
  std::vector<ClipboardContent> content;
  std::vector<std::string> targets;  // one per content entry
};

// Set while the process owns GTK's clipboard; a change of hands clears it
// and makes the next open read the other program's.
bool g_owned = false;
bool g_stale = true;
bool g_watching = false;
// What the process offers now, and the object GTK knows as its owner.
std::unique_ptr<Offer> g_offer;
GObject* Owner() {
  static GObject* owner = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  return owner;
}

GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

std::string TargetOf(const ClipboardContent& item) {
  if (!item.name.empty()) return item.name;
  if (item.format == CF_DIB) return kBitmapTarget;
  if (item.format == CF_UNICODETEXT) return kTextTarget;
  return {};
}

// A packed bitmap as a BMP file.
std::vector<BYTE> BitmapFile(const std::vector<BYTE>& dib) {
  std::vector<BYTE> file(kBitmapFileHeader, 0);
  const auto put32 = [&](size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<DWORD>(kBitmapFileHeader + dib.size()));
  DWORD palette = 0;
  if (dib.size() >= 40) {
    const int bits = dib[14] | (dib[15] << 8);
    DWORD used = static_cast<DWORD>(dib[32] | (dib[33] << 8) | (dib[34] << 16) | (dib[35] << 24));
    if (used == 0 && bits <= 8) used = 1u << bits;
    palette = used * 4;
  }
  put32(10, static_cast<DWORD>(kBitmapFileHeader + 40 + palette));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// A picture larger than the program reads is given up before its pixels
// are allocated, as GdkPixbuf's own look at a file's size does.
void RefuseHugePicture(GdkPixbufLoader* loader, gint width, gint height, gpointer refused) {
  if (IsReadablePictureSize(width, height)) return;
  *static_cast<bool*>(refused) = true;
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The picture's pixels as a packed 24-bit bitmap, alpha laid over white
// (the label stock it prints on) as the program's picture loaders lay it;
// empty when it does not fit in a block.
std::vector<BYTE> PackedBitmap(GdkPixbuf* picture) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  GdkPixbuf* opaque = gdk_pixbuf_get_has_alpha(picture)
                          ? gdk_pixbuf_composite_color_simple(picture, width, height, GDK_INTERP_NEAREST, 255, 8,
                                                              0xFFFFFF, 0xFFFFFF)
                          : GDK_PIXBUF(g_object_ref(picture));
  DibHeader header;
  header.width = width;
  header.height = height;
  header.bitCount = 24;
  DibLayout layout;
  std::vector<BYTE> dib;
  if (opaque != nullptr && ComputeDibLayout(header, &layout)) {
    header.sizeImage = layout.imageBytes;
    dib.resize(layout.totalBytes);
    WriteDibHeader(dib.data(), header);
    const guchar* pixels = gdk_pixbuf_read_pixels(opaque);
    const int channels = gdk_pixbuf_get_n_channels(opaque), rowstride = gdk_pixbuf_get_rowstride(opaque);
    // Rows are stored bottom-up, each pixel blue, green, red.
    for (int y = 0; y < height; ++y) {
      const guchar* from = pixels + static_cast<size_t>(y) * rowstride;
      BYTE* to = dib.data() + kDibHeaderSize + static_cast<size_t>(height - 1 - y) * layout.stride;
      for (int x = 0; x < width; ++x, from += channels, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
      }
    }
  }
  if (opaque != nullptr) g_object_unref(opaque);
  return dib;
}

// The rows a reader has given of a picture, each once.
struct RowsGiven {
  std::vector<bool> given;
  size_t count = 0;
};

void NoteRows(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer rows) {
  auto* noted = static_cast<RowsGiven*>(rows);
  for (gint row = std::max(y, 0); row < y + height; ++row) {
    const auto at = static_cast<size_t>(row);
    if (at >= noted->given.size()) noted->given.resize(at + 1);
    if (noted->given[at]) continue;
    noted->given[at] = true;
    ++noted->count;
  }
}

// A picture another program offers as `type`, read by GdkPixbuf's reader
// of that type alone; empty when the bytes are no whole picture (damaged or
// cut short) or one larger than the program reads.
std::vector<BYTE> ReadPicture(const PictureType& type, const std::vector<BYTE>& bytes) {
  GdkPixbufLoader* loader = bytes.empty() ? nullptr : gdk_pixbuf_loader_new_with_mime_type(type.name, nullptr);
  if (loader == nullptr) return {};
  bool refused = false;
  RowsGiven rows;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(RefuseHugePicture), &refused);
  const gulong noting = g_signal_connect(loader, "area-updated", G_CALLBACK(NoteRows), &rows);
  GError* error = nullptr;
  bool read = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // Rows given from here on stand for bytes that never came.
  g_signal_handler_disconnect(loader, noting);
  // A loader is closed whatever the bytes were; its first error is kept.
  read = gdk_pixbuf_loader_close(loader, error == nullptr ? &error : nullptr) && read && error == nullptr && !refused;
  if (error != nullptr) g_error_free(error);
  GdkPixbuf* picture = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  const bool whole =
      picture != nullptr &&
      (!type.everyRowAsWritten || rows.count == static_cast<size_t>(gdk_pixbuf_get_height(picture))) &&
      (type.reachesItsEnd == nullptr || type.reachesItsEnd(bytes));
  std::vector<BYTE> dib = whole ? PackedBitmap(picture) : std::vector<BYTE>{};
  g_object_unref(loader);
  return dib;
}

void Provide(GtkClipboard*, GtkSelectionData* selection, guint index, gpointer) {
  const Offer* offer = g_offer.get();
  if (offer == nullptr || index >= offer->content.size()) return;
  const ClipboardContent& item = offer->content[index];
  std::vector<BYTE> bytes = item.bytes;
  if (item.format == CF_DIB && item.name.empty()) bytes = BitmapFile(bytes);
  if (item.format == CF_UNICODETEXT && item.name.empty()) {
    WString text(reinterpret_cast<const WCHAR*>(bytes.data()), bytes.size() / sizeof(WCHAR));
    while (!text.empty() && text.back() == 0) text.pop_back();
    const std::string utf8 = Utf16ToUtf8(text);
    bytes.assign(utf8.begin(), utf8.end());
  }
  gtk_selection_data_set(selection, gdk_atom_intern(offer->targets[index].c_str(), FALSE), 8, bytes.data(),
                         static_cast<gint>(bytes.size()));
}

// GTK lets go of the offer when another owner takes the clipboard (or the
// process sets a new offer, which replaces it anyway).
void Release(GtkClipboard*, gpointer) {}

void OwnerChanged(GtkClipboard* clipboard, GdkEvent*, gpointer) {
  // Our own offer also reports a change; another owner makes ours stale.
  g_owned = gtk_clipboard_get_owner(clipboard) != nullptr;
  if (!g_owned) g_stale = true;
}

void Watch() {
  if (g_watching) return;
  g_signal_connect(Clipboard(), "owner-change", G_CALLBACK(OwnerChanged), nullptr);
  g_watching = true;
}

// What another program offers as `target`; nothing when it gives nothing.
std::optional<std::vector<BYTE>> Fetch(GdkAtom target) {
  GtkSelectionData* data = gtk_clipboard_wait_for_contents(Clipboard(), target);
  if (data == nullptr) return std::nullopt;
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
  std::vector<BYTE> fetched;
  if (bytes != nullptr && length > 0) fetched.assign(bytes, bytes + length);
  gtk_selection_data_free(data);
  return fetched;
}

}  // namespace

std::vector<BYTE> PictureAsBitmap(const std::string& type, const std::vector<BYTE>& bytes) {
  for (const PictureType& known : kPictureTypes) {
    if (type == known.name) return ReadPicture(known, bytes);
  }
  return {};
}

void OfferClipboard() {
  Watch();
  auto offer = std::make_unique<Offer>();
  for (ClipboardContent& item : ClipboardSnapshot()) {
    const std::string target = TargetOf(item);
    if (target.empty()) continue;
    offer->targets.push_back(target);
    offer->content.push_back(std::move(item));
  }
  if (offer->content.empty()) {
    gtk_clipboard_clear(Clipboard());
    g_offer.reset();
    return;
  }
  std::vector<GtkTargetEntry> entries;
  for (size_t i = 0; i < offer->targets.size(); ++i) {
    entries.push_back(GtkTargetEntry{const_cast<gchar*>(offer->targets[i].c_str()), 0, static_cast<guint>(i)});
  }
  if (gtk_clipboard_set_with_owner(Clipboard(), entries.data(), static_cast<guint>(entries.size()), Provide, Release,
                                   Owner())) {
    g_offer = std::move(offer);
    g_owned = true;
    g_stale = false;
  }
}

void ReadForeignClipboard() {
  Watch();
  if (g_owned || !g_stale) return;
  g_stale = false;
  GdkAtom* targets = nullptr;
  gint count = 0;
  if (!gtk_clipboard_wait_for_targets(Clipboard(), &targets, &count)) {
    ReplaceClipboard({});
    return;
  }
  std::vector<ClipboardContent> content;
  std::vector<std::string> offered;
  bool text = false;
  for (gint i = 0; i < count; ++i) {
    gchar* name = gdk_atom_name(targets[i]);
    const std::string target = name != nullptr ? name : "";
    g_free(name);
    offered.push_back(target);
    ClipboardContent item;
    if (target == kTextTarget && !text) {
      item.format = CF_UNICODETEXT;
      text = true;
    } else if (target.find('/') == std::string::npos && target.find('_') == std::string::npos &&
               target != "TARGETS" && target != "TIMESTAMP" && target != "MULTIPLE" && target != "SAVE_TARGETS") {
      // A name registered by a program of ours (no MIME type or X atom).
      item.name = target;
    } else {
      continue;
    }
    std::optional<std::vector<BYTE>> bytes = Fetch(targets[i]);
    if (!bytes) continue;
    item.bytes = std::move(*bytes);
    if (item.format == CF_UNICODETEXT) {
      WString wide = Utf8ToUtf16(std::string(item.bytes.begin(), item.bytes.end()));
      wide.push_back(0);
      item.bytes.assign(reinterpret_cast<const BYTE*>(wide.data()),
                        reinterpret_cast<const BYTE*>(wide.data() + wide.size()));
    }
    content.push_back(std::move(item));
  }
  // A picture comes as a bitmap, from the first of its types offered that
  // reads.
  for (const PictureType& type : kPictureTypes) {
    const auto at = std::find(offered.begin(), offered.end(), type.name);
    if (at == offered.end()) continue;
    const std::optional<std::vector<BYTE>> bytes = Fetch(targets[at - offered.begin()]);
    ClipboardContent picture;
    picture.format = CF_DIB;
    if (bytes) picture.bytes = ReadPicture(type, *bytes);
    if (picture.bytes.empty()) continue;
    content.push_back(std::move(picture));
    break;
  }
  g_free(targets);
  ReplaceClipboard(content);
}

}  // namespace ui::gtk
