/*
 * Turns a text watermark definition into a bitmap file in two calls that share nothing but a byte
 * block owned by the caller. The parsing call splits the definition at its bars, checks the option
 * values and stores the result as little-endian fields behind a magic number. The drawing call
 * refuses a block without that number, bounds the values again, draws into a memory bitmap and
 * hands the finished bytes over for the file. The first call must therefore have filled the block
 * before the second can use it.
 */
#include "driver/preview/PreviewModule.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/system/files/AtomicFile.h"

namespace {

// The information block as this module fills it; the rest of the caller's
// kTextMarkInfoSize bytes stays zero.
constexpr DWORD kInfoMagic = 0x4D545250;  // "PRTM"
constexpr std::size_t kMagic = 0, kHeight = 4, kWeight = 8, kItalic = 12, kFrame = 16;
constexpr std::size_t kFace = 20, kFaceChars = 32;
// Character counts are UTF-16 units, so offsets double them: the text starts at 20 + 64 = 84 and
// ends at 84 + 512 = 596, inside the 1564 bytes of the block.
constexpr std::size_t kText = kFace + 2 * kFaceChars, kTextChars = 256;
static_assert(kText + 2 * kTextChars <= kTextMarkInfoSize);

constexpr LONG kDefaultHeight = 120, kMinHeight = 16, kMaxHeight = 1024;
constexpr LONG kDefaultWeight = 700;

// Writes the whole field, zeros after the text, and cuts the text at chars - 1 so that a
// terminator remains: a face name of 40 units keeps its first 31.
void PutText(BYTE* field, std::size_t chars, std::u16string_view text) {
  const std::size_t n = std::min(text.size(), chars - 1);
  for (std::size_t i = 0; i < chars; ++i) StoreLE16(field + 2 * i, i < n ? text[i] : 0);
}

// Stops at the first zero or at the field's end, so a field without a terminator is still read
// within its bounds.
std::u16string GetText(const BYTE* field, std::size_t chars) {
  std::u16string text;
  for (std::size_t i = 0; i < chars; ++i) {
    const WCHAR c = LoadLE16(field + 2 * i);
    if (!c) break;
    text += c;
  }
  return text;
}

// Answers -1 for an empty text or a character that is no digit; the caller's range checks and its
// comparisons with 1 all reject that value.
LONG ParseNumber(std::u16string_view text) {
  LONG value = 0;
  for (WCHAR c : text) {
    // The size is tested before the multiplication, so value stays below about a million and
    // cannot overflow: 10000000 is given up at its eighth digit.
    if (c < u'0' || c > u'9' || value > 100000) return -1;
    value = value * 10 + (c - u'0');
  }
  return text.empty() ? -1 : value;
}

// The page of one text mark: black text on white, a margin of a quarter
// of the text height and an optional frame inside it.
struct Mark {
  std::u16string text, face;
  LONG height = kDefaultHeight, weight = kDefaultWeight;
  bool italic = false, frame = false;
};

// Measures the text before making the bitmap, because the bitmap's size follows from the extent.
// The file string is filled only when the answer is true.
bool Draw(const Mark& mark, std::string* file) {
  LOGFONTW font{};
  // A negative height asks GDI for the character height without the internal leading; a positive
  // one would mean the whole cell.
  font.lfHeight = -mark.height;
  font.lfWeight = mark.weight;
  font.lfItalic = mark.italic ? 1 : 0;
  const std::size_t faceChars = std::min<std::size_t>(mark.face.size(), LF_FACESIZE - 1);
  std::copy_n(mark.face.data(), faceChars, font.lfFaceName);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT hfont = CreateFontIndirectW(&font);
  if (!dc || !hfont) {
    if (hfont) DeleteObject(hfont);
    if (dc) DeleteDC(dc);
    return false;
  }
  HGDIOBJ oldFont = SelectObject(dc, hfont);
  SIZE extent{};
  GetTextExtentPoint32W(dc, mark.text.c_str(), static_cast<int>(mark.text.size()), &extent);
  // Height 80 gives a margin of 20, so the picture is 40 pixels wider and higher than the measured
  // text.
  const LONG margin = std::max<LONG>(mark.height / 4, 2);
  const LONG width = std::clamp<LONG>(extent.cx + 2 * margin, 1, 16384);
  const LONG height = std::clamp<LONG>(extent.cy + 2 * margin, 1, 4096);

  BITMAPINFO info{};
  // A positive height makes the rows bottom-up, the order a bitmap file uses, so the bits can be
  // appended below without turning them round.
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool drawn = false;
  if (bitmap && bits) {
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, margin, margin, mark.text.c_str(), static_cast<int>(mark.text.size()));
    if (mark.frame) {
      HPEN pen = CreatePen(PS_SOLID, std::max<LONG>(mark.height / 16, 1), RGB(0, 0, 0));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      // The hollow brush keeps Rectangle from painting over the text already drawn.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, margin / 2, margin / 2, width - margin / 2, height - margin / 2);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    const DWORD imageSize = DibRowBytes(width, 24) * static_cast<DWORD>(height);
    BYTE header[14 + 40] = {};
    BITMAPINFOHEADER infoHeader = info.bmiHeader;
    infoHeader.biSizeImage = imageSize;
    WriteBitmapFileHeader(BITMAPFILEHEADER{kBitmapFileType, static_cast<DWORD>(sizeof header) + imageSize, 0, 0,
                                           static_cast<DWORD>(sizeof header)},
                          header);
    WriteBitmapInfoHeader(infoHeader, header + 14);
    file->assign(reinterpret_cast<const char*>(header), sizeof header);
    // The bits belong to the bitmap and must be copied before it is deleted.
    file->append(static_cast<const char*>(bits), imageSize);
    SelectObject(dc, oldBitmap);
    drawn = true;
  }
  if (bitmap) DeleteObject(bitmap);
  SelectObject(dc, oldFont);
  DeleteObject(hfont);
  DeleteDC(dc);
  return drawn;
}

}  // namespace

