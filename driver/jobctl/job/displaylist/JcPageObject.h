#pragma once
// The display-list objects: one per record of a page, made by the record
// factory, prepared once while the list is built (bounding rectangle and
// flags) and rendered band by band into the output module. An object keeps
// no pointer into a mapped view: it reaches its record through the page
// chain on every access (or holds it in memory, for records job control
// makes itself or copies).
//
// Page data is untrusted: every kind measures its record against the bytes
// left in its file when it is made, and an object whose record does not
// fit is bad: its prepare and render answer 0, so the page fails.

#include <cstdint>

#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"
#include "platform/imaging/ColorManagement.h"

struct JcJobContext;
struct JcPageContext;
class JcPageChain;

// Object flags.
constexpr DWORD kObjText = 0x1;
constexpr DWORD kObjGlyph = 0x2;
constexpr DWORD kObjImage = 0x8;
constexpr DWORD kObjPath = 0x10;
constexpr DWORD kObjTallMember = 0x20;
constexpr DWORD kObjPathEnd = 0x40;
constexpr DWORD kObjControl = 0x80;
constexpr DWORD kObjClipResume = 0x100;
constexpr DWORD kObjClipMissed = 0x200;
constexpr DWORD kObjAttribute = 0x400;
constexpr DWORD kObjTallClose = 0x800;
constexpr DWORD kObjCachedGlyph = 0x4000000;
constexpr DWORD kObjPrivateRecord = 0x20000000;

// Where a record lies: an offset through the page's chain, or in memory.
struct JcRecordRef {
  JcPageChain** chainSlot = nullptr;
  std::uint64_t offset = 0;
  BYTE* memory = nullptr;
  std::uint64_t memoryBytes = 0;
};

class JcPageObject {
 public:
  JcPageObject(JcJobContext* job, const JcRecordRef& ref);
  virtual ~JcPageObject() = default;
  JcPageObject(const JcPageObject&) = delete;
  JcPageObject& operator=(const JcPageObject&) = delete;

  // Runs the destructor; with bit 0 of `free` gives the block back to its heap.
  void Destroy(int free);
  virtual int Render() = 0;
  virtual int Prepare() { return m_bad ? 0 : 1; }
  virtual int IsClipPath() { return 0; }
  // Whether this path start opens a path taller than five bands (its
  // members are then tested against the band one by one).
  virtual bool IsTallPath() const { return false; }
  virtual void BindGlyph(LONG) {}

  // The record, resolved now, and the bytes from it to the end of its file.
  BYTE* Record(std::uint64_t* available = nullptr) const;
  bool IsBad() const { return m_bad; }
  DWORD RecordLength() const { return m_length; }
  DWORD Flags() const { return m_flags; }
  void SetFlags(DWORD flags) { m_flags = flags; }
  void AddFlags(DWORD flags) { m_flags |= flags; }
  void ClearFlags(DWORD flags) { m_flags &= ~flags; }
  const JcRect& Rect() const { return m_rect; }
  void SetRect(const JcRect& rect) { m_rect = rect; }
  BYTE Kind() const;
  JcJobContext* Job() const { return m_job; }
  const JcRecordRef& Ref() const { return m_ref; }

 protected:
  // Marks the object bad when fewer than `bytes` bytes are left for its
  // record; answers whether they are there.
  bool Need(std::uint64_t bytes);
  // The record, or null when it cannot be resolved or the object is bad.
  BYTE* Usable() const { return m_bad ? nullptr : Record(); }
  // Translates the three colour bytes at `colour` through the object's
  // transform when translation applies; true when translated.
  bool TranslateColour(BYTE* colour) const;
  void SetTransform(bool on, HTRANSFORM transform);
  // Refers to a copy of the record in memory from now on.
  void UsePrivateRecord(BYTE* copy, std::uint64_t bytes);
  JcPageContext* Page() const;

  int m_colourTransformFlag = 0;
  HTRANSFORM m_transform = nullptr;
  JcRecordRef m_ref;
  JcJobContext* m_job;
  DWORD m_length = 0;
  DWORD m_flags = 0;
  JcRect m_rect;
  bool m_bad = false;
  std::uint64_t m_available = 0;  // bytes from the record to the end of its file
};

// The record-kind factory: null for a record that cannot be resolved, a
// kind without an object, or no memory.
JcPageObject* JcCreateRecordObject(JcPageContext* page, std::uint64_t offset);
// The same for a record job control holds in memory (synthesised records).
JcPageObject* JcCreateMemoryObject(JcJobContext* job, BYTE* record, std::uint64_t bytes);

// Raises a value to a multiple of 4.
constexpr std::uint64_t JcPad4(std::uint64_t v) { return (v + 3) & ~std::uint64_t{3}; }
