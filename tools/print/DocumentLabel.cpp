#include "tools/print/DocumentLabel.h"

#include "app/document/application/LbxApp.h"
#include "app/document/faces/FacePicture.h"
#include "app/document/label/LbxDoc.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/fonts/FontReadFailure.h"

int CDocumentLabel::LabelKind() const { return CLbxApp::GetCurrent()->m_nLabelKind; }

bool CDocumentLabel::Draw(HDC dc, int face, std::string* error) {
  if (!m_document.SelectFace(face)) {
    *error = "the document has no face " + std::to_string(face);
    return false;
  }
  FacePictureOptions options;
  options.printing = true;
  options.dpi = GetDeviceCaps(dc, LOGPIXELSX);
  options.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  // The sheet's top-left corner on the paper's, as the designer prints it:
  // the printable area starts at the printer's physical offsets.
  const POINT origin{-GetDeviceCaps(dc, PHYSICALOFFSETX), -GetDeviceCaps(dc, PHYSICALOFFSETY)};
  CDC printer;
  printer.Attach(dc);
  const int saved = printer.SaveDC();
  const BOOL drawn = DrawFace(m_document.Document(), &printer, options, origin);
  printer.RestoreDC(saved);
  printer.Detach();
  if (!drawn) {
    *error = "cannot draw the document";
    return false;
  }
  // A face that could not be read was drawn in another, or not at all.
  *error = FontReadFailure();
  return error->empty();
}
