/*
 * Reads and writes the settings of a print driver in one raw byte buffer: the Windows DEVMODEW in
 * the first 220 bytes, then the driver's private fields up to byte 1016. Most public methods just
 * pair a fixed byte offset with a small load, store, flag, text or rectangle helper, so the offset
 * and the helper's width and signedness define the field. Several methods share the same bytes,
 * since whole blocks, single fields and flag bits can all be reached separately. The buffer comes
 * from the constructor or AllocateDevMode and must be in place before an accessor runs.
 * PushDevMode and PopDevMode temporarily swap in other settings and keep a single snapshot in
 * m_saved.
 */
#include "driver/ui/settings/DevModeFields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"

// The pointer accessors hand out the buffer's UTF-16 text in place.
static_assert(std::endian::native == std::endian::little);

// Wraps the caller's buffer in place, without copying, so the setters change the caller's memory.
// A null buffer is workable only if AllocateDevMode runs before the first field access.
CDevModeFields::CDevModeFields(void* buffer) : m_devMode(static_cast<BYTE*>(buffer)) {}

// Frees a snapshot left behind when PushDevMode was not followed by PopDevMode. The block in
// m_devMode is not released here; one obtained from AllocateDevMode needs an explicit FreeDevMode
// call.
CDevModeFields::~CDevModeFields() {
  if (m_saved) GlobalFree(m_saved);
}

// Zero-extends, so stored 0xFFFF reads as 65535. I16 returns -1 for the same two bytes, which
// makes the choice of helper part of each field's meaning.
LONG CDevModeFields::U16(std::size_t offset) const { return LoadLE16(m_devMode + offset); }
LONG CDevModeFields::I16(std::size_t offset) const { return static_cast<SHORT>(LoadLE16(m_devMode + offset)); }
// A flag word with bit 31 set comes back negative here; the bits are intact, but comparisons such
// as > 0 would mislead.
LONG CDevModeFields::I32(std::size_t offset) const { return static_cast<LONG>(LoadLE32(m_devMode + offset)); }
// Sign-extends one byte: 0xFF gives -1 here and 255 from U8.
LONG CDevModeFields::S8(std::size_t offset) const { return static_cast<signed char>(m_devMode[offset]); }
LONG CDevModeFields::U8(std::size_t offset) const { return m_devMode[offset]; }
// The Put helpers keep just the low bits of the value and report no overflow: 256 is stored by
// Put8 as 0, and 0x12345 by Put16 as 0x2345. One store serves both signed and unsigned fields
// because the bits written are the same.
void CDevModeFields::Put8(std::size_t offset, LONG value) { m_devMode[offset] = static_cast<BYTE>(value); }
void CDevModeFields::Put16(std::size_t offset, LONG value) { StoreLE16(m_devMode + offset, static_cast<WORD>(value)); }
void CDevModeFields::Put32(std::size_t offset, LONG value) { StoreLE32(m_devMode + offset, static_cast<DWORD>(value)); }

// Reads four consecutive 32-bit values, 16 bytes in all. For offset 816 the edges come from 816,
// 820, 824 and 828, and the next rectangle starts at 832.
void CDevModeFields::GetRect(std::size_t offset, RECT* rect) const {
  rect->left = I32(offset);
  rect->top = I32(offset + 4);
  rect->right = I32(offset + 8);
  rect->bottom = I32(offset + 12);
}

// Mirrors the order used by GetRect; changing it in one of the two would swap edges. The rectangle
// is stored as given, without checking that left <= right or top <= bottom.
void CDevModeFields::PutRect(std::size_t offset, const RECT* rect) {
  Put32(offset, rect->left);
  Put32(offset + 4, rect->top);
  Put32(offset + 8, rect->right);
  Put32(offset + 12, rect->bottom);
}

// The size must match the field exactly, not merely be large enough. A null pointer or a wrong
// size returns FALSE and leaves out untouched.
BOOL CDevModeFields::CopyOutSized(std::size_t offset, UINT fieldSize, BYTE* out, UINT size) const {
  if (!out || size != fieldSize) return FALSE;
  std::memcpy(out, m_devMode + offset, fieldSize);
  return TRUE;
}

BOOL CDevModeFields::CopyInSized(std::size_t offset, UINT fieldSize, const BYTE* data, UINT size) {
  if (!data || size != fieldSize) return FALSE;
  // memmove permits data to point into this same buffer, for instance at a pointer obtained from
  // GetDevMode.
  std::memmove(m_devMode + offset, data, fieldSize);
  return TRUE;
}

// Changes the masked bits together and keeps the others. With a stored 0x5 and mask 0x3, a nonzero
// on gives 0x7 and zero gives 0x4.
void CDevModeFields::ChangeFlags32(std::size_t offset, DWORD mask, LONG on) {
  const DWORD v = LoadLE32(m_devMode + offset);
  StoreLE32(m_devMode + offset, on ? (v | mask) : (v & ~mask));
}

// The exact form sets the bits only for on == 1; any other value clears.
void CDevModeFields::ChangeFlagsExact32(std::size_t offset, DWORD mask, LONG on) { ChangeFlags32(offset, mask, on == 1); }

// The result is cut back to 16 bits, so mask bits above 0xFFFF have no effect and cannot spill
// into the next field.
void CDevModeFields::ChangeFlags16(std::size_t offset, DWORD mask, LONG on) {
  const WORD v = LoadLE16(m_devMode + offset);
  StoreLE16(m_devMode + offset, static_cast<WORD>(on ? (v | mask) : (v & ~mask)));
}

// True when at least one bit of the mask is set, not when all are. A stored 0x4 tested with mask
// 0x6 gives TRUE; to require both bits, test them one at a time.
BOOL CDevModeFields::TestFlags32(std::size_t offset, DWORD mask) const { return (LoadLE32(m_devMode + offset) & mask) != 0; }
BOOL CDevModeFields::TestFlags16(std::size_t offset, DWORD mask) const { return (LoadLE16(m_devMode + offset) & mask) != 0; }

