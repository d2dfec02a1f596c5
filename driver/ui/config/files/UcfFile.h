#pragma once
// The user settings file: per printer model, the settings the user saved
// under a name (each a whole DriverDevMode with a name, a comment and a
// time stamp) and the user-defined paper sizes. The model data says how
// many of each the file holds (its counts k4 and k5) and where it lies
// ("UcfFileI" in the per-driver data folder, with the ink-set suffix).
//
// The file is loaded at the first question and written whole after every
// change. Records in use are kept together at the start of each array:
// saved settings most recent first, user papers in the order of creation.
// Operations on a record index fail (0) unless the index names a record in
// use; copies fail unless the caller's size is exactly the field's size.
// Results are 1 for success and 0 for failure unless noted.

#include <cstddef>
#include <vector>

#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/files/UcfFileRecords.h"
#include "platform/base/types/WinTypes.h"

class CUcfFile : public virtual CModelCapData {
 public:
  CUcfFile();
  ~CUcfFile() override;

  // Writes the header and every record over the file (created when
  // missing, never truncated, so bytes past the current records stay).
  // With reloadFirst, loads first and fails when that fails. 0 when the
  // file cannot be opened or a write falls short.
  virtual BOOL Save(BOOL reloadFirst);
  virtual BOOL LoadIfNeeded();
  virtual BOOL TestSavedFlags428(LONG index, DWORD mask);
  virtual BOOL TestSavedFlags432(LONG index, DWORD mask);
  virtual BOOL TestSavedFlags436(LONG index, DWORD mask);
  virtual BOOL TestSavedFlags368(LONG index, DWORD mask);
  virtual BOOL TestSavedFlags370(LONG index, DWORD mask);
  virtual BOOL TestPaperFlags4(LONG index, DWORD mask);
  virtual BOOL TestPaperFlags16(LONG index, DWORD mask);
  virtual BOOL TestPaperFlags20(LONG index, DWORD mask);
  virtual BOOL TestPaperFlags24(LONG index, DWORD mask);
  // The counts of records in use; 0 and result 0 when loading failed.
  virtual BOOL GetUsedSavedCount(LONG* count);
  virtual BOOL GetUsedPaperCount(LONG* count);
  virtual BOOL GetPaperId(LONG index, LONG* value);
  virtual BOOL GetPaperUnit(LONG index, LONG* value);
  virtual BOOL CopyPaperExtent(LONG index, void* buffer, UINT size);  // width and length, 8 bytes
  virtual BOOL GetPaperSourceMask(LONG index, LONG* value);
  virtual BOOL GetPaperLandscape(LONG index, LONG* value);
  virtual BOOL GetPaperSlot(LONG index, LONG* value);
  virtual BOOL GetPaperStatus(LONG index, LONG* value);
  virtual BOOL CopyPaperName(LONG index, WCHAR* text, UINT count);
  virtual BOOL CopyPaperRecord(LONG index, void* buffer, UINT size);
  virtual BOOL GetPaperDword20(LONG index, LONG* value);
  virtual BOOL CopySavedName(LONG index, WCHAR* text, UINT count);
  virtual BOOL GetSavedQualityCode(LONG index, LONG* value);
  virtual BOOL GetSavedColourMode(LONG index, LONG* value);
  virtual BOOL CopySavedDevMode(LONG index, void* buffer, UINT size);
  // 1 when the given DriverDevMode equals the saved one byte for byte.
  virtual BOOL CompareSavedDevMode(LONG index, const void* devMode, UINT size);
  virtual BOOL GetSavedColourAdjustment(LONG index, LONG* value);
  virtual BOOL GetPaperWord32(LONG index, LONG* value);
  virtual BOOL GetPaperDword24(LONG index, LONG* value);
  virtual BOOL GetSavedMediaId(LONG index, LONG* value);
  virtual BOOL GetPaperWord34(LONG index, LONG* value);
  virtual BOOL GetPaperWord36(LONG index, LONG* value);
  virtual BOOL GetPaperWord38(LONG index, LONG* value);
  virtual BOOL GetPaperWord40(LONG index, LONG* value);
  virtual BOOL GetPaperWord44(LONG index, LONG* value);
  virtual BOOL GetPaperWord28(LONG index, LONG* value);
  virtual BOOL GetPaperWord30(LONG index, LONG* value);
  virtual BOOL GetPaperByte46(LONG index, LONG* value);
  virtual BOOL SetSavedDevMode(LONG index, const void* devMode, UINT size);
  virtual BOOL SetSavedName(LONG index, const WCHAR* name);
  virtual BOOL SetSavedStatus(LONG index, LONG value);
  virtual BOOL SetUsedSavedCount(LONG count);
  virtual BOOL SetPaperSourceMask(LONG index, LONG value);
  virtual BOOL SetPaperExtent(LONG index, const void* data, UINT size);
  virtual BOOL SetPaperUnit(LONG index, LONG value);
  virtual BOOL SetPaperSlot(LONG index, LONG value);
  virtual BOOL SetUsedPaperCount(LONG count);
  virtual BOOL SetPaperLandscape(LONG index, LONG value);
  virtual BOOL SetPaperRecord(LONG index, const void* data, UINT size);
  virtual BOOL SetPaperStatus(LONG index, LONG value);
  virtual BOOL SetPaperName(LONG index, const WCHAR* name);
  virtual BOOL SetPaperId(LONG index, LONG value);
  virtual BOOL SetPaperDword20(LONG index, LONG value);
  virtual BOOL SetPaperDword24(LONG index, LONG value);
  virtual BOOL SetPaperWord28(LONG index, LONG value);
  virtual BOOL SetPaperWord30(LONG index, LONG value);
  virtual BOOL SetPaperWord32(LONG index, LONG value);
  virtual BOOL SetPaperWord34(LONG index, LONG value);
  virtual BOOL SetPaperWord36(LONG index, LONG value);
  virtual BOOL SetSavedWatermarkBlock(LONG index, const void* data, UINT size);  // 40 bytes
  virtual BOOL SetSavedWatermarkIndex(LONG index, LONG value);
  virtual BOOL SetSavedWord906(LONG index, LONG value);
  virtual BOOL SetSavedWatermarkFlags(LONG index, LONG value);
  virtual BOOL SetSavedWatermarkSize(LONG index, LONG value);
  virtual BOOL SetSavedBytes912(LONG index, const void* data, UINT size);  // 16 bytes
  virtual BOOL SetPaperWord38(LONG index, LONG value);
  virtual BOOL SetPaperWord40(LONG index, LONG value);
  virtual BOOL SetPaperWord44(LONG index, LONG value);
  virtual BOOL GetPaperWord2(LONG index, LONG* value);
  virtual BOOL GetSavedDword424(LONG index, LONG* value);
  virtual BOOL TestSavedFlags424(LONG index, DWORD mask);
  virtual BOOL SetSavedDword424(LONG index, LONG value);
  virtual BOOL GetSavedWord384(LONG index, LONG* value);
  virtual BOOL GetSavedWord386(LONG index, LONG* value);
  virtual BOOL GetSavedWord388(LONG index, LONG* value);
  virtual BOOL GetSavedWord390(LONG index, LONG* value);
  virtual BOOL GetSavedWord392(LONG index, LONG* value);
  virtual BOOL GetSavedWord394(LONG index, LONG* value);
  virtual BOOL GetSavedWord396(LONG index, LONG* value);
  // The six strings of the saved TextBlock (16 characters each), copied
  // out bounded by the caller's count and in bounded to the field.
  virtual BOOL CopySavedTextString1(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString1(LONG index, const WCHAR* text);
  virtual BOOL CopySavedTextString2(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString2(LONG index, const WCHAR* text);
  virtual BOOL CopySavedTextString3(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString3(LONG index, const WCHAR* text);
  virtual BOOL CopySavedTextString4(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString4(LONG index, const WCHAR* text);
  virtual BOOL CopySavedTextString5(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString5(LONG index, const WCHAR* text);
  virtual BOOL CopySavedTextString6(LONG index, WCHAR* text, UINT count);
  virtual BOOL SetSavedTextString6(LONG index, const WCHAR* text);
  virtual BOOL GetSavedDword736(LONG index, LONG* value);
  virtual BOOL SetSavedDword736(LONG index, LONG value);
  virtual BOOL GetSavedDword740(LONG index, LONG* value);
  virtual BOOL SetSavedDword740(LONG index, LONG value);
  virtual BOOL GetSavedDword744(LONG index, LONG* value);
  virtual BOOL SetSavedDword744(LONG index, LONG value);
  virtual BOOL TestSavedFlags748(LONG index, DWORD mask);
  virtual BOOL GetSavedDword752(LONG index, LONG* value);
  virtual BOOL SetSavedDword752(LONG index, LONG value);
  // Takes a paper in use out of the array without loading or saving.
  virtual BOOL RemovePaperAt(LONG index);
  virtual BOOL Reload();
  // Removes the paper in use with that id and saves (also when none
  // matched); 1 when one matched. The settings object replaces this with
  // its own version, which also corrects the saved settings.
  virtual BOOL DeletePaperById(LONG id);

  // 0 no name or no data, 1 stored, 2 the name exists and flags bit 0 is
  // clear, 3 every user-paper slot is in use.
  LONG AddUserPaper(const WCHAR* name, LONG width, LONG length, LONG unit, DWORD flags);
  LONG AddOrReplacePaper(const BYTE* record, DWORD flags);
  // record: a 2064-byte saved-setting record whose devMode the caller
  // filled; the name, comment, status and id are written into it. Results
  // as AddOrReplacePaper, with 0 also for a null record, name or id.
  LONG StoreSaved(const WCHAR* name, const WCHAR* comment, BYTE* record, LONG* id, DWORD flags);
  BOOL DeleteSavedByName(const WCHAR* name);
  LONG FindSavedByName(const WCHAR* name);  // index or -1
  LONG FindSavedById(LONG id);               // index or -1

  // Single fields of a saved setting, for the settings summary and checks.
  BOOL GetSavedWord346(LONG index, LONG* value);
  BOOL GetSavedWord350(LONG index, LONG* value);
  BOOL GetSavedDword352(LONG index, LONG* value);
  BOOL GetSavedSourceIndex(LONG index, LONG* value);
  BOOL GetSavedWord372(LONG index, LONG* value);
  BOOL GetSavedWord374(LONG index, LONG* value);
  BOOL GetSavedWord376(LONG index, LONG* value);
  BOOL GetSavedWord378(LONG index, LONG* value);
  BOOL GetSavedWord380(LONG index, LONG* value);
  BOOL GetSavedWord382(LONG index, LONG* value);
  BOOL GetSavedOrientation(LONG index, LONG* value);
  BOOL GetSavedPaperSize(LONG index, LONG* value);
  BOOL GetSavedDefaultSource(LONG index, LONG* value);
  BOOL GetSavedId(LONG index, LONG* value);
  BOOL CopySavedTime(LONG index, void* buffer, UINT size);
  BOOL CopySavedComment(LONG index, WCHAR* text, UINT count);

  // Where the file was found at the last load; empty before.
  const WCHAR* GetUcfPath() const { return m_path; }

 private:
  enum class Field { I16, U16, I32 };
  BOOL Load();
  void MakeDefaults();
  bool ReadFile();
  void CountUsed();
  BYTE* Saved(LONG index);
  BYTE* Paper(LONG index);
  BYTE* SavedSlot(std::size_t slot) { return m_saved.data() + slot * sizeof(ucf::SavedRecord); }
  BYTE* PaperSlot(std::size_t slot) { return m_papers.data() + slot * sizeof(ucf::PaperRecord); }
  BOOL ReadSaved(LONG index, std::size_t offset, Field type, LONG* value);
  BOOL WriteSaved(LONG index, std::size_t offset, Field type, LONG value);
  BOOL TestSaved(LONG index, std::size_t offset, Field type, DWORD mask);
  BOOL ReadPaper(LONG index, std::size_t offset, Field type, LONG* value);
  BOOL WritePaper(LONG index, std::size_t offset, Field type, LONG value);
  BOOL TestPaper(LONG index, std::size_t offset, Field type, DWORD mask);
  BOOL CopyOut(BYTE* record, std::size_t offset, UINT fieldSize, void* buffer, UINT size);
  BOOL CopyIn(BYTE* record, std::size_t offset, UINT fieldSize, const void* data, UINT size);
  BOOL CopyTextOut(BYTE* record, std::size_t offset, UINT fieldChars, WCHAR* text, UINT count);
  BOOL CopyTextIn(BYTE* record, std::size_t offset, UINT fieldChars, const WCHAR* text);
  LONG FindPaperByName(const WCHAR* name);
  LONG NewPaperId();
  DWORD UserPaperSourceMask(LONG width, LONG length, LONG unit);
  LONG ModelUserSizeRow();
  void RefreshSavedSourceFields(BYTE* devMode);
  LONG ReplaceSaved(LONG index, BYTE* record, bool isNew);

  WORD m_loadedVersion = 0;
  WORD m_usedSaved = 0;
  WORD m_usedPapers = 0;
  WORD m_savedCapacity = 0;
  WORD m_paperCapacity = 0;
  std::vector<BYTE> m_saved;
  std::vector<BYTE> m_papers;
  WCHAR m_path[MAX_PATH] = {};
};
