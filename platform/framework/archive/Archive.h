#pragma once
// A binary stream of values and objects over a CFile, in the framework's
// archive format. Stored documents, the clipboard and undo copies are all
// archives, so the bytes written here are a file format: every value is
// little-endian and the object records below must not change.
//
// Object records (what WriteObject/WriteClass put down):
//
//   Objects and classes share one numbering in the order they first appear
//   in the archive. Index 0 is the null pointer; the first class or object
//   written gets index 1, the next new one 2, and so on. A class gets its
//   index when its record is written, an object right after its class
//   reference and before its own Serialize runs (so an object that refers
//   back to itself from inside Serialize gets its own index).
//
//   WORD 0x0000                      null pointer (wNullTag)
//   WORD 0xFFFF, WORD schema,        a class not seen before (wNewClassTag),
//     WORD name length, name bytes   followed by the object's data
//   WORD 0x8000 | class index        a class seen before (wClassTag), then
//                                    the object's data
//   WORD object index                an object seen before (1..0x7FFE)
//   WORD 0x7FFF, DWORD index         wBigObjectTag: an object index of 0x7FFF
//                                    or more
//   WORD 0x7FFF, DWORD 0x80000000 |  the same for a class index of 0x7FFF or
//     class index                    more (dwBigClassTag)
//
//   The long forms switch on only by index: an index below 0x7FFF is always
//   written in a WORD, one of 0x7FFF or above always in the long form. A
//   reader accepts either form for any index. The schema in a class record is
//   the low 16 bits of the class's schema; VERSIONABLE_SCHEMA is never
//   stored. A class whose stored schema differs from its own is refused
//   (badSchema) unless it is versionable, in which case its Serialize reads
//   the stored schema with GetObjectSchema. Class names are compared exactly
//   and are at most 63 bytes.
//
// Counts (WriteCount): WORD n for n < 0xFFFF, else WORD 0xFFFF and DWORD n.
//
// Failures raise CArchiveException: writing while loading (readOnly),
// reading while storing (writeOnly), a value cut off by the end of the
// stream (endOfFile), a reference to no entry or to an entry of the wrong
// kind (badIndex), an unknown or unexpected class (badClass), a refused
// schema (badSchema). Counts and lengths read from the archive are checked
// against the bytes left in the file before anything is allocated for them.
// Read() itself is the exception: like CFile::Read it answers fewer bytes at
// the end of the stream.

#include <unordered_map>
#include <vector>

#include "platform/framework/core/Object.h"
#include "platform/framework/types/String.h"