// Both limits count WCHARs, not bytes: fieldChars bounds the source field and length the caller's
// array. Passing a byte count for length would overstate the room by a factor of two.
BOOL CDevModeFields::CopyTextOut(std::size_t offset, UINT fieldChars, WCHAR* out, UINT length) const {
  return SafeStrCopyNW(out, length, reinterpret_cast<const WCHAR*>(m_devMode + offset), fieldChars);
}

// fieldChars is the field's capacity in WCHARs, so 32 covers 64 bytes. It has to match the layout,
// because the next field follows directly after the text.
void CDevModeFields::SetText(std::size_t offset, UINT fieldChars, const WCHAR* text) {
  SafeStrCopyW(reinterpret_cast<WCHAR*>(m_devMode + offset), fieldChars, text);
}

// Returns a view into the buffer, not a copy. Writes through it bypass the range checks in setters
// such as SetOrientation, and the pointer is no longer usable after FreeDevMode.
DEVMODEW* CDevModeFields::GetPublicDevMode() { return reinterpret_cast<DEVMODEW*>(m_devMode); }

LONG CDevModeFields::GetSpecVersion() { return U16(64); }

void CDevModeFields::SetSpecVersion(LONG value) { Put16(64, value); }

LONG CDevModeFields::GetDriverVersion() { return U16(66); }

void CDevModeFields::SetDriverVersion(LONG value) { Put16(66, value); }

LONG CDevModeFields::GetSize() { return U16(68); }

// Stores a number and nothing more: neither this nor SetDriverExtra resizes the buffer or
// influences how many bytes the block copies in this class move.
void CDevModeFields::SetSize(LONG value) { Put16(68, value); }

LONG CDevModeFields::GetDriverExtra() { return U16(70); }

void CDevModeFields::SetDriverExtra(LONG value) { Put16(70, value); }

LONG CDevModeFields::GetFields() { return I32(72); }

// This is dmFields, the mask telling which public members are in use. The single-member setters do
// not update it, so a caller that sets, say, the orientation must also set the matching DM_ bit
// here.
void CDevModeFields::SetFields(LONG value) { Put32(72, value); }

LONG CDevModeFields::GetOrientation() { return I16(76); }

// Accepts only 1 (portrait) and 2 (landscape). Other values are ignored and the previous
// orientation stays; SetOrientationRaw stores without this check.
void CDevModeFields::SetOrientation(LONG value) {
  if (value == 1 || value == 2) Put16(76, value);
}

LONG CDevModeFields::GetPaperSize() { return I16(78); }

void CDevModeFields::SetPaperSize(LONG value) { Put16(78, value); }

LONG CDevModeFields::GetPaperLength() { return I16(80); }

void CDevModeFields::SetPaperLength(LONG value) { Put16(80, value); }

LONG CDevModeFields::GetPaperWidth() { return I16(82); }

void CDevModeFields::SetPaperWidth(LONG value) { Put16(82, value); }

LONG CDevModeFields::GetScale() { return I16(84); }

void CDevModeFields::SetScale(LONG value) { Put16(84, value); }

LONG CDevModeFields::GetCopies() { return I16(86); }

// Out-of-range counts are pulled to the nearest limit rather than rejected, so a call always
// writes the field. Clamping happens on the full LONG, before Put16 cuts it to 16 bits; the other
// order could turn 65537 into 1.
void CDevModeFields::SetCopies(LONG value) {
  Put16(86, std::clamp<LONG>(value, kFewestCopies, kMostCopies));
}

LONG CDevModeFields::GetDefaultSource() { return I16(88); }

void CDevModeFields::SetDefaultSource(LONG value) { Put16(88, value); }

// Must be read as signed: Windows uses negative values for the predefined qualities, so stored
// 0xFFFC has to come back as -4 (DMRES_HIGH) and not as 65532. Positive values are dots per inch.
LONG CDevModeFields::GetPrintQuality() { return I16(90); }

void CDevModeFields::SetPrintQuality(LONG value) { Put16(90, value); }

LONG CDevModeFields::GetColor() { return I16(92); }

// Takes 1 (monochrome) or 2 (color) and ignores the rest. This is the public dmColor; the private
// value behind SetColourMode lives at offset 340 and is not kept in step.
void CDevModeFields::SetColor(LONG value) {
  if (value == 1 || value == 2) Put16(92, value);
}

LONG CDevModeFields::GetDuplex() { return I16(94); }

// Unlike SetOrientation and SetColor, a bad value does not preserve the old setting but falls back
// to 1 (simplex). Both 0 and 4 therefore end up as 1.
void CDevModeFields::SetDuplex(LONG value) {
  Put16(94, (value >= 1 && value <= 3) ? value : 1);
}

LONG CDevModeFields::GetYResolution() { return I16(96); }

void CDevModeFields::SetYResolution(LONG value) { Put16(96, value); }

LONG CDevModeFields::GetTTOption() { return I16(98); }

void CDevModeFields::SetTTOption(LONG value) { Put16(98, value); }

LONG CDevModeFields::GetCollate() { return I16(100); }

// Accepts exactly 0 or 1, so a "true" value such as -1 is ignored and does not switch collation
// on.
void CDevModeFields::SetCollate(LONG value) {
  if (value == 0 || value == 1) Put16(100, value);
}

LONG CDevModeFields::GetICMMethod() { return I32(188); }

void CDevModeFields::SetICMMethod(LONG value) { Put32(188, value); }

LONG CDevModeFields::GetICMIntent() { return I32(192); }

void CDevModeFields::SetICMIntent(LONG value) { Put32(192, value); }

LONG CDevModeFields::GetMediaType() { return I32(196); }

void CDevModeFields::SetMediaType(LONG value) { Put32(196, value); }

LONG CDevModeFields::GetDitherType() { return I32(200); }

void CDevModeFields::SetDitherType(LONG value) { Put32(200, value); }

// Points straight at the text inside the buffer, so later changes to the field show through it.
// The field holds 32 WCHARs, bytes 224 to 287; the flag word at 288 comes right after it.
WCHAR* CDevModeFields::GetDriverName() { return reinterpret_cast<WCHAR*>(m_devMode + 224); }

