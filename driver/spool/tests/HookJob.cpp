/*
 * Drives one job through the hook's entry points and turns the resulting page list into short text
 * that tests can compare. Start must succeed before records or pages are written, since the other
 * calls work on the job context it obtains. Page notes each page file's name with a running
 * number, and ListText later looks up the names in the list to print those numbers. Close may be
 * called at any point and more than once.
 */
#include "driver/spool/tests/HookJob.h"

#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"

// The spooler job comes first because the hook is given its number. If the hook then refuses, the
// spooler job stays open until Close ends it.
bool HookJob::Start() {
  m_spoolerJob = m_machine.StartSpoolerJob();
  if (m_spoolerJob == 0) return false;
  m_job = SplStartDoc(m_machine.Printer(), m_spoolerJob, m_machine.DataFile());
  return m_job != nullptr;
}

// The hook may take only part of what is offered, so the rest is offered again. A call that
// succeeds but takes nothing counts as a failure, or the loop would never end.
bool HookJob::Write(const Bytes& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    DWORD taken = 0;
    if (!SplWritePrinter(m_job, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &taken) || taken == 0) {
      return false;
    }
    at += taken;
  }
  return true;
}

bool HookJob::Page(const Bytes& records) {
  if (!SplStartPage(m_job)) return false;
  // The file name is read between the page's start and end, while the job is in the page. The
  // number is the map's size before the insertion, so the first page is P0.
  const WString name = SplHas(m_job, kSplInPage) ? m_job->pageFileName : WString();
  if (!name.empty()) {
    WString part;
    SplFileNamePart(name, kTempNameChars, u"", &part);
    m_pages.emplace(part, static_cast<int>(m_pages.size()));
  }
  return Write(records) && SplEndPage(m_job);
}

void HookJob::Close() {
  if (m_job) SplClose(m_job);
  m_job = nullptr;
  // Runs even when the hook gave no job, and only once, as the destructor calls Close again.
  if (m_spoolerJob && !m_spoolerEnded) m_machine.EndSpoolerJob();
  m_spoolerEnded = true;
}

std::string HookJob::ListText(SplListSelector which) const {
  std::vector<BYTE> bytes;
  SplReadList(SplListFile(m_job, which), SplListSize(m_job, which).load(), &bytes);
  const auto page = [&](const std::u16string& name) {
    const auto found = m_pages.find(name);
    return found == m_pages.end() ? std::string("B") : "P" + std::to_string(found->second);
  };
  std::string text;
  SplListEntry entry;
  // Each entry tells where it ends, which is where the next one starts. An entry that cannot be
  // read ends the text early.
  for (std::size_t at = 0; at < bytes.size() && SplEntryAt(bytes, at, &entry); at = entry.end) {
    if (!text.empty()) text += " ";
    switch (entry.kind) {
      case kEntryPage:
        text += entry.name.empty() ? "_" : page(entry.name);
        break;
      case kEntryCopySet:
        text += "C";
        break;
      case kEntryReplay: {
        // A capture is named like its page file with an "h" before the extension, so DSP7h.tmp is
        // looked up as DSP7.tmp. The "P" of the answer is cut off: "P0" becomes "R0", and a name
        // not found ("B") leaves a bare "R".
        std::u16string name = entry.name;
        const std::size_t h = name.rfind(u"h.tmp");
        if (h != std::u16string::npos) name.replace(h, 5, u".tmp");
        text += "R" + page(name).substr(1);
        break;
      }
      case kEntrySheetRepeat:
        text += "x" + std::to_string(entry.count);
        break;
      case kEntryCollatedRepeat:
        text += "X" + std::to_string(entry.count);
        break;
      case kEntryFrontPassEnd:
        text += "|";
        break;
      case kEntryDocumentEnd:
        text += "$";
        break;
      case kEntrySheetEnd:
        text += ";";
        break;
      default:
        text += "?";
    }
  }
  return text;
}
