#pragma once
// CPSheet: the base of every attribute sheet. It adds nothing to the
// framework's property sheet but its two constructors; the protocol its
// owners and pages follow is theirs: copies of the part's records go into
// the sheet, the pages edit them, the sheet gathers and checks them at OK,
// and the owner writes them back with one undo step. No sheet shows an
// Apply button.

#include "platform/ui/dialogs/PropertySheet.h"

class CPSheet : public CPropertySheet {
 public:
  // The caption from a string resource, or as text; the owner passes no
  // parent and first page 0.
  explicit CPSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPSheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  BOOL OnInitDialog() override;
};
