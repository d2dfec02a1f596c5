#pragma once
// Glyph bitmap records (0x23 with 16-bit, 0x24 with 32-bit position): a
// glyph definition that follows the record, or a reference to a glyph
// number defined earlier, drawn at the record's position.

#include "driver/jobctl/job/displaylist/JcPageObject.h"

struct JcGlyphEntry;

class JcGlyphObject : public JcPageObject {
 public:
  JcGlyphObject(JcJobContext* job, const JcRecordRef& ref);
  ~JcGlyphObject() override;
  int Prepare() override;
  int Render() override;
  void BindGlyph(LONG number) override;

  DWORD GlyphNumber() const { return m_glyphNumber; }
  void SetGlyphNumber(DWORD number) { m_glyphNumber = number; }
  JcGlyphEntry* Entry() const { return m_entry; }
  void SetEntry(JcGlyphEntry* entry) { m_entry = entry; }
  // The head's size: 8 for 0x23, 16 for 0x24.
  DWORD HeadBytes() const { return m_head; }
  void GrowLength(DWORD bytes) { m_length += bytes; }
  void MarkBad() { m_bad = true; }
  std::uint64_t Available() const { return m_available; }

 private:
  DWORD m_glyphNumber = 0;
  JcGlyphEntry* m_entry = nullptr;
  DWORD m_head = 8;
};