void CDevModeFields::SetDriverName(const WCHAR* text) { SetText(224, 32, text); }

// First word of the private area, directly behind the 220 public bytes. Its counterpart at 1014 is
// the last word of the 1016-byte block; setting one does not update the other.
LONG CDevModeFields::GetLeadingVersion() { return U16(220); }

void CDevModeFields::SetLeadingVersion(LONG value) { Put16(220, value); }

LONG CDevModeFields::GetTrailingVersion() { return U16(1014); }

void CDevModeFields::SetTrailingVersion(LONG value) { Put16(1014, value); }

LONG CDevModeFields::GetLayoutMode() { return I16(872); }

void CDevModeFields::SetLayoutMode(LONG value) { Put16(872, value); }

LONG CDevModeFields::GetWord874() { return U16(874); }

void CDevModeFields::SetWord874(LONG value) { Put16(874, value); }

LONG CDevModeFields::GetDword876() { return I32(876); }

void CDevModeFields::SetDword876(LONG value) { Put32(876, value); }

LONG CDevModeFields::GetOptionFlagsB() { return I32(880); }

void CDevModeFields::SetOptionFlagsB(LONG value) { Put32(880, value); }

LONG CDevModeFields::GetOptionFlagsC() { return I32(884); }

void CDevModeFields::SetOptionFlagsC(LONG value) { Put32(884, value); }

LONG CDevModeFields::GetOptionFlagsD() { return I32(888); }

void CDevModeFields::SetOptionFlagsD(LONG value) { Put32(888, value); }

LONG CDevModeFields::GetScalePercent() { return U16(892); }

void CDevModeFields::SetScalePercent(LONG value) { Put16(892, value); }

LONG CDevModeFields::GetUserPaperUnit() { return U16(776); }

void CDevModeFields::SetUserPaperUnit(LONG value) { Put16(776, value); }

// Width and height are separate 32-bit values at 784 and 788. The pointer is written without a
// check, so value must not be null; the other SIZE and RECT getters have the same precondition.
void CDevModeFields::GetResolution(SIZE* value) {
  value->cx = I32(784);
  value->cy = I32(788);
}

void CDevModeFields::SetResolution(LONG x, LONG y) {
  Put32(784, x);
  Put32(788, y);
}

LONG CDevModeFields::GetOutputPaperSize() { return U16(778); }

void CDevModeFields::SetOutputPaperSize(LONG value) { Put16(778, value); }

LONG CDevModeFields::GetDword796() { return I32(796); }

void CDevModeFields::SetDword796(LONG value) { Put32(796, value); }

LONG CDevModeFields::GetDword792() { return I32(792); }

void CDevModeFields::SetDword792(LONG value) { Put32(792, value); }

void CDevModeFields::GetBaseResolution(SIZE* value) {
  value->cx = I32(800);
  value->cy = I32(804);
}

void CDevModeFields::SetBaseResolution(const SIZE* value) {
  Put32(800, value->cx);
  Put32(804, value->cy);
}

void CDevModeFields::GetAreaExtent(SIZE* value) {
  value->cx = I32(808);
  value->cy = I32(812);
}

void CDevModeFields::SetAreaExtent(const SIZE* value) {
  Put32(808, value->cx);
  Put32(812, value->cy);
}

void CDevModeFields::GetAreaRectA(RECT* rect) { GetRect(816, rect); }

void CDevModeFields::SetAreaRectA(const RECT* rect) { PutRect(816, rect); }

void CDevModeFields::GetAreaRectB(RECT* rect) { GetRect(832, rect); }

void CDevModeFields::SetAreaRectB(const RECT* rect) { PutRect(832, rect); }

void CDevModeFields::GetAreaExtent2(SIZE* value) {
  value->cx = I32(848);
  value->cy = I32(852);
}

void CDevModeFields::SetAreaExtent2(const SIZE* value) {
  Put32(848, value->cx);
  Put32(852, value->cy);
}

void CDevModeFields::GetAreaRect2(RECT* rect) { GetRect(856, rect); }

void CDevModeFields::SetAreaRect2(const RECT* rect) { PutRect(856, rect); }

LONG CDevModeFields::GetDword780() { return I32(780); }

void CDevModeFields::SetDword780(LONG value) { Put32(780, value); }

// The 40 bytes from 904 to 943 include the watermark index, flags, the 16 bytes at 912, the color,
// size and aspect, which also have accessors of their own. The block stops just before the dialog
// flags at 944.
void CDevModeFields::GetWatermarkBlock(BYTE* out) { std::memcpy(out, m_devMode + 904, 40); }

// Replaces all fields in this range at once, so single values set earlier through
// SetWatermarkIndex or SetWatermarkFlags are lost. data must supply 40 readable bytes.
void CDevModeFields::SetWatermarkBlock(const BYTE* data) { std::memmove(m_devMode + 904, data, 40); }

LONG CDevModeFields::GetPaperIndex() { return I16(322); }

void CDevModeFields::SetPaperIndex(LONG value) { Put16(322, value); }

LONG CDevModeFields::GetSourceIndex() { return I16(324); }

void CDevModeFields::SetSourceIndex(LONG value) { Put16(324, value); }

LONG CDevModeFields::GetSettingsMode() { return U16(320); }

// Skips the store when the low 16 bits already match. The cast matters for the comparison: -1
// becomes 65535 and equals a stored 0xFFFF, whereas the uncast values would differ.
void CDevModeFields::SetSettingsMode(LONG value) {
  if (U16(320) != static_cast<WORD>(value)) Put16(320, value);
}

// Copies bytes 328 to 455, the range that the SizeRow accessors address piece by piece; the print
// flags begin at 456. out needs room for 128 bytes.
void CDevModeFields::GetSizeRow(BYTE* out) { std::memcpy(out, m_devMode + 328, 128); }

// Overwrites the whole row, including the preset level, quality code, media id and colour mode
// stored in it. Apply individual changes after this call, not before.
void CDevModeFields::SetSizeRow(const BYTE* data) { std::memmove(m_devMode + 328, data, 128); }

