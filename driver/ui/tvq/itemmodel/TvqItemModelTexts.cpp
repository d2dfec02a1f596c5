// The texts of the item model (display texts of values, the notice of the
// current settings, preset names, names and paths) and the queries behind
// the printer-type record.

#include <algorithm>
#include <vector>

#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/CodePage.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

constexpr int kTextChars = 4096;
// Source texts are numbered from here: a stored word of 3 means string 1533.
constexpr LONG kSourceTextBase = 1530;
constexpr LONG kPresetTextBase = 40000;
constexpr std::size_t kPathChars = 261;

// The buffer starts zeroed and has one character more than LoadStringW is told, so the text is
// terminated in any case. A number without a string gives an empty text, not an error.
WString LoadWide(HMODULE module, UINT number) {
  std::vector<WCHAR> buffer(kTextChars + 1, 0);
  LoadStringW(module, number, buffer.data(), kTextChars);
  return WString(buffer.data());
}

// Works in place for wide and ANSI strings alike. Just character 10 becomes a blank, so the length
// stays the same and carriage returns remain.
template <class S>
void BlankLineFeeds(S* text) {
  std::replace(text->begin(), text->end(), static_cast<typename S::value_type>(10),
               static_cast<typename S::value_type>(32));
}

}  // namespace

LONG LoadResTextW(HMODULE module, WString* text, UINT number) {
  *text = LoadWide(module, number);
  return tvqitem::kOk;
}

// Converted text can need more bytes than it had characters, so the limit is applied again after
// the conversion. Rebuilding from c_str() ends the text at its first null.
LONG LoadResTextA(HMODULE module, std::string* text, UINT number) {
  std::string ansi = WideToAnsi(LoadWide(module, number));
  if (ansi.size() > static_cast<std::size_t>(kTextChars)) ansi.resize(kTextChars);
  *text = std::string(ansi.c_str());
  return tvqitem::kOk;
}

LONG LoadResNoticeW(HMODULE module, WString* text, UINT number) {
  LoadResTextW(module, text, number);
  BlankLineFeeds(text);
  return tvqitem::kOk;
}

LONG LoadResNoticeA(HMODULE module, std::string* text, UINT number) {
  LoadResTextA(module, text, number);
  BlankLineFeeds(text);
  return tvqitem::kOk;
}

// ---- display texts of values ----------------------------------------------------------

LONG CTvqItemModel::GetItemTextId(LONG kind, LONG value, LONG* number) {
  *number = -1;
  if (!m_settings) return tvqitem::kNotBound;
  // For kinds 1 to 3, a failed row lookup passes its own code on, while a row whose text word
  // can't be read gives kModelData. In both cases the number stays -1.
  return Guard([&]() -> LONG {
    LONG row = 0, code = tvqitem::kOk, id = 0;
    switch (kind) {
      case 1:
        code = FindSourceRow(value, &row);
        if (code == tvqitem::kOk && !S().GetRow64Word2(static_cast<UINT>(row), &id)) code = tvqitem::kModelData;
        if (code == tvqitem::kOk) *number = id + kSourceTextBase;
        return code;
      case 2:
        code = FindPaperRow(value, true, &row);
        if (code == tvqitem::kOk && !S().GetRow56Word2(static_cast<UINT>(row), &id)) code = tvqitem::kModelData;
        // A text word of -1 means that the paper code is itself the string number; otherwise the
        // word is used as it stands, with no base added.
        if (code == tvqitem::kOk) *number = id == -1 ? value : id;
        return code;
      case 3:
        code = FindMediaRow(value, &row);
        if (code == tvqitem::kOk && !S().GetRow48Word16(static_cast<UINT>(row), &id)) code = tvqitem::kModelData;
        if (code == tvqitem::kOk) *number = ItemTextId(id);
        return code;
      case 4: return QualityTextId(value, number);
      default: return tvqitem::kInvalid;
    }
  });
}

// Finds the text by running the quality scan of the current settings with collecting switched on;
// the list itself goes to m_scratch and is not used. The flag is reset before the code is checked,
// so a failed scan doesn't leave it on.
LONG CTvqItemModel::QualityTextId(LONG value, LONG* number) {
  m_collectTexts = true;
  m_targetValue = value;
  m_foundTextId = -1;
  m_scratch.clear();
  const LONG code = QualityScan(false, &m_scratch);
  m_collectTexts = false;
  if (code != tvqitem::kOk) return code;
  // Reached when the current settings don't offer the value, or when the last row giving it has a
  // code without a text.
  if (m_foundTextId == -1) return tvqitem::kInvalid;
  *number = m_foundTextId;
  return tvqitem::kOk;
}

