#pragma once
// CEditBar: the edit bar on the left of the main window (template 684):
// the Selection, Template, Background, Picture, Text, Graphics and Blur
// tools as wide buttons with their names. It keeps the current tool (and,
// while Graphics is the tool, the palette tool chosen), latches that tool's
// button, and owns the graphics palette.

#include <memory>

#include "app/editor/dialogs/GraphicsDlg.h"
#include "app/editor/frame/ToolButtonBar.h"

class CEditBar : public CToolButtonBar {
  DECLARE_DYNCREATE(CEditBar)

 public:
  CEditBar();
  ~CEditBar() override;

  void InitButtons() override;
  // Makes the graphics palette (widened like the bar) and hides it.
  void Activate() override;
  BOOL IsButtonLatched(UINT id) const override;
  void SetButtonLatched(UINT id, BOOL on) override;

  // Makes a command the current tool (a palette tool makes Graphics the
  // tool and hides the palette) and latches exactly its button.
  virtual void SelectTool(UINT id);
  // Shows the palette beside the Graphics button, its tool latched.
  void ShowGraphicsPalette();

  UINT GetCurrentTool() const { return m_nCurrentTool; }
  int GetCurrentSubTool() const { return m_nCurrentSubTool; }
  int GetTextWidth() const { return m_nTextWidth; }
  CGraphicsDlg* GetGraphicsPalette() const { return m_pGraphics.get(); }

 protected:
  UINT m_nCurrentTool;
  int m_nCurrentSubTool = -1;
  int m_nTextWidth = 0;
  std::unique_ptr<CGraphicsDlg> m_pGraphics;
};

// The application's message filter while the graphics palette is open:
// answers TRUE for a message to swallow. A move outside the palette is
// swallowed; a left press or release outside, any non-client or right or
// middle press and a system key close it and are swallowed.
BOOL FilterGraphicsPaletteMessage(const MSG* msg);
