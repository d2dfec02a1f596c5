// The wrapper's single settings and the fixed set-ups of a disc-label,
// jacket and test print.

#include "app/printing/VwTvq.h"

#include "app/document/application/LbxApp.h"
#include "platform/base/types/MulDiv.h"

namespace {

// Entries of the settings record.
constexpr int kSource = 0, kSourceClass = 1, kPaper = 3, kCopies = 4, kOrientation = 5, kColour = 6, kMedia = 7,
              kQuality = 8, kColourMethod = 9;
constexpr LONG kRefused = 2;
constexpr LONG kTray = 4, kA4 = 9, kPlainPaper = 1, kColourPrinting = 1, kJacketColourMethod = 5;
constexpr LONG kDiscMedia = 283, kGlossyDiscMedia = 335;

}  // namespace

// One entry changed and applied; TRUE when the value is in force: the
// request went through and the entry is not reported as refused. The
// interface applies a request all or nothing and answers non-zero for a
// refused entry, so one read and one write are all the driver sees.
BOOL CVwTvq::SetEntry(int entry, LONG value) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return FALSE;
  if (data.entries[entry].value == value) return TRUE;
  data.entries[entry].value = value;
  data.entries[entry].apply = 1;
  if (m_pTvq->TVQ_SetData(message, &data) != 0) return FALSE;
  return data.entries[entry].status != kRefused;
}

BOOL CVwTvq::SetPaperSource(LONG id) { return SetEntry(kSource, id) && LoadDependentLists(); }
BOOL CVwTvq::SetPaperSize(LONG id) { return SetEntry(kPaper, id); }
BOOL CVwTvq::SetCopies(LONG copies) { return SetEntry(kCopies, copies); }
BOOL CVwTvq::SetOrientation(LONG orientation) { return SetEntry(kOrientation, orientation); }
BOOL CVwTvq::SetMediaType(LONG id) { return SetEntry(kMedia, id) && LoadQualityList(); }

// The quality changes with the colour method at its standard (1); the
// remembered method is put back afterwards, also when the quality is refused.
BOOL CVwTvq::SetQuality(LONG id) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (id == -1 || !GetData(message, &data)) return FALSE;
  const LONG method = data.entries[kColourMethod].value;
  auto apply = [&](int entry, LONG value) {
    data.entries[entry].value = value;
    data.entries[entry].apply = 1;
    const LONG code = m_pTvq->TVQ_SetData(message, &data);
    data.entries[entry].apply = 0;
    return code;
  };
  if (method != 1) apply(kColourMethod, 1);
  BOOL applied = TRUE;
  if (data.entries[kQuality].value != id) {
    applied = apply(kQuality, id) == 0;
    TVQ_DATAINF after{};
    if (applied && GetData(message, &after)) applied = after.entries[kQuality].status != kRefused;
  }
  if (method != 1) apply(kColourMethod, method);
  return applied;
}

BOOL CVwTvq::SelectPaperSource(LPCSTR name) {
  const LONG id = FindPaperSource(name);
  return GetPaperSourceName(id) ? SetPaperSource(id) : FALSE;
}

BOOL CVwTvq::SelectPaperSize(LPCSTR name) {
  const LONG id = FindPaperSize(name);
  return GetPaperSizeName(id) ? SetPaperSize(id) : FALSE;
}

BOOL CVwTvq::SelectMediaType(LPCSTR name) {
  const LONG id = FindMediaType(name);
  return GetMediaTypeName(id) ? SetMediaType(id) : FALSE;
}

BOOL CVwTvq::SelectQuality(LPCSTR name) {
  const LONG id = FindQuality(name);
  return id != -1 && SetQuality(id);
}

LONG CVwTvq::GetCopies() {
  TVQ_DATAINF data{};
  char message[1024] = {};
  return GetData(message, &data) ? data.entries[kCopies].value : 0;
}

LONG CVwTvq::GetOrientation() {
  TVQ_DATAINF data{};
  char message[1024] = {};
  return GetData(message, &data) ? data.entries[kOrientation].value : 0;
}

int CVwTvq::GetDiscMediaIndex() {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return -1;
  const LONG media = data.entries[kMedia].value;
  return media == kDiscMedia ? 0 : media == kGlossyDiscMedia ? 1 : -1;
}

// ---- print set-ups ----------------------------------------------------------------------

void CVwTvq::ChangeEntry(TVQ_DATAINF* data, int entry, LONG value) {
  if (data->entries[entry].value == value) return;
  char message[1024] = {};
  data->entries[entry].value = value;
  data->entries[entry].apply = 1;
  m_pTvq->TVQ_SetData(message, data);
  data->entries[entry].apply = 0;
}

BOOL CVwTvq::SetupLabelPrint(LONG mediaType, LONG copies) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return FALSE;
  ChangeEntry(&data, kSource, kTray);
  ChangeEntry(&data, kPaper, kA4);
  ChangeEntry(&data, kOrientation, 1);
  ChangeEntry(&data, kMedia, mediaType);
  ChangeEntry(&data, kColour, kColourPrinting);
  ChangeEntry(&data, kCopies, copies);
  // The printable disc area in 0.1 mm.
  TVQ_PRINTINGINF info{};
  if (GetPrintingInfo(&info)) {
    m_dPrintableWidth = MulDiv(info.tail.specialArea[1], 254, info.head.logical[1]);
    m_dPrintableHeight = MulDiv(info.tail.specialArea[0], 254, info.head.logical[0]);
  } else {
    m_dPrintableWidth = m_dPrintableHeight = 0.0;
  }
  return LoadAllLists();
}

BOOL CVwTvq::SetupJacketPrint(LONG paperSize, LONG orientation, LONG paperSource, LONG mediaType, LONG quality,
                              LONG copies) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return FALSE;
  ChangeEntry(&data, kSource, paperSource);
  ChangeEntry(&data, kPaper, paperSize);
  ChangeEntry(&data, kMedia, mediaType);
  ChangeEntry(&data, kOrientation, orientation);
  ChangeEntry(&data, kColourMethod, kJacketColourMethod);
  ChangeEntry(&data, kCopies, copies);
  LoadAllLists();
  if (quality == -1) quality = GetFirstQuality();
  if (quality != -1) SetQuality(quality);
  return TRUE;
}

BOOL CVwTvq::SetupTestPrint() {
  TVQ_DATAINF data{};
  char message[1024] = {};
  if (!GetData(message, &data)) return FALSE;
  ChangeEntry(&data, kSourceClass, 1);
  ChangeEntry(&data, kMedia, kPlainPaper);
  ChangeEntry(&data, kOrientation, 1);
  ChangeEntry(&data, kCopies, 1);
  LoadQualityList();
  if (GetFirstQuality() != -1) SetQuality(GetFirstQuality());
  return TRUE;
}

int CVwTvq::GuessTray() { return IsSupportedPrinter() ? GuessTrayForArea(m_dPrintableWidth, m_dPrintableHeight) : -1; }

int GuessTrayForArea(double width, double height) {
  // The disc lies about the middle of the printable disc area. The area's
  // size is its far corner, twice that middle: a tray chosen by it would
  // centre the label there, past the disc.
  const DPOINT middle{width / 2, height / 2};
  auto distance = [&](int tray) {
    const DPOINT centre = CLbxApp::TrayDiscCentre(tray);
    return (middle.x - centre.x) * (middle.x - centre.x) + (middle.y - centre.y) * (middle.y - centre.y);
  };
  return distance(1) < distance(0) ? 1 : 0;
}