LONG CDevModeFields::GetWord762() { return I16(762); }

void CDevModeFields::SetWord762(LONG value) { Put16(762, value); }

void CDevModeFields::GetUserPaperSize(SIZE* value) {
  value->cx = I32(768);
  value->cy = I32(772);
}

// Writes both dimensions or neither: (2100, 0) leaves the old width in place too. This avoids
// pairing a new width with a stale length.
void CDevModeFields::SetUserPaperSize(LONG width, LONG length) {
  if (width <= 0 || length <= 0) return;
  Put32(768, width);
  Put32(772, length);
}

LONG CDevModeFields::GetUserPaperWidth() { return I32(768); }

LONG CDevModeFields::GetUserPaperLength() { return I32(772); }

LONG CDevModeFields::GetUnitFlags() { return I32(896); }

// Leaves the buffer unwritten when the value is unchanged. ChangeUnitFlags works on the same 32
// bits but stores without comparing.
void CDevModeFields::SetUnitFlags(LONG value) {
  if (I32(896) != static_cast<LONG>(value)) Put32(896, value);
}

LONG CDevModeFields::GetBindingEdge() { return U16(900); }

void CDevModeFields::SetBindingEdge(LONG value) { Put16(900, value); }

LONG CDevModeFields::GetBindingMargin() { return U16(902); }

void CDevModeFields::SetBindingMargin(LONG value) { Put16(902, value); }

LONG CDevModeFields::GetDialogFlags() { return I32(944); }

void CDevModeFields::SetDialogFlags(LONG value) {
  if (I32(944) != static_cast<LONG>(value)) Put32(944, value);
}

LONG CDevModeFields::GetModeSelector() { return U16(326); }

void CDevModeFields::SetModeSelector(LONG value) {
  if (U16(326) != static_cast<WORD>(value)) Put16(326, value);
}

LONG CDevModeFields::GetDword748() { return I32(748); }

void CDevModeFields::SetDword748(LONG value) { Put32(748, value); }

LONG CDevModeFields::GetWord476() { return U16(476); }

void CDevModeFields::SetWord476(LONG value) { Put16(476, value); }

LONG CDevModeFields::GetWord478() { return U16(478); }

void CDevModeFields::SetWord478(LONG value) { Put16(478, value); }

LONG CDevModeFields::GetWord760() { return U16(760); }

void CDevModeFields::SetWord760(LONG value) { Put16(760, value); }

LONG CDevModeFields::GetResourceLanguage() { return U16(222); }

void CDevModeFields::SetResourceLanguage(LONG value) { Put16(222, value); }

LONG CDevModeFields::GetSizeRowWord328() { return I16(328); }

void CDevModeFields::SetSizeRowWord328(LONG value) { Put16(328, value); }

// There is no single-field setter for this word; within this class it changes through SetSizeRow
// or a copy of the whole block.
LONG CDevModeFields::GetPresetLevel() { return I16(330); }

LONG CDevModeFields::GetSizeRowWord332() { return I16(332); }

// Part of the size row and independent of the public print quality at offset 90; changing one
// leaves the other alone.
LONG CDevModeFields::GetQualityCode() { return I16(334); }

void CDevModeFields::SetQualityCode(LONG value) { Put16(334, value); }

LONG CDevModeFields::GetMediaId() { return I32(336); }

void CDevModeFields::SetMediaId(LONG value) { Put32(336, value); }

LONG CDevModeFields::GetColourMode() { return I16(340); }

void CDevModeFields::SetColourMode(LONG value) { Put16(340, value); }

LONG CDevModeFields::GetSizeRowWord342() { return U16(342); }

void CDevModeFields::SetSizeRowWord342(LONG value) { Put16(342, value); }

LONG CDevModeFields::GetSizeRowDword428() { return I32(428); }

void CDevModeFields::SetSizeRowDword428(LONG value) { Put32(428, value); }

LONG CDevModeFields::GetSizeRowDword432() { return I32(432); }

void CDevModeFields::SetSizeRowDword432(LONG value) { Put32(432, value); }

LONG CDevModeFields::GetSizeRowDword436() { return I32(436); }

void CDevModeFields::SetSizeRowDword436(LONG value) { Put32(436, value); }

LONG CDevModeFields::GetSettingsKind() { return I16(452); }

void CDevModeFields::SetSettingsKind(LONG value) { Put16(452, value); }

LONG CDevModeFields::GetDword736() { return I32(736); }

void CDevModeFields::SetDword736(LONG value) { Put32(736, value); }

// Live pointer to 16 WCHARs, bytes 640 to 671. Text string 5 starts right behind it, so writing
// more than 16 characters through the pointer would run into that string.
WCHAR* CDevModeFields::GetTextString4Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 640); }

// Copies all 32 bytes verbatim, including whatever follows a terminator, and adds no terminator
// itself. SetTextString4 takes a string for the same field.
void CDevModeFields::SetTextString4Raw(const BYTE* data) { std::memmove(m_devMode + 640, data, 32); }

LONG CDevModeFields::GetColourAdjustment() { return U16(344); }

void CDevModeFields::SetColourAdjustment(LONG value) { Put16(344, value); }

LONG CDevModeFields::GetSizeRowWord346() { return U16(346); }

void CDevModeFields::SetSizeRowWord346(LONG value) { Put16(346, value); }

LONG CDevModeFields::GetSizeRowWord348() { return U16(348); }

LONG CDevModeFields::GetSizeRowWord350() { return U16(350); }

void CDevModeFields::SetSizeRowWord350(LONG value) { Put16(350, value); }

LONG CDevModeFields::GetSizeRowDword352() { return I32(352); }

void CDevModeFields::SetSizeRowDword352(LONG value) { Put32(352, value); }

LONG CDevModeFields::GetSizeRowDword356() { return I32(356); }

void CDevModeFields::SetSizeRowDword356(LONG value) { Put32(356, value); }

LONG CDevModeFields::GetSizeRowDword360() { return I32(360); }

