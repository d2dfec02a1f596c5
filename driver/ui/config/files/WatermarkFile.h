#pragma once
// The watermark list file: the marks the driver can print on a page, first
// the built-in marks (made from strings of the driver's user-interface
// resource library in the user's language), then the marks the user added.
// The list lies in the per-driver data folder ("WatFileI") and is loaded at
// the first question. A missing or damaged file is replaced by a fresh list
// of the built-in marks; a list made for another resource language gets the
// new built-in marks and keeps the user's marks behind them. The bitmap of
// a built-in text mark is drawn by the driver's preview module when its
// file is missing, always into the folder of the list: the path a list
// stores for a text mark only names the file there.
//
// Operations on a mark take its index in the list (built-in marks first)
// and fail (0) unless the index names a mark of the loaded list; copies
// fail unless the caller's size is the field's size. Every operation but
// MakeTextMarkBitmap and RemakeAllTextMarks loads the list first and fails
// when that fails. Results are 1 for success and 0 for failure unless
// noted. User marks are added and removed by the callers through
// GetRecords/ReplaceRecords, SetUserCount, SetTotalCount and Save.

#include <cstddef>
#include <vector>

#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "platform/base/types/WinTypes.h"

// The colour of a built-in mark by its letter in the resource library's
// colour string, as the 4 bytes blue, green, red, 0 read little-endian:
// "A" blue and green, "B" blue, "F" blue and red, "R" red, "L" green, "Y"
// green and red, any other letter black.
DWORD WatermarkColourOfLetter(WCHAR letter);

// Width and height of a mark's bitmap from the first 54 bytes of its file
// image (the 14-byte file header and the bitmap header after it). False
// when fewer bytes are given or the image does not start with "BM". A
// 12-byte core header gives its 16-bit sizes, any other its 32-bit ones.
bool ReadMarkBitmapSize(const BYTE* image, std::size_t size, LONG* width, LONG* height);
constexpr std::size_t kMarkBitmapHeadSize = 54;

class CWatermarkFile : public virtual CModelCapData {
 public:
  CWatermarkFile();
  ~CWatermarkFile() override;

  // Writes the header and every mark over the file (created when missing,
  // never truncated). 0 when the list cannot be loaded or the file cannot
  // be opened or written whole.
  virtual BOOL Save();
  virtual BOOL GetTotalCount(LONG* count);
  virtual BOOL GetBuiltInCount(LONG* count);
  virtual BOOL GetUserCount(LONG* count);
  virtual BOOL GetUserCapacity(LONG* count);
  // Texts are copied bounded by the caller's count and terminated.
  virtual BOOL CopyMarkName(LONG index, WCHAR* text, UINT count);
  virtual BOOL CopyMarkBitmapPath(LONG index, WCHAR* text, UINT count);
  // Where the reduced copy (SWB file) of a mark lies: the file name of the
  // path its record stores, in the folder CopyMarkCacheFolder gives; empty
  // when the stored path names no file. The stored folder is never used.
  virtual BOOL CopyMarkPreparedPath(LONG index, WCHAR* text, UINT count);
  // The folder (with its separator) of a mark's reduced copy: the list's own
  // folder for a built-in mark (beside its drawn bitmap), the user's private
  // folder "watermarks" (KaveloUserPrivateFolder) for a mark the user added.
  virtual BOOL CopyMarkCacheFolder(LONG index, WCHAR* folder, UINT count);
  virtual BOOL GetMarkKind(LONG index, LONG* value);
  virtual BOOL GetMarkTextId(LONG index, LONG* value);
  virtual BOOL GetMarkColor(LONG index, void* buffer, UINT size);  // 4 bytes
  virtual BOOL GetMarkDensity(LONG index, LONG* value);
  virtual BOOL GetMarkWord122(LONG index, LONG* value);
  virtual BOOL CopyMarkBytes126(LONG index, void* buffer, UINT size);  // 16 bytes
  virtual BOOL GetMarkSize(LONG index, LONG* value);
  virtual BOOL GetMarkOnValue(LONG index, LONG* value);
  virtual BOOL CopyMarkRecord(LONG index, void* buffer, UINT size);  // 1496 bytes
  virtual BOOL GetMarkAspect(LONG index, LONG* value);
  // The user count must lie within the capacity and the total count within
  // the built-in count plus the capacity (the room of the record array).
  virtual BOOL SetUserCount(LONG count);
  virtual BOOL SetMarkWord122(LONG index, LONG value);
  virtual BOOL SetMarkBytes126(LONG index, const void* data, UINT size);
  virtual BOOL SetMarkSize(LONG index, LONG value);
  virtual BOOL SetMarkOnValue(LONG index, LONG value);
  virtual BOOL SetTotalCount(LONG count);
  virtual BOOL SetMarkRecord(LONG index, const void* data, UINT size);
  virtual BOOL SetMarkAspect(LONG index, LONG value);
  // The record array (room for the built-in marks and the user capacity);
  // null when the list cannot be loaded.
  virtual BYTE* GetRecords();
  // Copies size bytes over the record array; 0 when they do not fit it.
  virtual BOOL ReplaceRecords(const void* buffer, UINT size);
  // Draws the bitmap file of a text mark when it is missing: the result of
  // the preview module, 1 when the file is already there.
  virtual BOOL MakeTextMarkBitmap(LONG index);
  virtual BOOL RemakeAllTextMarks();