// The text is emptied first, so it is empty after every error return before the load. Both the
// settings and the resource module must be bound, although the number alone needs just the
// settings.
LONG CTvqItemModel::GetItemTextW(LONG kind, LONG value, WString* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  LONG number = -1;
  const LONG code = GetItemTextId(kind, value, &number);
  if (code != tvqitem::kOk) return code;
  return Guard([&] { return LoadResTextW(m_resources->Handle(), text, static_cast<UINT>(number)); });
}

LONG CTvqItemModel::GetItemTextA(LONG kind, LONG value, std::string* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  LONG number = -1;
  const LONG code = GetItemTextId(kind, value, &number);
  if (code != tvqitem::kOk) return code;
  return Guard([&] { return LoadResTextA(m_resources->Handle(), text, static_cast<UINT>(number)); });
}

// ---- the notice of the current settings --------------------------------------------------------

LONG CTvqItemModel::NoticeNumber(LONG* number) {
  *number = -1;
  const LONG mode = S().GetModeIndex();
  const LONG media = S().GetMediaId();
  // This case is tested before the source, so for these two media codes notice 3544 wins over the
  // cut and source notices below.
  if (S().TestRow240Flags20(static_cast<UINT>(mode), 0x8000000) &&
      ((media == 355 && S().TestModelFlags122(64)) || (media == 335 && S().TestModelFlags122(16)))) {
    *number = 3544;
    return tvqitem::kOk;
  }
  const LONG row = CurrentSourceRow();
  if (SourceA(row, 0x4000)) {
    LONG cut = -1;
    const LONG code = GetValue(TVQ_ITEM_AUTO_CUT, &cut);
    if (code != tvqitem::kOk) return code;
    // Values 3 and 5 are the cuts that bring a notice, and only on models with flag 4. Otherwise
    // the number stays -1 with kOk, meaning no notice.
    if ((cut == 3 || cut == 5) && S().TestModelFlags122(4)) *number = 4174;
    return tvqitem::kOk;
  }
  if (SourceA(row, 0x400000)) {
    if (S().TestModelFlags122(2)) *number = 8211;
    return tvqitem::kOk;
  }
  // Other sources ask item 5 and give no notice.
  LONG option = -1;
  // The value is dropped but the code is returned, so a failure to read item 5 makes the whole
  // notice query fail.
  return GetValue(TVQ_ITEM_OPTION_884_2, &option);
}

LONG CTvqItemModel::GetMessageW(WString* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG number = -1;
    const LONG code = NoticeNumber(&number);
    // No notice is a success with an empty text, so callers must look at the text as well as the
    // code.
    if (code != tvqitem::kOk || number < 0) return code;
    return LoadResNoticeW(m_resources->Handle(), text, static_cast<UINT>(number));
  });
}

LONG CTvqItemModel::GetMessageA(std::string* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG number = -1;
    const LONG code = NoticeNumber(&number);
    if (code != tvqitem::kOk || number < 0) return code;
    return LoadResNoticeA(m_resources->Handle(), text, static_cast<UINT>(number));
  });
}

// ---- preset names, names and paths -----------------------------------------------------------------

LONG CTvqItemModel::GetPresetTextW(LONG n, WString* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  // The three preset names are strings 40000 to 40002; the check keeps other numbers from reaching
  // unrelated strings.
  if (n < 0 || n > 2) return tvqitem::kInvalid;
  return Guard([&] { return LoadResTextW(m_resources->Handle(), text, static_cast<UINT>(kPresetTextBase + n)); });
}

LONG CTvqItemModel::GetPresetTextA(LONG n, std::string* text) {
  text->clear();
  if (!m_settings || !m_resources) return tvqitem::kNotBound;
  if (n < 0 || n > 2) return tvqitem::kInvalid;
  return Guard([&] { return LoadResTextA(m_resources->Handle(), text, static_cast<UINT>(kPresetTextBase + n)); });
}

LONG CTvqItemModel::GetModelNameW(WString* text) {
  text->clear();
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    // The qualified name calls the CDevModeFields version even if a derived class has its own
    // GetDriverName.
    const WCHAR* name = S().CDevModeFields::GetDriverName();
    if (!name) return tvqitem::kModelData;
    // The driver name field is 32 characters, not always terminated.
    *text = WString(name, std::find(name, name + 32, u'\0'));
    return tvqitem::kOk;
  });
}