void CDevModeFields::SetSizeRowDword360(LONG value) { Put32(360, value); }

LONG CDevModeFields::GetSizeRowDword364() { return I32(364); }

void CDevModeFields::SetSizeRowDword364(LONG value) { Put32(364, value); }

LONG CDevModeFields::GetSizeRowWord368() { return U16(368); }

void CDevModeFields::SetSizeRowWord368(LONG value) { Put16(368, value); }

LONG CDevModeFields::GetSizeRowWord370() { return U16(370); }

void CDevModeFields::SetSizeRowWord370(LONG value) { Put16(370, value); }

// From here on the row mixes signed and unsigned words, and the getter alone decides which
// applies. Stored 0xFFFF at 372 reads as -1, but at 370 it reads as 65535.
LONG CDevModeFields::GetSizeRowWord372() { return I16(372); }

void CDevModeFields::SetSizeRowWord372(LONG value) { Put16(372, value); }

LONG CDevModeFields::GetSizeRowWord374() { return I16(374); }

void CDevModeFields::SetSizeRowWord374(LONG value) { Put16(374, value); }

LONG CDevModeFields::GetSizeRowWord376() { return I16(376); }

void CDevModeFields::SetSizeRowWord376(LONG value) { Put16(376, value); }

LONG CDevModeFields::GetSizeRowWord378() { return I16(378); }

void CDevModeFields::SetSizeRowWord378(LONG value) { Put16(378, value); }

LONG CDevModeFields::GetSizeRowWord380() { return I16(380); }

void CDevModeFields::SetSizeRowWord380(LONG value) { Put16(380, value); }

LONG CDevModeFields::GetSizeRowWord382() { return I16(382); }

void CDevModeFields::SetSizeRowWord382(LONG value) { Put16(382, value); }

// Signed byte, like the one at 409: values from 128 to 255 come back negative, so writing 200
// reads as -56. The bytes from 410 to 418 are unsigned and return 200.
LONG CDevModeFields::GetSizeRowBytes408() { return S8(408); }

void CDevModeFields::SetSizeRowBytes408(LONG value) { Put8(408, value); }

LONG CDevModeFields::GetSizeRowWord384() { return I16(384); }

void CDevModeFields::SetSizeRowWord384(LONG value) { Put16(384, value); }

LONG CDevModeFields::GetSizeRowWord390() { return I16(390); }

void CDevModeFields::SetSizeRowWord390(LONG value) { Put16(390, value); }

LONG CDevModeFields::GetSizeRowWord392() { return I16(392); }

void CDevModeFields::SetSizeRowWord392(LONG value) { Put16(392, value); }

LONG CDevModeFields::GetSizeRowWord394() { return I16(394); }

void CDevModeFields::SetSizeRowWord394(LONG value) { Put16(394, value); }

LONG CDevModeFields::GetSizeRowWord386() { return I16(386); }

void CDevModeFields::SetSizeRowWord386(LONG value) { Put16(386, value); }

LONG CDevModeFields::GetSizeRowWord388() { return I16(388); }

void CDevModeFields::SetSizeRowWord388(LONG value) { Put16(388, value); }

LONG CDevModeFields::GetSizeRowWord396() { return I16(396); }

void CDevModeFields::SetSizeRowWord396(LONG value) { Put16(396, value); }

LONG CDevModeFields::GetSizeRowBytes409() { return S8(409); }

void CDevModeFields::SetSizeRowBytes409(LONG value) { Put8(409, value); }

LONG CDevModeFields::GetSizeRowBytes410() { return U8(410); }

void CDevModeFields::SetSizeRowBytes410(LONG value) { Put8(410, value); }

LONG CDevModeFields::GetSizeRowBytes411() { return U8(411); }

void CDevModeFields::SetSizeRowBytes411(LONG value) { Put8(411, value); }

LONG CDevModeFields::GetSizeRowBytes412() { return U8(412); }

void CDevModeFields::SetSizeRowBytes412(LONG value) { Put8(412, value); }

LONG CDevModeFields::GetSizeRowBytes413() { return U8(413); }

void CDevModeFields::SetSizeRowBytes413(LONG value) { Put8(413, value); }

LONG CDevModeFields::GetSizeRowBytes414() { return U8(414); }

void CDevModeFields::SetSizeRowBytes414(LONG value) { Put8(414, value); }

LONG CDevModeFields::GetSizeRowBytes415() { return U8(415); }

void CDevModeFields::SetSizeRowBytes415(LONG value) { Put8(415, value); }

LONG CDevModeFields::GetSizeRowBytes416() { return U8(416); }

void CDevModeFields::SetSizeRowBytes416(LONG value) { Put8(416, value); }

LONG CDevModeFields::GetSizeRowBytes417() { return U8(417); }

void CDevModeFields::SetSizeRowBytes417(LONG value) { Put8(417, value); }

LONG CDevModeFields::GetSizeRowBytes418() { return U8(418); }

void CDevModeFields::SetSizeRowBytes418(LONG value) { Put8(418, value); }

LONG CDevModeFields::GetWatermarkIndex() { return I16(904); }

void CDevModeFields::SetWatermarkIndex(LONG value) { Put16(904, value); }

LONG CDevModeFields::GetWord906() { return I16(906); }

void CDevModeFields::SetWord906(LONG value) { Put16(906, value); }

LONG CDevModeFields::GetWatermarkFlags() { return I32(908); }

void CDevModeFields::SetWatermarkFlags(LONG value) { Put32(908, value); }

LONG CDevModeFields::GetWatermarkSize() { return I16(932); }

void CDevModeFields::SetWatermarkSize(LONG value) { Put16(932, value); }

// These 16 bytes lie between the watermark flags at 908 and the color at 928, inside the block
// that SetWatermarkBlock replaces.
void CDevModeFields::GetBytes912(BYTE* out) { std::memcpy(out, m_devMode + 912, 16); }

void CDevModeFields::SetBytes912(const BYTE* data) { std::memmove(m_devMode + 912, data, 16); }

DriverDevMode* CDevModeFields::GetDevMode() { return reinterpret_cast<DriverDevMode*>(m_devMode); }

