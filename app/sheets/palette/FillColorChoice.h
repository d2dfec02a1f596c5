#pragma once
// CFillColorChoice: the colour controls the text colour page and the
// shadow page share: "Set Color" (1016) or "Gradation" (1018), a start
// (1021) and an end (1023) colour button with their labels (1020, 1022),
// and the gradation pattern chooser in the pattern box (1400). One colour
// is the fill's colour (the end button keeping the second colour); a
// gradation runs from the start colour at its stops at 0 to the end colour
// at its stops at 100, other stops keeping theirs.

#include <functional>

#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/palette/GradationChooser.h"
#include "app/text/disclabel/TextBlocks.h"
#include "platform/ui/dialogs/ChoiceFrame.h"

class CDC;
class CWnd;

class CFillColorChoice {
 public:
  // The page's choice of a pattern cell (-1 none); false when it chose
  // nothing.
  using PatternChoice = std::function<bool(int cell)>;

  // Binds the colour buttons and lays the chooser out in the pattern box,
  // with the cell matching the fill selected; a click on a cell and the
  // box's keys go to `choose`.
  void Attach(CWnd* page, const TEXTFILL& fill, PatternChoice choose);
  // A click on the page: a cell chosen gives the pattern box the keyboard.
  void Click(CPoint point);
  // The chooser in the fill with the buttons' colours, and the focus mark
  // while the pattern box has the keyboard.
  void DrawPatterns(CDC* dc, const TEXTFILL& fill) const;
  // The buttons take the fill's colours as kind 1 (colour, second colour)
  // or 3 (the stops at 0 and at 100) has them; other kinds leave them.
  void ButtonsFromFill(const TEXTFILL& fill, int kind);
  // The fill becomes one colour (kind 1) or a gradation (kind 3) of the
  // buttons' colours. A gradation without a stop count of 2 to 8 (a fill
  // that never was one) gets the two stops 0 and 100.
  void Collect(TEXTFILL* fill, bool gradation) const;
  // The labels, the end button and the pattern box for the mode; with
  // `shown` false every colour control is hidden. The start label reads
  // "Start Color" for a gradation, else the page's own text.
  void ShowMode(CWnd* page, bool gradation, bool shown, UINT singleLabel);
  // The palette popup at the button; TRUE when a colour was chosen (the
  // button shows it).
  BOOL PickColor(CWnd* page, CColorButton* button);
  // Redraws the pattern box without erasing.
  void RedrawPatterns(CWnd* page) const;

  CColorButton m_start;
  CColorButton m_end;
  CGradationChooser m_chooser;
  CChoiceFrame m_patternBox;

 private:
  PatternChoice m_choose;
};