extern "C" BOOL PreParseWBFCreateInfo(LPCWSTR definition, void* info) {
  if (!definition || !info) return FALSE;
  const std::u16string_view all(definition);
  std::size_t bar = all.find(u'|');
  const std::u16string_view text = all.substr(0, bar);
  if (text.empty()) return FALSE;
  Mark mark;
  while (bar != std::u16string_view::npos) {
    const std::size_t next = all.find(u'|', bar + 1);
    // The last option has no closing bar, so its length is npos and it takes the rest. In
    // "COPY|height=80|weight=900" the bars are at 4 and 14, which gives the first option 14 - 4 -
    // 1 = 9 characters.
    const std::u16string_view option = all.substr(bar + 1, next == std::u16string_view::npos ? next : next - bar - 1);
    bar = next;
    const std::size_t equals = option.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    const std::u16string_view key = option.substr(0, equals), value = option.substr(equals + 1);
    const LONG number = ParseNumber(value);
    // A value outside the range leaves what was there before, and a repeated option overrides the
    // earlier one.
    if (key == u"height" && number >= kMinHeight && number <= kMaxHeight) mark.height = number;
    if (key == u"weight" && number >= 100 && number <= 900) mark.weight = number;
    if (key == u"italic") mark.italic = number == 1;
    if (key == u"frame") mark.frame = number == 1;
    if (key == u"face" && !value.empty()) mark.face = std::u16string(value);
  }
  BYTE* block = static_cast<BYTE*>(info);
  // Cleared only after the refusals above, so a refused definition leaves the caller's block as it
  // was.
  std::memset(block, 0, kTextMarkInfoSize);
  StoreLE32(block + kMagic, kInfoMagic);
  StoreLE32(block + kHeight, static_cast<DWORD>(mark.height));
  StoreLE32(block + kWeight, static_cast<DWORD>(mark.weight));
  StoreLE32(block + kItalic, mark.italic ? 1 : 0);
  StoreLE32(block + kFrame, mark.frame ? 1 : 0);
  PutText(block + kFace, kFaceChars, mark.face.empty() ? std::u16string_view(u"Sans") : mark.face);
  PutText(block + kText, kTextChars, text);
  return TRUE;
}

extern "C" BOOL PreCreateTextWBF(HMODULE /*resources*/, const void* info, LPCWSTR path) {
  if (!info || !path || !path[0]) return FALSE;
  const BYTE* block = static_cast<const BYTE*>(info);
  if (LoadLE32(block + kMagic) != kInfoMagic) return FALSE;
  Mark mark;
  // Numbers in the block are clamped where the parser ignores them: 5000 here draws at 1024, while
  // "height=5000" in a definition leaves 120.
  mark.height = std::clamp<LONG>(static_cast<LONG>(LoadLE32(block + kHeight)), kMinHeight, kMaxHeight);
  mark.weight = std::clamp<LONG>(static_cast<LONG>(LoadLE32(block + kWeight)), 100, 900);
  mark.italic = LoadLE32(block + kItalic) == 1;
  mark.frame = LoadLE32(block + kFrame) == 1;
  mark.face = GetText(block + kFace, kFaceChars);
  mark.text = GetText(block + kText, kTextChars);
  if (mark.text.empty()) return FALSE;
  // An export never lets an exception out to the driver that called it.
  try {
    std::string file;
    if (!Draw(mark, &file)) return FALSE;
    return ReplaceFileContents(Utf16ToUtf8(WStringView(path)), file) == 0;
  } catch (const std::exception&) {
    return FALSE;
  }
}
