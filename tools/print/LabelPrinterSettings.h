#pragma once
// The printer settings a label document prints with, made as the label
// designer makes them: through the printer-settings interface of the
// printer's driver, with the settings of the document's label kind
// (LabelKindSettings.h) and, when asked, a print quality by the name the
// printer gives it. A printer that the interface does not serve prints with
// its own settings, as the designer's "Other Printer" does. What the
// designer keeps of its prints comes from the designer's own profile.

#include <string>
#include <vector>

#include "app/printing/VwTvq.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CLbxDoc;

class CLabelPrinterSettings {
 public:
  // Binds the printer and applies the settings of the label kind
  // (CLbxApp::kLabelDisc or kLabelJacket) for the document (null: a new
  // one's); false only when a printer the interface serves refuses them,
  // or its settings could not be opened (with the printer and why), or
  // the designer's settings cannot be read. A jacket is printed on the
  // paper the designer's jacket Print dialog starts with.
  bool Open(const WString& printer, int labelKind, const CLbxDoc* document, std::string* error);
  // Whether the printer-settings interface serves the printer.
  bool Served() const { return m_tvq.IsSupportedPrinter() != FALSE; }
  // The qualities the printer offers for the settings made, by name.
  std::vector<std::string> Qualities();
  // Chooses a quality by its name; false with the reason (the names the
  // printer offers) when it offers none of that name.
  bool SelectQuality(const std::string& name, std::string* error);
  // The settings as a wide DEVMODE to print with; empty when the printer is
  // not served. False with the reason when they cannot be read.
  bool DevMode(std::vector<BYTE>* devMode, std::string* error);
  // What the label's print takes from the designer's profile besides the
  // printer's settings, as the designer's print dialog starts with it: a
  // disc label's print position on the printer, into the document, and its
  // colour correction, as the print gamma. A jacket takes neither. False,
  // with where and why, when the profile cannot be read: the label is then
  // not printed where, or as dark as, the designer would not print it.
  bool ApplyDesignerSettings(int labelKind, CLbxDoc* document, std::string* error) const;

 private:
  CVwTvq m_tvq;
  std::string m_printer;
};
