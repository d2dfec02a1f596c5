// The picture importer's background choice through a browser: the browser
// edits a copy of the face's background, and what it hands back (a new
// background, none, or nothing on Cancel) reaches the caller, who keeps
// the background it passed in.

#include <gtest/gtest.h>

#include <memory>

#include "app/drawlib/background/RODurevBackGround.h"
#include "app/editor/view/PictureImporter.h"

namespace {

constexpr COLORREF kBefore = 0x0000FF;
constexpr COLORREF kAfter = 0x00FF00;

// What the fake browser does with the copy it is given.
enum class Answer { kCancel, kChooseColour, kNoBackground, kCancelAfterEditing };

Answer g_answer = Answer::kCancel;
const CRODurevBackGround* g_given = nullptr;

int FakeBrowser(CWnd*, CPictureImporter::Request* request, CString*) {
  g_given = request->background;
  switch (g_answer) {
    case Answer::kCancel:
      return CPictureImporter::kCancelled;
    case Answer::kChooseColour:
    case Answer::kCancelAfterEditing: {
      auto* copy = static_cast<CRODurevBackGround*>(request->background->Clone(0));
      copy->m_fill.paint.kind = 0;
      copy->m_fill.paint.color = kAfter;
      request->chosen = copy;
      return g_answer == Answer::kChooseColour ? CPictureImporter::kFile : CPictureImporter::kCancelled;
    }
    case Answer::kNoBackground:
      return CPictureImporter::kNoBackground;
  }
  return CPictureImporter::kCancelled;
}

class BrowserInstalled : public ::testing::Test {
 protected:
  void SetUp() override { previous = CPictureImporter::SetBrowser(FakeBrowser); }
  void TearDown() override { CPictureImporter::SetBrowser(previous); }
  CPictureImporter::Browser previous = nullptr;
};

TEST_F(BrowserInstalled, TheCallerKeepsItsBackgroundWhateverTheBrowserAnswers) {
  struct Case {
    Answer answer;
    BOOL chosen;
    bool none;     // the face is to have no background
    bool changed;  // a new background with the browser's colour
  };
  const Case cases[] = {
      {Answer::kCancel, FALSE, false, false},
      {Answer::kCancelAfterEditing, FALSE, false, false},
      {Answer::kChooseColour, TRUE, false, true},
      {Answer::kNoBackground, TRUE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    auto current = std::make_unique<CRODurevBackGround>();
    current->m_fill.paint.kind = 0;
    current->m_fill.paint.color = kBefore;
    g_answer = c.answer;
    g_given = nullptr;
    CRODurevBackGround* result = current.get();
    CPictureImporter importer;
    EXPECT_EQ(importer.SelectBackground(nullptr, &result, nullptr), c.chosen);
    EXPECT_NE(g_given, nullptr);
    EXPECT_NE(g_given, current.get()) << "the browser works on a copy";
    std::unique_ptr<CRODurevBackGround> owned(result != current.get() ? result : nullptr);
    if (c.none) {
      EXPECT_EQ(result, nullptr);
    } else if (c.changed) {
      ASSERT_NE(result, nullptr);
      EXPECT_NE(result, current.get());
      EXPECT_EQ(result->m_fill.paint.color, kAfter);
    } else {
      EXPECT_EQ(result, current.get());
    }
    EXPECT_EQ(current->m_fill.paint.color, kBefore) << "the caller's background is untouched";
  }
}

}  // namespace