// Replaces the complete block, driver name and both version words included. PushDevMode is the
// variant that keeps the current driver name and can be undone.
void CDevModeFields::SetDevMode(const BYTE* data) { std::memmove(m_devMode, data, 1016); }

// Stops at byte 220, where the leading version begins, so the private settings survive. dmSize and
// dmDriverExtra are inside the copied range and take the source's values.
void CDevModeFields::SetPublicDevMode(const BYTE* data) { std::memmove(m_devMode, data, 220); }

LONG CDevModeFields::GetPrintFlags() { return I32(456); }

void CDevModeFields::SetPrintFlags(LONG value) { Put32(456, value); }

LONG CDevModeFields::GetPrintFlagsB() { return I32(460); }

void CDevModeFields::SetPrintFlagsB(LONG value) { Put32(460, value); }

LONG CDevModeFields::GetOptionValueA() { return I32(292); }

void CDevModeFields::SetOptionValueA(LONG value) { Put32(292, value); }

LONG CDevModeFields::GetPrintFlagsC() { return I32(468); }

void CDevModeFields::SetPrintFlagsC(LONG value) { Put32(468, value); }

LONG CDevModeFields::GetPrintFlagsD() { return I32(472); }

void CDevModeFields::SetPrintFlagsD(LONG value) { Put32(472, value); }

// Delivers the value twice, through the pointer and as the result, so color must not be null even
// if only the return value is wanted.
DWORD CDevModeFields::GetWatermarkColor(DWORD* color) {
  *color = LoadLE32(m_devMode + 928);
  return *color;
}

void CDevModeFields::SetDword928(LONG value) { Put32(928, value); }

LONG CDevModeFields::GetWord934() { return I16(934); }

void CDevModeFields::SetWord934(LONG value) { Put16(934, value); }

LONG CDevModeFields::GetWatermarkAspect() { return I16(936); }

void CDevModeFields::SetWatermarkAspect(LONG value) { Put16(936, value); }

// Edits bits in the same word that SetPrintFlags replaces as a whole. Here a nonzero on sets the
// mask; the Exact variants further down treat 2 or -1 as off.
void CDevModeFields::ChangePrintFlags(DWORD mask, LONG on) { ChangeFlags32(456, mask, on); }

BOOL CDevModeFields::TestPrintFlags(DWORD mask) { return TestFlags32(456, mask); }

void CDevModeFields::ChangePrintFlagsB(DWORD mask, LONG on) { ChangeFlags32(460, mask, on); }

BOOL CDevModeFields::TestPrintFlagsB(DWORD mask) { return TestFlags32(460, mask); }

void CDevModeFields::ChangePrintFlagsC(DWORD mask, LONG on) { ChangeFlags32(468, mask, on); }

BOOL CDevModeFields::TestPrintFlagsC(DWORD mask) { return TestFlags32(468, mask); }

void CDevModeFields::ChangePrintFlagsD(DWORD mask, LONG on) { ChangeFlags32(472, mask, on); }

BOOL CDevModeFields::TestPrintFlagsD(DWORD mask) { return TestFlags32(472, mask); }

void CDevModeFields::ChangeSizeRowDword428Flags(DWORD mask, LONG on) { ChangeFlags32(428, mask, on); }

BOOL CDevModeFields::TestSizeRowDword428Flags(DWORD mask) { return TestFlags32(428, mask); }

void CDevModeFields::ChangeSizeRowDword432Flags(DWORD mask, LONG on) { ChangeFlags32(432, mask, on); }

BOOL CDevModeFields::TestSizeRowDword432Flags(DWORD mask) { return TestFlags32(432, mask); }

void CDevModeFields::ChangeSizeRowDword436Flags(DWORD mask, LONG on) { ChangeFlags32(436, mask, on); }

BOOL CDevModeFields::TestSizeRowDword436Flags(DWORD mask) { return TestFlags32(436, mask); }

// The field is 16 bits wide, so it needs the 16-bit helper; a 32-bit change would also read and
// rewrite the separate flag word at 370.
void CDevModeFields::ChangeSizeRowWord368Flags(DWORD mask, LONG on) { ChangeFlags16(368, mask, on); }

BOOL CDevModeFields::TestSizeRowWord368Flags(DWORD mask) { return TestFlags16(368, mask); }

void CDevModeFields::ChangeSizeRowWord370Flags(DWORD mask, LONG on) { ChangeFlags16(370, mask, on); }

BOOL CDevModeFields::TestSizeRowWord370Flags(DWORD mask) { return TestFlags16(370, mask); }

// This word at 288 has no whole-value getter or setter here, just these two mask operations.
void CDevModeFields::ChangeOptionFlagsA(DWORD mask, LONG on) { ChangeFlags32(288, mask, on); }

BOOL CDevModeFields::TestOptionFlagsA(DWORD mask) { return TestFlags32(288, mask); }

void CDevModeFields::ChangeOptionValueAFlags(DWORD mask, LONG on) { ChangeFlags32(292, mask, on); }

BOOL CDevModeFields::TestOptionValueAFlags(DWORD mask) { return TestFlags32(292, mask); }

void CDevModeFields::ChangeUnitFlags(DWORD mask, LONG on) { ChangeFlags32(896, mask, on); }

BOOL CDevModeFields::TestUnitFlags(DWORD mask) { return TestFlags32(896, mask); }

// Same 32 bits as GetDword748, and also part of the block that SetTextBlock overwrites, so flags
// must be set again after loading a block.
void CDevModeFields::ChangeTextBlockFlags(DWORD mask, LONG on) { ChangeFlags32(748, mask, on); }

BOOL CDevModeFields::TestTextBlockFlags(DWORD mask) { return TestFlags32(748, mask); }

BOOL CDevModeFields::CopyDeviceName(WCHAR* out, UINT length) { return CopyTextOut(0, 32, out, length); }

// Compares bytes 328 to 455 one for one, including bytes without an accessor of their own, so rows
// can differ even when the known fields agree. Null counts as not equal.
BOOL CDevModeFields::CompareSizeRow(const BYTE* data) { return data && std::memcmp(data, m_devMode + 328, 128) == 0; }

