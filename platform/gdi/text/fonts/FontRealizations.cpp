/*
 * Finds the realised form for a scaled logical font, hanging the list on the font object at first
 * use and making the form on a miss. The attach mutex covers only that hanging; the list's own
 * mutex covers its entries.
 */
#include "platform/gdi/text/fonts/FontRealizations.h"

#include <cstring>

namespace {

// Guards attaching the list to a font object.
std::mutex& AttachMutex() {
  static std::mutex mutex;
  return mutex;
}

void Release(void* realizations) { delete static_cast<FontRealizations*>(realizations); }

// Compares raw bytes, so differing bytes behind the face name's terminator count as a mismatch and
// cost a second form.
bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::shared_ptr<RealizedFont> FontRealizations::Get(FontObject& font, const LOGFONTW& deviceFont, double aspect) {
  FontRealizations* forms;
  {
    std::lock_guard<std::mutex> lock(AttachMutex());
    if (!font.realized) {
      font.realized = new FontRealizations();
      font.releaseRealized = Release;
    }
    forms = static_cast<FontRealizations*>(font.realized);
  }
  if (auto found = forms->Find(deviceFont, aspect)) return found;
  // Realising opens and reads the face; do it outside the lock.
  auto made = RealizedFont::Create(deviceFont, aspect);
  if (!made) return nullptr;
  // Two threads that both missed may each insert an equal form; the surplus one ages off the end.
  std::lock_guard<std::mutex> lock(forms->m_mutex);
  forms->m_forms.insert(forms->m_forms.begin(), made);
  if (forms->m_forms.size() > kMaxForms) forms->m_forms.pop_back();
  return made;
}

std::shared_ptr<RealizedFont> FontRealizations::Find(const LOGFONTW& deviceFont, double aspect) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (std::size_t i = 0; i < m_forms.size(); ++i) {
    if (m_forms[i]->Aspect() != aspect || !SameLogFont(m_forms[i]->LogFont(), deviceFont)) continue;
    auto found = m_forms[i];
    m_forms.erase(m_forms.begin() + static_cast<long>(i));
    m_forms.insert(m_forms.begin(), found);
    return found;
  }
  return nullptr;
}