class CFile;
class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  static constexpr WORD wNullTag = 0x0000;
  static constexpr WORD wNewClassTag = 0xFFFF;
  static constexpr WORD wClassTag = 0x8000;
  static constexpr WORD wBigObjectTag = 0x7FFF;
  static constexpr DWORD dwBigClassTag = 0x80000000u;
  // The largest number of classes and objects one archive may hold.
  static constexpr DWORD nMaxMapCount = 0x3FFFFFFEu;

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes the archive (flushing a storing one) unless bNoFlushOnDelete was
  // given or it was closed already; a failure here is dropped, so callers
  // that must know call Close themselves.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  // TRUE when a loading archive has nothing left in its buffer.
  BOOL IsBufferEmpty() const { return m_cur == m_max; }
  CFile* GetFile() const { return m_pFile; }
  // TRUE when the archive sits on a file opened by path, FALSE on memory.
  BOOL HasFileName() const;

  // The schema of the class of the object being read, once: the call answers
  // it and resets it to (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Answers the bytes read; fewer than nMax only at the end of the stream.
  UINT Read(void* lpBuf, UINT nMax);
  // Reads exactly nCount bytes or raises endOfFile.
  void ReadExact(void* lpBuf, UINT nCount);
  void Write(const void* lpBuf, UINT nCount);
  // Storing: writes the buffer to the file. Loading: gives back the bytes read
  // ahead, so that the file's position is just past what was consumed.
  void Flush();
  void Close();
  // Drops the file without flushing; nothing is raised.
  void Abort();

  // Bytes that a loading archive can still read, or -1 when the file cannot
  // tell.
  LONGLONG GetBytesLeft() const;
  // Raises endOfFile when nCount items of at least nMinBytesEach bytes cannot
  // be in what is left; the check that comes before allocating for a count.
  // Counts worth at most 64 KiB pass unchecked: their reads fail on their own.
  void CheckCount(ULONGLONG nCount, ULONGLONG nMinBytesEach) const;

  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  void WriteObject(const CObject* pOb);
  // The object the record describes: a new one of its class, one read before,
  // or nullptr. With pClassRefRequested the object must be of that class.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  // The same for a record that must make a new object, as in a list that
  // owns its elements: a null pointer or a reference to an object read
  // before raises badIndex, so that no object ends up owned twice.
  CObject* ReadNewObject(const CRuntimeClass* pClassRefRequested);
  // Loading, for a collection that does not own its elements (CObArray,
  // CObList): Begin before reading them, End after. When the read fails
  // part way the collection takes back the objects made since Begin at its
  // level and deletes them: its elements, and the elements of collections
  // of this kind among them, but never what an element made inside itself
  // (the element owns that) nor an earlier object it only refers to. Taking
  // them back also clears their slots and those of everything read after
  // Begin, so no later reference can reach a deleted object.
  struct LoadMark {
    std::size_t slot;
    UINT depth;     // the level the collection's elements are made at
    UINT restored;  // the level to go back to at End
  };
  LoadMark BeginUnownedObjects(const CObject* collection);
  void EndUnownedObjects(const LoadMark& mark) { m_nLoadDepth = mark.restored; }
  std::vector<CObject*> TakeObjectsMadeSince(const LoadMark& mark);
  void WriteClass(const CRuntimeClass* pClassRef);
  // Reads a class reference. pSchema receives the stored schema (else it
  // becomes the object schema); pObTag, when given, receives an object index
  // found in place of a class, and nullptr is answered.
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);

  // LONG is int and DWORD is unsigned int here; 64-bit values (including
  // long and size_t) take eight bytes.
  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(LONG l);
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(LONGLONG ll);
  CArchive& operator<<(ULONGLONG ull);
  CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
  CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
  CArchive& operator<<(signed char ch) { return *this << static_cast<BYTE>(ch); }
  CArchive& operator<<(char16_t ch) { return *this << static_cast<WORD>(ch); }
  CArchive& operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }

  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(LONGLONG& ll);
  CArchive& operator>>(ULONGLONG& ull);
  CArchive& operator>>(short& w);
  CArchive& operator>>(char& ch);
  CArchive& operator>>(signed char& ch);
  CArchive& operator>>(char16_t& ch);
  CArchive& operator>>(bool& b);

  CDocument* m_pDocument = nullptr;

 private:
  void CheckLoading() const;
  void CheckStoring() const;
  // Makes at least nBytes readable in the buffer, or raises endOfFile.
  void FillBuffer(UINT nBytes);
  template <typename T>
  void WriteLE(T value);
  template <typename T>
  T ReadLE();
  // Makes room for one more class or object entry.
  void CheckMapCount() const;
  // Makes an object of the class and runs its Serialize.
  CObject* CreateAndLoad(CRuntimeClass* pClassRef, UINT nSchema);
  // Forgets every object read at or after the slot.
  void ClearObjectSlotsFrom(std::size_t slot);
  [[noreturn]] void Throw(int cause) const;

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  std::size_t m_cur = 0;  // next byte to read or write
  std::size_t m_max = 0;  // loading: end of the bytes read ahead
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  CString m_strFileName;

  // Storing: the index of every class and object written (the null pointer
  // holds index 0). Loading: every entry by index, with whether it is a class.
  DWORD m_nMapCount = 1;
  std::unordered_map<const void*, DWORD> m_storeMap;
  struct LoadEntry {
    void* pointer;
    bool isClass;
    UINT depth = 0;  // objects: how many objects were being read when it was made
  };
  std::vector<LoadEntry> m_loadArray{{nullptr, false}};
  std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
  // Loading: how many objects' Serialize are running, one inside the other,
  // and the innermost of them.
  UINT m_nLoadDepth = 0;
  const CObject* m_pLoading = nullptr;
};

// Objects go through the object records; a CObject-derived pointer read
// this way may be of any class (DECLARE_SERIAL adds a checked form per class).
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Strings: BYTE n for n < 255; BYTE 0xFF, WORD n for n < 0xFFFE; BYTE 0xFF,
// WORD 0xFFFF, DWORD n beyond. On reading, BYTE 0xFF, WORD 0xFFFE marks
// UTF-16 text whose length follows in the same forms (in characters); it is
// converted to the ANSI code page.
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
// Writes the length form alone, for writers of other string kinds.
void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength, BOOL bUnicode);
// Reads a length form; *pbUnicode tells whether it carried the UTF-16 marker.
ULONGLONG AfxReadStringLength(CArchive& ar, BOOL* pbUnicode);