// Converts the wide result, so both forms share the 32-character limit and the error codes. The
// conversion has its own Guard because it runs after the wide call has returned.
LONG CTvqItemModel::GetModelNameA(std::string* text) {
  text->clear();
  WString wide;
  const LONG code = GetModelNameW(&wide);
  if (code != tvqitem::kOk) return code;
  return Guard([&]() -> LONG {
    *text = WideToAnsi(wide);
    return tvqitem::kOk;
  });
}

// The path is copied to the result only after the query succeeds; on failure the text stays empty.
LONG CTvqItemModel::GetKvfVsgModulePathW(WString* text) {
  text->clear();
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    WCHAR path[kPathChars] = {};
    if (!S().GetKvfVsgModulePath(path, kPathChars)) return tvqitem::kModelData;
    *text = path;
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::GetKvfVsgModulePathA(std::string* text) {
  text->clear();
  WString wide;
  const LONG code = GetKvfVsgModulePathW(&wide);
  if (code != tvqitem::kOk) return code;
  return Guard([&]() -> LONG {
    *text = WideToAnsi(wide);
    return tvqitem::kOk;
  });
}

// Same pattern as the module path above, but the driver info object is asked and there is no ANSI
// form.
LONG CTvqItemModel::GetPresetApiModulePath(WString* text) {
  text->clear();
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    WCHAR path[kPathChars] = {};
    if (!S().DriverInfo().GetPresetApiModulePath(path, kPathChars)) return tvqitem::kModelData;
    *text = path;
    return tvqitem::kOk;
  });
}

// ---- printer-type queries ------------------------------------------------------------------------------

LONG CTvqItemModel::GetModelKind(LONG* value) {
  *value = 99;
  if (!m_settings) return tvqitem::kNotBound;
  LONG kind = 0;
  // Just 1 and 2 are passed on. For another kind, or an unreadable byte, the caller gets
  // kNotApplicable and keeps 99.
  if (!S().GetModelByte121(&kind) || (kind != 1 && kind != 2)) return tvqitem::kNotApplicable;
  *value = kind;
  return tvqitem::kOk;
}

// The answer is 2 with model flag 1 and otherwise 1, which is also what the caller holds after
// kNotBound.
LONG CTvqItemModel::GetModelFlag1Kind(LONG* value) {
  *value = 1;
  if (!m_settings) return tvqitem::kNotBound;
  if (S().TestModelFlags122(1)) *value = 2;
  return tvqitem::kOk;
}

// A constant, so it can be asked before settings are bound.
LONG CTvqItemModel::GetInterfaceLevel(LONG* value) {
  *value = 2005;
  return tvqitem::kOk;
}

LONG CTvqItemModel::GetField348Kind(LONG* value) {
  *value = 0;
  if (!m_settings) return tvqitem::kNotBound;
  // The top bit of the word is masked off before the comparison: 0x8004 counts as 4 and gives 1.
  // Kinds other than 4 and 5 give 0 with kOk.
  const LONG kind = S().GetSizeRowWord348() & 0x7FFF;
  if (kind == 4) *value = 1;
  if (kind == 5) *value = 2;
  return tvqitem::kOk;
}

LONG CTvqItemModel::HasSourceFlag1024(LONG* value) {
  *value = 0;
  if (!m_settings) return tvqitem::kNotBound;
  LONG count = 0;
  if (!S().GetRow64Count(&count)) return tvqitem::kModelData;
  for (LONG row = 0; row < count; ++row)
    if (SourceB(row, 1024)) *value = 1;
  return tvqitem::kOk;
}

// Packs up to four ink set codes into one DWORD, lowest mask bit in the lowest byte. With mask 10
// (bits 1 and 3), codes[1] = 5 and codes[3] = 7, the id is 5 + 7 * 256 = 1797.
LONG CTvqItemModel::GetPrinterId(DWORD* value) {
  *value = 0;
  if (!m_settings) return tvqitem::kNotBound;
  LONG mask = 0, row = 0;
  S().GetModelDword116(&mask);
  // An empty mask is a valid answer with id 0; the ink set table is not read then.
  if (mask == 0) return tvqitem::kOk;
  BYTE codes[16] = {};
  if (!S().GetModelWord114(&row) || !S().GetInkSetCodes(static_cast<UINT>(row), codes, sizeof codes))
    return tvqitem::kModelData;
  DWORD id = 0;
  int taken = 0;
  // taken moves on for set bits only, so the bytes are filled without gaps. The loop stops after
  // four codes, and later mask bits are ignored.
  for (int i = 0; i < 16 && taken < 4; ++i)
    if (static_cast<DWORD>(mask) & (1u << i)) id |= static_cast<DWORD>(codes[i]) << (8 * taken++);
  *value = id;
  return tvqitem::kOk;
}
