#pragma once
// CFontInputPage: the " Text " page (dialog 664), the first tab of the text
// sheet. The user types the text into a rich-edit box and sets "Auto Arch",
// which lays the text on an arc round the disc centre. The page keeps the
// text as UTF-16 (at most 1024 characters and 256 lines, lines separated by
// CR) and the box's rich text as a block of RTF that goes back to the part
// with the text, so that the box shows the same content the next time.

#include "app/sheets/text/FontSheetPage.h"
#include "app/sheets/text/RichEditCtrlEx.h"
#include "platform/base/strings/WideString.h"

class CFontInputPage : public CFontSheetPage {
 public:
  static constexpr int kMaxCharacters = 1024;
  static constexpr int kMaxLines = 256;

  explicit CFontInputPage(CFontSheet* sheet);
  ~CFontInputPage() override;

  // The page's portion of the sheet's records. The page keeps its own copy
  // of the RTF block.
  void SetText(const WCHAR* text);
  const WCHAR* GetText() const { return m_text; }
  void SetEditData(HGLOBAL block);
  HGLOBAL GetEditData() const { return m_hEditData; }
  BOOL m_bAutoArch = FALSE;

  // The box's text into the page: vertical tabs become line breaks, and a
  // text of more than 256 lines is refused with a message, the box getting
  // the page's text back.
  void FetchText();
  void UpdateFromControls(BOOL withText);
  // The check at OK: refuses a text that shows nothing (empty, or only
  // spaces and line breaks) and one longer than 1024 characters, saying so
  // and showing the page with the keyboard in the box; otherwise takes
  // the box's RTF into the page's block and "Auto Arch" into the sheet.
  BOOL ValidateText();

  // Set when the caret goes to the end of the text the next time the box
  // gets the focus (the sheet's caretFlag points here).
  int m_nCaretToEnd = 0;
  CRichEditCtrlEx& Box() { return m_box; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnTextChange();
  // What was typed or pasted past the text's 1024 characters was not taken
  // (a paste of 10,000 keeps its first 1,024, a key typed at the limit
  // nothing): the page says so at the box, as a number box tells a key it
  // refuses. The limit is the part's: its text holds 1024 units.
  void OnTextFull();
  void OnTextFocus();
  void OnAutoArch();
  void OnContextMenu(CWnd* window, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  WCHAR m_text[kMaxCharacters + 1] = {};
  HGLOBAL m_hEditData = nullptr;
  CRichEditCtrlEx m_box;
};
