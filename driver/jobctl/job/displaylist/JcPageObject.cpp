/*
 * Builds the object that matches a record's first byte and gives every kind its common access to
 * the record. A record in memory is used directly; otherwise its offset is resolved through the
 * page's chain at each access. The base constructor notes how many bytes are available, and
 * derived constructors test their lengths against that number through Need.
 */
#include "driver/jobctl/job/displaylist/JcPageObject.h"

#include <new>

#include "driver/jobctl/job/displaylist/JcAttributeObjects.h"
#include "driver/jobctl/job/displaylist/JcClipObjects.h"
#include "driver/jobctl/job/output/JcColourTranslation.h"
#include "driver/jobctl/job/displaylist/JcControlObject.h"
#include "driver/jobctl/job/displaylist/JcGlyphObject.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "driver/jobctl/job/displaylist/JcPathObjects.h"
#include "driver/jobctl/job/displaylist/JcTextObject.h"

JcPageObject::JcPageObject(JcJobContext* job, const JcRecordRef& ref) : m_ref(ref), m_job(job) {
  if (!Record(&m_available)) m_bad = true;
}

// Objects are built by placement new in heap blocks, so the destructor runs by itself and the
// block is given back separately, when bit 0 asks for it.
void JcPageObject::Destroy(int free) {
  this->~JcPageObject();
  if (free & 1) JcPageHeapFree(this);
}

BYTE* JcPageObject::Record(std::uint64_t* available) const {
  if (m_ref.memory) {
    if (available) *available = m_ref.memoryBytes;
    return m_ref.memory;
  }
  if (!m_ref.chainSlot || !*m_ref.chainSlot) return nullptr;
  return (*m_ref.chainSlot)->Resolve(m_ref.offset, available);
}

BYTE JcPageObject::Kind() const {
  const BYTE* record = Record();
  return record ? record[0] : 0;
}

// Failure sticks: once the object is bad, a later and smaller request is refused as well.
bool JcPageObject::Need(std::uint64_t bytes) {
  if (bytes > m_available) m_bad = true;
  return !m_bad;
}

void JcPageObject::SetTransform(bool on, HTRANSFORM transform) {
  m_colourTransformFlag = on ? 1 : 0;
  m_transform = transform;
  // Bit 0x80 of the record's second byte switches translation off whatever the caller asked; the
  // transform itself stays stored.
  const BYTE* record = Record();
  if (record && m_available >= 2 && (record[1] & 0x80)) m_colourTransformFlag = 0;
}

bool JcPageObject::TranslateColour(BYTE* colour) const {
  if (m_colourTransformFlag != 1 || JcHasJobFlag(m_job, kJobPreview)) return false;
  return JcTranslateColour(colour, m_transform) == 1;
}

void JcPageObject::UsePrivateRecord(BYTE* copy, std::uint64_t bytes) {
  // Nothing is copied or freed here. The available size changes with the reference, so later Need
  // calls measure the copy and not the old record.
  m_ref = JcRecordRef{nullptr, 0, copy, bytes};
  m_available = bytes;
  m_flags |= kObjPrivateRecord;
}

JcPageContext* JcPageObject::Page() const { return JcCurrentPage(m_job); }

namespace {

template <class T>
JcPageObject* Make(JcJobContext* job, const JcRecordRef& ref) {
  // Without memory the result is null, which callers cannot tell from an unknown kind.
  void* block = JcHeapAlloc(sizeof(T), job);
  return block ? new (block) T(job, ref) : nullptr;
}

JcPageObject* MakeByKind(JcJobContext* job, const JcRecordRef& ref, BYTE kind) {
  switch (kind) {
    case 0x11: case 0x12: return Make<JcJobRecordObject>(job, ref);
    case 0x13: case 0x14: case 0x15: case 0x16: return Make<JcPageControlObject>(job, ref);
    case 0x21: case 0x22: return Make<JcTextObject>(job, ref);
    case 0x23: case 0x24: return Make<JcGlyphObject>(job, ref);
    case 0x31: return Make<JcPathStartObject>(job, ref);
    case 0x32: return Make<JcSubPathObject>(job, ref);
    case 0x33: return Make<JcPathEndObject>(job, ref);
    case 0x41: case 0x42: return Make<JcImageObject>(job, ref);
    case 0x51: return Make<JcClipObject>(job, ref);
    case 0x52: return Make<JcClipOffObject>(job, ref);
    case 0x61: return Make<JcPenObject>(job, ref);
    case 0x62: return Make<JcBrushObject>(job, ref);
    case 0x63: return Make<JcColourObject>(job, ref);
    case 0x64: return Make<JcMixObject>(job, ref);
    default: return nullptr;
  }
}

}  // namespace

JcPageObject* JcCreateRecordObject(JcPageContext* page, std::uint64_t offset) {
  if (!page->chainSlot || !*page->chainSlot) return nullptr;
  const BYTE* record = (*page->chainSlot)->Resolve(offset);
  if (!record) return nullptr;
  // The reference takes the address of the chain slot, not the chain in it, so the object reads
  // the slot afresh on each access.
  return MakeByKind(page->job, JcRecordRef{page->chainSlot, offset, nullptr, 0}, record[0]);
}

JcPageObject* JcCreateMemoryObject(JcJobContext* job, BYTE* record, std::uint64_t bytes) {
  if (!record || bytes == 0) return nullptr;
  return MakeByKind(job, JcRecordRef{nullptr, 0, record, bytes}, record[0]);
}
