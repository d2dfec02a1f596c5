// The font list: enumeration of the TrueType families, look-ups, the archive
// form at the head of a document, and the face and size boxes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/drawlib/fonts/VwFontList.h"
#include "platform/framework/tests/ArchiveTestSupport.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/Styles.h"
#include "platform/ui/window/WinUser.h"

namespace {

// The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name is
// always terminated.
ENUMLOGFONTA Face(const char* name, BYTE charset = ANSI_CHARSET) {
  ENUMLOGFONTA record{};
  std::strncpy(record.elfLogFont.lfFaceName, name, LF_FACESIZE - 1);
  record.elfLogFont.lfCharSet = charset;
  return record;
}

std::vector<std::string> Names(const CVwFontList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.emplace_back(list.GetAt(i)->elfLogFont.lfFaceName);
  return names;
}

TEST(VwFontList, EnumeratesTrueTypeFamiliesWithoutVerticalFaces) {
  CDC screen;
  // A memory context made from null is compatible with the screen, so the enumeration needs no
  // window. It is attached by hand and therefore deleted by hand below.
  screen.Attach(CreateCompatibleDC(nullptr));
  CVwFontList list;
  list.Add(Face("Left over"));
  EXPECT_TRUE(list.Enumerate(&screen));
  const std::vector<std::string> names = Names(list);
  EXPECT_EQ(list.FindIndex("Left over"), -1);  // enumeration starts afresh
  // Needs the DejaVu Sans family to be installed on the machine that runs the test.
  EXPECT_GE(list.FindIndex("DejaVu Sans"), 0);
  // GDI marks the vertical variant of a face with a leading @.
  for (const std::string& name : names) EXPECT_NE(name[0], '@') << name;
  screen.DeleteDC();
  // A null context fails, but the list is emptied all the same.
  EXPECT_FALSE(list.Enumerate(nullptr));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(VwFontList, LookUpsAreExactAndBounded) {
  CVwFontList list;
  list.Add(Face("Alpha"));
  list.Add(Face("Beta", SHIFTJIS_CHARSET));
  EXPECT_EQ(list.FindIndex("Beta"), 1);
  EXPECT_EQ(list.FindIndex("beta"), -1);  // case counts
  EXPECT_EQ(list.Find("Beta")->elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(list.Find("Gamma"), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  CVwFontList other;
  other.Add(Face("Beta"));
  other.Add(Face("Gamma"));
  // MapIndex turns an index in the other list into the index of the same face in this one: 0 there
  // is Beta, which is 1 here.
  EXPECT_EQ(list.MapIndex(0, other), 1);
  EXPECT_EQ(list.MapIndex(1, other), -1);  // this list lacks the face
  EXPECT_EQ(list.MapIndex(2, other), -1);  // one past the other's end
}

TEST(VwFontList, ArchiveHoldsTheNamesOnly) {
  CVwFontList list;
  list.Add(Face("Alpha", SHIFTJIS_CHARSET));
  list.Add(Face("Beta"));
  list.Add(Face("Gamma"));
  const Bytes stored = StoreBytes([&](CArchive& ar) { list.Serialize(ar); });
  // The count is four bytes, low byte first. Each name follows its length byte and has no
  // terminator.
  EXPECT_EQ(stored, Concat({{3, 0, 0, 0, 5}, Text("Alpha"), {4}, Text("Beta"), {5}, Text("Gamma")}));

  CVwFontList loaded;
  // Loading appends behind the entries already there instead of replacing them.
  loaded.Add(Face("Already"));
  LoadingArchive in(stored);
  loaded.Serialize(in.ar());
  EXPECT_EQ(Names(loaded), std::vector<std::string>({"Already", "Alpha", "Beta", "Gamma"}));
  // Alpha was stored with the Shift-JIS charset, but the archive carries no charset, so it comes
  // back as 0.
  EXPECT_EQ(loaded.GetAt(1)->elfLogFont.lfCharSet, 0);

  // A name beyond the face field is cut to 31 bytes; a cut-off list keeps
  // what it read.
  const std::string longName(40, 'N');
  // Two names are announced. The first is 40 bytes long, and the second claims 9 bytes where only
  // 3 follow.
  const Bytes damaged = Concat({{2, 0, 0, 0, 40}, Text(longName.c_str()), {9}, Text("Cut")});
  CVwFontList partial;
  LoadingArchive bad(damaged);
  EXPECT_EQ(ArchiveCause([&] { partial.Serialize(bad.ar()); }), CArchiveException::endOfFile);
  // The first name survives the exception, cut to 31 bytes so that its terminator still fits the
  // face field.
  EXPECT_EQ(Names(partial), std::vector<std::string>({std::string(31, 'N')}));
}

TEST(VwFontList, FillsTheFaceAndSizeBoxes) {
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  // CB_GETLBTEXT is given no buffer size, so the buffer must be longer than any entry read here.
  auto text = [&](int i) {
    char buffer[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer);
  };
  EXPECT_EQ(FillFontSizeComboBox(combo), 1);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 21);
  EXPECT_EQ(text(0), "4");
  EXPECT_EQ(text(20), "72");

  CVwFontList list;
  // An empty list answers false, yet it still clears the box: the 21 sizes put in above are gone.
  EXPECT_FALSE(list.FillComboBox(combo));
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  list.Add(Face("Alpha"));
  list.Add(Face("Beta"));
  EXPECT_TRUE(list.FillComboBox(combo));
  // Just the two faces, so filling replaces the content of the box.
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(text(1), "Beta");
  DestroyWindow(combo);
}

}  // namespace
