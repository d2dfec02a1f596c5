/*
 * Turns a label kind and a document into driver settings held by one printer-settings object. Open
 * comes first: it binds the printer and applies the label's settings, which the later calls read
 * or change. A quality has to be selected before DevMode takes its copy, or the copy lacks it. For
 * a printer that is not served, Open still succeeds, and Qualities and DevMode give empty results.
 */
#include "tools/print/LabelPrinterSettings.h"

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/printing/LabelKindSettings.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/CodePage.h"
#include "platform/print/DevMode.h"

bool CLabelPrinterSettings::Open(const WString& printer, int labelKind, const CLbxDoc* document, std::string* error) {
  m_printer = Utf16ToUtf8(printer);
  // The interface names printers in the ANSI code page, as the designer
  // does. A printer it serves whose settings could not be opened prints
  // nothing: never the printer's defaults in place of the label's settings.
  if (!m_tvq.OpenByName(WideToAnsi(printer).c_str(), nullptr)) {
    // No failure text means the interface does not serve this printer, which is no error; the
    // label's settings are then not applied.
    if (m_tvq.OpenFailure().empty()) return true;
    *error = "cannot open the settings of " + m_printer + ": " + m_tvq.OpenFailure();
    return false;
  }
  // A jacket prints on the paper the designer's Print dialog starts with,
  // on which the designer lays the jacket as it opens it.
  int paper = 0;
  if (labelKind != CLbxApp::kLabelDisc) {
    // A failed read of the profile shows in the failure text, so that is asked for after the
    // lookup.
    paper = JacketPaperSize(CLbxApp::GetCurrent()->m_nSheetType, CLbxApp::DesignerProfile());
    *error = CLbxApp::DesignerSettingsFailure();
    if (!error->empty()) return false;
  }
  if (!ApplyLabelKindSettings(&m_tvq, labelKind, document, paper)) {
    *error = m_printer + " refused the settings of the label";
    return false;
  }
  return true;
}

std::vector<std::string> CLabelPrinterSettings::Qualities() {
  std::vector<std::string> names;
  if (!Served()) return names;
  CVwTvq::PaperList& list = m_tvq.GetQualityList();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    names.push_back(Utf16ToUtf8(AnsiToWide(list.GetNext(pos).name)));
  }
  return names;
}

bool CLabelPrinterSettings::SelectQuality(const std::string& name, std::string* error) {
  // Callers pass UTF-8, while the interface looks names up in the ANSI code page.
  const std::string ansi = WideToAnsi(Utf8ToUtf16(name));
  if (m_tvq.FindQuality(ansi.c_str()) == -1) {
    std::string offered;
    for (const std::string& quality : Qualities()) offered += (offered.empty() ? "" : ", ") + quality;
    *error = offered.empty() ? m_printer + " offers no print qualities by name"
                             : m_printer + " has no quality \"" + name + "\" for this label (it offers " + offered + ")";
    return false;
  }
  if (!m_tvq.SelectQuality(ansi.c_str())) {
    *error = m_printer + " refused the quality \"" + name + "\"";
    return false;
  }
  return true;
}

bool CLabelPrinterSettings::DevMode(std::vector<BYTE>* devMode, std::string* error) {
  devMode->clear();
  if (!Served()) return true;
  // The copied block belongs to this method: it is freed even when it cannot be locked, and its
  // bytes are converted before the unlock.
  HGLOBAL block = m_tvq.CopyDevMode();
  if (const auto* ansi = block ? static_cast<const DEVMODEA*>(GlobalLock(block)) : nullptr) {
    *devMode = DevModeAnsiToWide(DevModeBytes(ansi));
    GlobalUnlock(block);
  }
  if (block) GlobalFree(block);
  if (devMode->empty()) *error = "cannot read the settings of " + m_printer;
  return !devMode->empty();
}

bool CLabelPrinterSettings::ApplyDesignerSettings(int labelKind, CLbxDoc* document, std::string* error) const {
  if (labelKind != CLbxApp::kLabelDisc) return true;
  const CProfileStore designer = CLbxApp::DesignerProfile();
  // The position is applied before the profile is checked for failure, so after a false return the
  // document may already be changed, while the gamma is not.
  ApplyDiscLabelPrintPosition(designer, m_tvq, document);
  const int correction = DiscLabelColorCorrection(designer);
  *error = CLbxApp::DesignerSettingsFailure();
  if (!error->empty()) return false;
  CLbxApp::GetCurrent()->m_dPrintGamma = ColorCorrectionGamma(correction);
  return true;
}