  // Loads the list; 0 for a model without watermarks or a list that cannot
  // be read or made. A list that stays unloaded is tried again next time.
  BOOL Load();
  BOOL IsListLoaded() const { return m_loaded; }
  BOOL EnsureListLoaded() { return m_loaded ? TRUE : Load(); }
  // The aspect (|width| x 100 / |height|) of a mark's bitmap file, drawing
  // the file first for a text mark; 0 when the file cannot be measured.
  LONG GetMarkScale(const BYTE* record, LONG index, BOOL loadFirst);
  // The language of the user-interface resource library; 1033 without one.
  WORD GetResourceLanguage();
  const WCHAR* GetListPath() const { return m_path; }

 private:
  // The aspect (width in hundredths of the height) of a picture of the
  // resource library; 0 when it is not a bitmap.
  LONG PictureAspect(UINT id);
  enum class ReadResult { Read, Unreadable, Damaged };
  ReadResult ReadList();
  BOOL Rebuild();
  void KeepUserMarks(const std::vector<BYTE>& oldRecords, DWORD oldBuiltIn, DWORD oldUser);
  // Draws the mark into the driver's folder, under the file name of the
  // stored path.
  BOOL DrawTextMark(LONG index, const WCHAR* storedPath);
  bool LoadResourceModule();
  BYTE* Mark(LONG index);
  BYTE* MarkNoLoad(LONG index);
  std::size_t RecordRoom() const { return static_cast<std::size_t>(m_builtInCount) + m_userCapacity; }
  BOOL ReadField(LONG index, std::size_t offset, bool isSigned16, LONG* value);
  BOOL WriteField16(LONG index, std::size_t offset, LONG value);
  BOOL CopyFieldOut(LONG index, std::size_t offset, UINT fieldSize, void* buffer, UINT size);
  BOOL CopyFieldIn(LONG index, std::size_t offset, UINT fieldSize, const void* data, UINT size);
  BOOL CopyTextOut(LONG index, std::size_t offset, WCHAR* text, UINT count);

  DWORD m_totalCount = 0;
  DWORD m_builtInCount = 0;
  DWORD m_userCount = 0;
  DWORD m_userCapacity = 0;
  WORD m_language = 0;
  bool m_loaded = false;
  std::vector<BYTE> m_records;
  WCHAR m_path[MAX_PATH] = {};
  WCHAR m_resourcePath[MAX_PATH] = {};
  HMODULE m_resourceModule = nullptr;
};