BOOL CDevModeFields::CompareWatermarkBlock(const BYTE* data) { return data && std::memcmp(data, m_devMode + 904, 40) == 0; }

void CDevModeFields::ChangeOptionFlagsC(DWORD mask, LONG on) { ChangeFlags32(884, mask, on); }

BOOL CDevModeFields::TestOptionFlagsC(DWORD mask) { return TestFlags32(884, mask); }

LONG CDevModeFields::GetLogPixels() { return U16(166); }

void CDevModeFields::SetLogPixels(LONG value) { Put16(166, value); }

LONG CDevModeFields::GetBitsPerPel() { return I32(168); }

void CDevModeFields::SetBitsPerPel(LONG value) { Put32(168, value); }

LONG CDevModeFields::GetPelsWidth() { return I32(172); }

void CDevModeFields::SetPelsWidth(LONG value) { Put32(172, value); }

LONG CDevModeFields::GetPelsHeight() { return I32(176); }

void CDevModeFields::SetPelsHeight(LONG value) { Put32(176, value); }

// In DEVMODEW this slot is a union of dmNup and dmDisplayFlags, so code using the other name reads
// and writes the same four bytes.
LONG CDevModeFields::GetNup() { return I32(180); }

void CDevModeFields::SetNup(LONG value) { Put32(180, value); }

LONG CDevModeFields::GetDisplayFrequency() { return I32(184); }

void CDevModeFields::SetDisplayFrequency(LONG value) { Put32(184, value); }

WCHAR* CDevModeFields::GetFormNamePointer() { return reinterpret_cast<WCHAR*>(m_devMode + 102); }

// The 32 characters fill bytes 102 to 165, and the pixel density at 166 follows at once.
void CDevModeFields::SetFormName(const WCHAR* text) { SetText(102, 32, text); }

BOOL CDevModeFields::CopyFormName(WCHAR* out, UINT length) { return CopyTextOut(102, 32, out, length); }

void CDevModeFields::SetDeviceName(const WCHAR* text) { SetText(0, 32, text); }

void CDevModeFields::ChangeWatermarkFlags(DWORD mask, LONG on) { ChangeFlags32(908, mask, on); }

// Goes through the exact helper: on must be 1 to set the bits, and a call with 2 clears them. Pass
// a normalized BOOL, not the result of a mask test such as flags & 4.
void CDevModeFields::ChangeOptionFlagsBExact(DWORD mask, LONG on) { ChangeFlagsExact32(880, mask, on); }

BOOL CDevModeFields::TestOptionFlagsD(DWORD mask) { return TestFlags32(888, mask); }

void CDevModeFields::ChangeOptionFlagsDExact(DWORD mask, LONG on) { ChangeFlagsExact32(888, mask, on); }

LONG CDevModeFields::GetPrePrintStatus() { return I32(764); }
void CDevModeFields::SetPrePrintStatus(LONG value) { Put32(764, value); }

// Guards just its own half of the pair, so a valid width is stored even if the length is unset.
// Zero and negative values leave the old width, as in SetUserPaperSize.
void CDevModeFields::SetUserPaperWidth(LONG value) {
  if (value > 0) Put32(768, value);
}

void CDevModeFields::SetUserPaperLength(LONG value) {
  if (value > 0) Put32(772, value);
}

BOOL CDevModeFields::TestDialogFlags(DWORD mask) { return TestFlags32(944, mask); }

void CDevModeFields::ChangeDialogFlagsExact(DWORD mask, LONG on) { ChangeFlagsExact32(944, mask, on); }

LONG CDevModeFields::GetAreaExtentX() { return I32(808); }

LONG CDevModeFields::GetAreaExtentY() { return I32(812); }

// Changes one half of the pair that SetAreaExtent writes. Unlike the user paper setters it also
// accepts zero and negative values.
void CDevModeFields::SetAreaExtentX(LONG value) { Put32(808, value); }

void CDevModeFields::SetAreaExtentY(LONG value) { Put32(812, value); }

LONG CDevModeFields::GetAreaExtent2X() { return I32(848); }

LONG CDevModeFields::GetAreaExtent2Y() { return I32(852); }

void CDevModeFields::SetAreaExtent2X(LONG value) { Put32(848, value); }

void CDevModeFields::SetAreaExtent2Y(LONG value) { Put32(852, value); }

BOOL CDevModeFields::TestOptionFlagsB(DWORD mask) { return TestFlags32(880, mask); }

BOOL CDevModeFields::TestWatermarkFlags(DWORD mask) { return TestFlags32(908, mask); }

// The field spans bytes 304 to 319, and size must be exactly 16; 15 and 32 both fail.
BOOL CDevModeFields::GetInkCodes(BYTE* out, UINT size) { return CopyOutSized(304, 16, out, size); }

BOOL CDevModeFields::SetInkCodes(const BYTE* data, UINT size) { return CopyInSized(304, 16, data, size); }

LONG CDevModeFields::GetSizeRowDword424() { return I32(424); }

void CDevModeFields::SetSizeRowDword424(LONG value) { Put32(424, value); }

BOOL CDevModeFields::TestSizeRowDword424Flags(DWORD mask) { return TestFlags32(424, mask); }

WCHAR* CDevModeFields::GetTextString1Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 544); }

// Text strings 1 to 6 sit back to back, 16 WCHARs or 32 bytes each, so string n starts at 544 + 32
// * (n - 1); string 3 is at 608.
void CDevModeFields::SetTextString1(const WCHAR* text) { SetText(544, 16, text); }

WCHAR* CDevModeFields::GetTextString2Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 576); }

void CDevModeFields::SetTextString2(const WCHAR* text) { SetText(576, 16, text); }

WCHAR* CDevModeFields::GetTextString3Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 608); }

void CDevModeFields::SetTextString3(const WCHAR* text) { SetText(608, 16, text); }

void CDevModeFields::SetTextString4(const WCHAR* text) { SetText(640, 16, text); }

