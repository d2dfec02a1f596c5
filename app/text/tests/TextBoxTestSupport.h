#pragma once
// Helpers of the text box tests: styles, text boxes holding a text in
// several styles, laid out on a context as a loaded document's would be,
// and a look into the working buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/text/textbox/VwTextParts.h"
#include "app/text/tests/TextTestSupport.h"

// A style of a face at a size in tenths of a point, filled solid in a
// colour.
inline TEXTBOXSTYLE BoxStyle(const char* face, WORD size, COLORREF colour = 0) {
  TEXTBOXSTYLE style{};
  std::strncpy(style.face, face, TEXTBOXSTYLE::kFaceBytes - 1);
  style.size = size;
  style.fillKind = TEXTBOXSTYLE::kSolid;
  style.fillColor = colour;
  return style;
}

inline TEXTBOXLAYOUT BoxLayout(LONG alignment = TEXTBOXLAYOUT::kStart,
                               LONG orientation = TEXTBOXLAYOUT::kHorizontal) {
  TEXTBOXLAYOUT layout{};
  layout.orientation = orientation;
  layout.alignment = alignment;
  return layout;
}

// The working buffer of a part for the length of a scope.
class WorkOf {
 public:
  explicit WorkOf(CVwTextParts& part) : m_part(part), m_made(part.UnpackContent() != 0) {}
  ~WorkOf() {
    if (m_made) m_part.PackContent();
  }
  WorkOf(const WorkOf&) = delete;
  WorkOf& operator=(const WorkOf&) = delete;
  TEXTBOX_CONTENT* operator->() const { return m_part.Work(); }
  TEXTBOX_CONTENT& operator*() const { return *m_part.Work(); }

 private:
  CVwTextParts& m_part;
  bool m_made;
};

// Puts a text into a part: every byte with its style index, the styles,
// one line for all; then measured on dc (when given) and laid out in the
// frame with the frame's extent across fitted to the text.
inline void FillTextBox(CVwTextParts& part, const std::string& text, const std::vector<BYTE>& indices,
                        const std::vector<TEXTBOXSTYLE>& styles, CDC* dc) {
  ASSERT_TRUE(indices.empty() || indices.size() == text.size()) << "a style index for every byte";
  WorkOf w(part);
  w->count = static_cast<WORD>(text.size());
  std::memcpy(w->text, text.data(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) w->styleIndex[i] = indices.empty() ? 0 : indices[i];
  w->styleCount = static_cast<WORD>(styles.size());
  std::copy(styles.begin(), styles.end(), w->styles);
  w->lineCount = 0;
  if (dc != nullptr) part.MeasureCharacters(dc);
  part.BreakLines(0);
  part.FitFrameAcross(1);
}

// A text box over the frame with a text in several styles (indices per
// byte; none: all in the first style), laid out on dc.
inline std::unique_ptr<CVwTextParts> MakeTextBox(const std::string& text, const std::vector<BYTE>& indices,
                                                 const std::vector<TEXTBOXSTYLE>& styles, CDC* dc,
                                                 DRECT frame = {0, 0, 1000, 300},
                                                 const TEXTBOXLAYOUT& layout = BoxLayout()) {
  auto part = std::make_unique<CVwTextParts>();
  part->SetFrameDRect(&frame);
  const TEXTBOXTEMPLATE made{nullptr, &layout, nullptr, &styles.front()};
  part->InitFromTemplate(nullptr, &made);
  part->SetFrameDRect(&frame);
  FillTextBox(*part, text, indices, styles, dc);
  return part;
}

// A text whose every character advances by the same amount, for checking
// the layout without fonts.
inline void SetAdvances(CVwTextParts& part, double advance) {
  WorkOf w(part);
  for (int i = 0; i < w->count; ++i) w->advances[i] = advance;
}

inline void SetBoxFrame(CVwTextParts& part, DRECT frame) { part.SetFrameDRect(&frame); }

inline DRECT BoxFrame(const CVwTextParts& part) {
  const DPOINT* p = part.GetPointArray();
  return {p[0].x, p[0].y, p[1].x, p[1].y};
}
