#pragma once
// The seam to what job control draws around a page's content: the page
// notifications, the watermark, the margin fill, frames, guide lines,
// poster cut lines and registration marks. Drawn through synthesised
// records into the output module. The job's start installs them
// (JcJobContext::decorations); a job without them draws the content alone.

struct JcPageContext;

class JcPageDecorations {
 public:
  virtual ~JcPageDecorations() = default;
  // Whole-paper clip, then output-module operation 22 (turn 0 before, 1 after).
  virtual int NotifyOutputPage(JcPageContext* page, int turn) = 0;
  virtual int DrawWatermark(JcPageContext* page) = 0;
  virtual int FillMargins(JcPageContext* page) = 0;
  virtual int DrawCellBorder(JcPageContext* page) = 0;
  virtual int DrawGuideLines(JcPageContext* page) = 0;
  virtual int DrawPosterCutLines(JcPageContext* page) = 0;
  virtual int DrawRegistrationMarks(JcPageContext* page) = 0;
};
