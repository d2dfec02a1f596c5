#pragma once
// One print job through the hook's entry points, as the graphics driver
// would drive them, with a readable form of its page list.

#include <map>
#include <string>

#include "driver/spool/hook/SplEntryPoints.h"
#include "driver/spool/pagefiles/SplPageList.h"
#include "driver/spool/tests/SpoolTestMachine.h"

class HookJob {
 public:
  explicit HookJob(SpoolTestMachine& machine) : m_machine(machine) {}
  ~HookJob() { Close(); }
  HookJob(const HookJob&) = delete;
  HookJob& operator=(const HookJob&) = delete;

  // Starts a spooler job and the hook's job; false when the hook refuses.
  bool Start();
  // Offers the bytes until all are taken (as the driver's stream does).
  bool Write(const Bytes& bytes);
  bool JobRecord(const TestSettings& settings) { return Write(m_machine.SettingsRecord(0x11, settings)); }
  bool SettingsChange(const TestSettings& settings) { return Write(m_machine.SettingsRecord(0x12, settings)); }
  // One page of drawing.
  bool Page(const Bytes& records = rec::SamplePage(200));
  bool End() { return SplEndDoc(m_job); }
  // Closes the hook's job and sends the spooler job to the port.
  void Close();

  SplJobContext* Job() const { return m_job; }
  DWORD SpoolerJob() const { return m_spoolerJob; }
  // The page list as text: "P<n>" the n-th page stored, "_" an empty slot,
  // "B" a blank page made by the hook, "C" a copy-set start, "R<n>" the
  // replay of page n's capture, "x<k>"/"X<k>" sheet and collated repeats,
  // "|" end of the front pass, "$" end of the document, ";" end of a sheet.
  std::string ListText(SplListSelector which = kPageList) const;

 private:
  SpoolTestMachine& m_machine;
  SplJobContext* m_job = nullptr;
  DWORD m_spoolerJob = 0;
  bool m_spoolerEnded = false;
  std::map<std::u16string, int> m_pages;
};