WCHAR* CDevModeFields::GetTextString5Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 672); }

void CDevModeFields::SetTextString5(const WCHAR* text) { SetText(672, 16, text); }

WCHAR* CDevModeFields::GetTextString6Pointer() { return reinterpret_cast<WCHAR*>(m_devMode + 704); }

void CDevModeFields::SetTextString6(const WCHAR* text) { SetText(704, 16, text); }

LONG CDevModeFields::GetDword740() { return I32(740); }

void CDevModeFields::SetDword740(LONG value) { Put32(740, value); }

LONG CDevModeFields::GetDword744() { return I32(744); }

void CDevModeFields::SetDword744(LONG value) { Put32(744, value); }

LONG CDevModeFields::GetDword464() { return I32(464); }

void CDevModeFields::SetDword464(LONG value) { Put32(464, value); }

void CDevModeFields::ChangeDword464Flags(DWORD mask, LONG on) { ChangeFlags32(464, mask, on); }

BOOL CDevModeFields::TestDword464Flags(DWORD mask) { return TestFlags32(464, mask); }

void CDevModeFields::GetTextBlock(BYTE* out) { std::memcpy(out, m_devMode + 480, 280); }

// Covers bytes 480 to 759: the six text strings plus the values at 736 to 752. Everything stored
// there through individual setters is replaced, while the word at 760 lies just outside.
void CDevModeFields::SetTextBlock(const BYTE* data) { std::memmove(m_devMode + 480, data, 280); }

LONG CDevModeFields::GetDword752() { return I32(752); }

void CDevModeFields::SetDword752(LONG value) { Put32(752, value); }

// Creates a zero-filled block and keeps it locked, since m_devMode is the locked address and must
// stay fixed while in use. The old pointer is replaced without being freed, so release an owned
// buffer first. On failure m_devMode keeps its previous value.
BOOL CDevModeFields::AllocateDevMode() {
  HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize);
  if (!block) return FALSE;
  void* p = GlobalLock(block);
  if (!p) {
    // Without an address the block could not be reached later, so it is given back before
    // reporting failure.
    GlobalFree(block);
    return FALSE;
  }
  m_devMode = static_cast<BYTE*>(p);
  return TRUE;
}

// Suits a buffer that comes from a global memory block, as AllocateDevMode makes. After success
// m_devMode is null and field access has to wait for a new allocation; a pending snapshot in
// m_saved is not touched.
BOOL CDevModeFields::FreeDevMode() {
  // Only the address is stored, so the handle is looked up from it. A pointer that yields no
  // handle returns FALSE and stays in place.
  HGLOBAL block = GlobalHandle(m_devMode);
  if (!block) return FALSE;
  GlobalUnlock(block);
  // GlobalFree returns null on success and the handle on failure, hence the inverted-looking test.
  // The member is cleared only once the block is really gone.
  if (GlobalFree(block) != nullptr) return FALSE;
  m_devMode = nullptr;
  return TRUE;
}

// The Raw setters write the same fields as their checked namesakes but take the low 16 bits as
// they are. SetDuplexRaw(0) stores 0, where SetDuplex(0) would store 1.
void CDevModeFields::SetOrientationRaw(LONG value) { Put16(76, value); }
void CDevModeFields::SetCopiesRaw(LONG value) { Put16(86, value); }
void CDevModeFields::SetColorRaw(LONG value) { Put16(92, value); }
void CDevModeFields::SetDuplexRaw(LONG value) { Put16(94, value); }
void CDevModeFields::SetCollateRaw(LONG value) { Put16(100, value); }
LONG CDevModeFields::GetSavedSettingId() { return I32(956); }
void CDevModeFields::SetSavedSettingId(LONG value) { Put32(956, value); }

// Saves the current settings, then loads buffer in their place while keeping the current driver
// name. One level is supported: a second push before a pop returns FALSE. buffer must hold
// kDriverDevModeSize bytes. Allocation and locking come before the first write, so a failed call
// leaves m_devMode as it was.
BOOL CDevModeFields::PushDevMode(const void* buffer) {
  if (m_saved || !buffer) return FALSE;
  HGLOBAL copy = GlobalAlloc(GHND, kDriverDevModeSize);
  BYTE* saved = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
  // Covers both a failed allocation and a failed lock; only in the second case is there a block to
  // free.
  if (!saved) {
    if (copy) GlobalFree(copy);
    return FALSE;
  }
  // The snapshot must be taken before the next copy overwrites m_devMode.
  std::memcpy(saved, m_devMode, kDriverDevModeSize);
  std::memmove(m_devMode, buffer, kDriverDevModeSize);
  // The incoming settings have just replaced the driver name, so the current one is put back from
  // the snapshot.
  std::memcpy(m_devMode + offsetof(DriverDevMode, DriverName), saved + offsetof(DriverDevMode, DriverName),
              sizeof(DriverDevMode::DriverName));
  GlobalUnlock(copy);
  // Stored last and unlocked, so m_saved refers to a complete snapshot; PopDevMode locks it again
  // when needed.
  m_saved = copy;
  return TRUE;
}

// Ends a push: optionally hands the edited settings to out, then restores the saved ones,
// including the original driver name. Passing null discards the edits. Returns FALSE when nothing
// was pushed.
BOOL CDevModeFields::PopDevMode(void* out) {
  if (!m_saved) return FALSE;
  const BYTE* saved = static_cast<const BYTE*>(GlobalLock(m_saved));
  // m_saved is kept on this path, so the snapshot is not lost and the pop can be tried again.
  if (!saved) return FALSE;
  // Has to run before the restore, which overwrites the edited settings. out needs room for
  // kDriverDevModeSize bytes.
  if (out) std::memmove(out, m_devMode, kDriverDevModeSize);
  std::memcpy(m_devMode, saved, kDriverDevModeSize);
  GlobalUnlock(m_saved);
  GlobalFree(m_saved);
  // Clearing the handle permits the next PushDevMode and keeps the destructor from freeing the
  // block a second time.
  m_saved = nullptr;
  return TRUE;
}
