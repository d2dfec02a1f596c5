#pragma once
// What the background colour and gradation pages need of the sheet they
// run in: the background part they edit, the sheet's buttons and its help.
// The picture and template browser's sheet implements it beside its
// property sheet and adds the two pages as its own; the pages find it as
// their parent window.

#include "platform/base/types/WinTypes.h"

class CPropertyPage;
class CRODurevBackGround;

class CBackGroundPageHost {
 public:
  virtual ~CBackGroundPageHost() = default;

  // The background part being edited (not owned), or null.
  virtual CRODurevBackGround* GetBackGround() = 0;
  // Enables the sheet's buttons for the active page; the background pages
  // call it with zero counts and themselves when they are activated.
  virtual void UpdateButtons(int selected, int value, int preview, CPropertyPage* page) = 0;
  // Shows the help of the sheet; the background pages send the framework's
  // help request here.
  virtual BOOL ShowHelp() = 0;
};
