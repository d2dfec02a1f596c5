// The browser sheet and its pages driven as a user drives them, without a
// display: choosing a picture, the template page's kinds and faces, the
// thumbnail size, building a collage for a background, and the buttons of
// the background sheet.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/browser/tests/EntryPoint.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/devices/RecordingDevice.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"

using namespace browsertest;
using ui::testing::Driver;

namespace {

// The profile section in which the sheet keeps its recent folders, start page and thumbnail size;
// the tests set these before opening a sheet and read them back after it closes.
constexpr const char* kViewer = "Viewer";

// Sends a mouse message to the middle of the page's own handling, bypassing any queue, so its
// effects are there when the call returns. A double click is sent alone, without the button press
// that precedes it on a real screen.
void ClickEntry(CViewerPropertyPage& page, int index, UINT message = WM_LBUTTONDOWN) {
  const POINT at = EntryPoint(page, index);
  page.SendMessage(message, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// The name of the folder that directly holds the entry's file, such as "Square" for a template in
// Template/Square. The template tests use it to tell which kind was loaded.
std::string FolderOf(const CAlbumObj* entry) { return fs::path(entry->m_strPath.GetString()).parent_path().filename(); }

class ViewerSheetTest : public ::testing::Test {
 protected:
  ViewerSheetTest() : app("viewer-app") {
    // The form file has to be in the program folder before LoadFormDefinitions runs, since Form
    // searches the list which that call fills.
    fs::copy_file(SourceFolder() / "data" / "sheets" / "Kavelo.sft", app.program / "Kavelo.sft");
    app.app.LoadFormDefinitions();
    // A null entry name deletes the whole section, so no folder, page or size stored by an earlier
    // test carries over.
    app.app.WriteProfileString(kViewer, nullptr, nullptr);
    app.app.m_strDocumentsFolder = (app.program.parent_path() / "documents").c_str();
    fs::create_directories(app.program.parent_path() / "documents");
  }
  // The application's form of the label kind and jacket kind (0: none).
  const FORMDATA* Form(const char* group, const char* product) const {
    // Takes the first form whose group matches; a null product accepts any. The pointer still
    // belongs to the application's list, and it is null when nothing matches, so callers check it
    // where they go on to use it.
    for (const auto& form : app.app.m_listForms) {
      if (form->definition.groupName == group && (!product || form->definition.productName == product)) {
        return form.get();
      }
    }
    return nullptr;
  }
  void CopyTemplates() {
    const fs::path shipped = SourceFolder() / "data" / "browser" / "Template";
    // The pages write their thumbnail caches into the folders they show. Working on a copy keeps
    // those files out of the source tree.
    fs::copy(shipped, app.program / "Template", fs::copy_options::recursive);
  }
  // The framework's application brings the program's strings.
  CWinApp framework;
  TestApp app;
};

TEST_F(ViewerSheetTest, AFolderOfPhotographsGivesThePictureChosen) {
  const fs::path illust = app.program / "Illust";
  fs::create_directories(illust / "text");
  fs::create_directories(illust / "border");
  WritePhoto(illust / "text" / "Hello.png", 300, 100, 0xC04040);
  const fs::path photos = app.program.parent_path() / "photos";
  fs::create_directories(photos);
  // Each picture gets its own colour, the red part rising from 0x20 to 0x60.
  for (int i = 0; i < 5; ++i) WritePhoto(photos / ("photo" + std::to_string(i) + ".png"), 400, 300, 0x2080C0 + i * 0x100000);
  // Stored before the sheet is built, as the file page takes its first folder from here.
  app.app.WriteProfileString(kViewer, "RecentFolder01", photos.c_str());

  CViewerSheet sheet(IDS_SELECT_PICTURE);
  ASSERT_EQ(sheet.GetKind(), CViewerSheet::kPictureSheet);
  Driver driver;
  // Registered before DoModal, which does not return until the sheet is closed; the function runs
  // while the sheet is up and has to end it or leave that to a later one.
  driver.OnModal([&](HWND hwnd) {
    // The album page: "Text" and "Border" to choose from, no sub-albums.
    CViewerAlbumPage& album = sheet.m_pageAlbum;
    EXPECT_EQ(sheet.GetActivePage(), &album);
    const HWND type = GetDlgItem(album.m_hWnd, IDC_ALBUM_TYPE);
    EXPECT_EQ(SendMessageW(type, CB_GETCOUNT, 0, 0), 2);
    // The chosen album has no folders below it, so the second box is hidden and not merely empty.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(album.m_hWnd, IDC_ALBUM_SUB)));
    ASSERT_EQ(album.Entries().GetCount(), 1);
    EXPECT_TRUE(fs::exists(illust / "text" / kThumbsCacheName)) << "a cache after the first showing";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK))) << "nothing chosen yet";
    // Border exists but holds no pictures: choosing it has to clear the grid instead of keeping
    // the entry of Text.
    driver.Select(type, 1);
    EXPECT_EQ(std::string(album.m_strAlbum), "Border");
    EXPECT_TRUE(album.Entries().IsEmpty());

    // The file page shows the recent folder, sorted.
    driver.Select(sheet.GetTabControl(), 1);
    CViewerFolderPage& files = sheet.m_pageFolder;
    ASSERT_EQ(files.Entries().GetCount(), 5);
    EXPECT_EQ(std::string(files.m_strFolder), photos.string());
    // The file page leaves its cache in the user's own folder, beside the pictures.
    EXPECT_TRUE(fs::exists(photos / "ViewerX.alb"));
    ClickEntry(files, 2);
    EXPECT_EQ(files.GetCurrentIndex(), 2);
    EXPECT_EQ(files.Selection(), std::vector<int>{2});
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_VIEWER_ADJUST)));
    // Preview and back.
    driver.Click(GetDlgItem(hwnd, IDC_VIEWER_PREVIEW));
    EXPECT_TRUE(files.IsPreviewMode());
    EXPECT_EQ(Driver::Text(GetDlgItem(hwnd, IDC_VIEWER_PREVIEW)), "List");
    ASSERT_TRUE(files.GetPreviewBitmap());
    EXPECT_EQ(files.GetPreviewBitmap()->GetWidth(), 400) << "the picture at full size";
    // A right click on the picture also leaves the preview, without the button.
    const POINT inside = EntryPoint(files, 0);
    files.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_FALSE(files.IsPreviewMode());
    // A double click accepts the entry.
    ClickEntry(files, 3, WM_LBUTTONDBLCLK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  EXPECT_EQ(std::string(sheet.m_strPath), (photos / "photo3.png").string());
  // The tab index of the page used last. The default -1 would show if nothing had been stored.
  EXPECT_EQ(app.app.GetProfileInt(kViewer, "Illust", -1), 1u) << "the sheet opens on the file page next time";

  // Next time the file page comes first; "Picture Adjustment" gives result 2.
  CViewerSheet again(IDS_SELECT_PICTURE);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(again.GetActivePage(), &again.m_pageFolder);
    ClickEntry(again.m_pageFolder, 0);
    // The button closes the sheet like OK does; only m_nResult tells the caller that an adjustment
    // is wanted.
    driver.Click(GetDlgItem(hwnd, IDC_VIEWER_ADJUST));
  });
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(again.m_nResult, CViewerSheet::kAdjust);
  EXPECT_EQ(std::string(again.m_strPath), (photos / "photo0.png").string());
}

// A folder typed into the file page's folder box is shown on Enter; the
// sheet stays open, and what is no folder changes nothing.
TEST_F(ViewerSheetTest, AFolderTypedOnTheFilePageIsShownOnEnter) {
  const fs::path recent = app.program.parent_path() / "recent";
  const fs::path typed = app.program.parent_path() / "typed";
  fs::create_directories(recent);
  fs::create_directories(typed);
  WritePhoto(recent / "one.png", 40, 30, 0x2080C0);
  for (int i = 0; i < 3; ++i) WritePhoto(typed / ("t" + std::to_string(i) + ".png"), 40, 30, 0x40C020);
  app.app.WriteProfileString(kViewer, "RecentFolder01", recent.c_str());
  // Page 1 is the file page, so the sheet opens on it and no tab has to be chosen.
  app.app.WriteProfileInt(kViewer, "Illust", 1);

  CViewerSheet sheet(IDS_SELECT_PICTURE);
  Driver driver;
  // Filled inside the modal function and compared after it, with the folder and its entry count as
  // one text per Enter.
  std::vector<std::string> shown;
  driver.OnModal([&](HWND hwnd) {
    CViewerFolderPage& files = sheet.m_pageFolder;
    ASSERT_EQ(sheet.GetActivePage(), &files);
    const HWND box = GetDlgItem(files.m_hWnd, IDC_RECENT_FOLDERS);
    // The key goes to the window with the focus, so the box must have it before Enter is sent.
    driver.Focus(box);
    // Appending an empty part gives the path a trailing slash, which the page has to drop: the
    // expected text is the folder without it.
    EXPECT_TRUE(driver.SetText(box, (typed / "").string()));
    driver.Key(VK_RETURN);
    shown.push_back(std::string(files.m_strFolder) + " " + std::to_string(files.Entries().GetCount()));
    // A path to an existing picture is still no folder, so the second text recorded has to equal
    // the first.
    EXPECT_TRUE(driver.SetText(box, (typed / "t0.png").string()));
    driver.Key(VK_RETURN);
    shown.push_back(std::string(files.m_strFolder) + " " + std::to_string(files.Entries().GetCount()));
    // Closing by Cancel makes the result tell: had Enter reached the default button, DoModal would
    // have returned something else.
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL) << "Enter ended the sheet";
  const std::string expected = typed.string() + " 3";
  EXPECT_EQ(shown, (std::vector<std::string>{expected, expected}));
}

TEST_F(ViewerSheetTest, APictureThatCannotBeReadIsShownAndChoosingItSaysWhy) {
  const fs::path photos = app.program.parent_path() / "own-photos";
  fs::create_directories(photos);
  // By name beach.png sorts before holiday.jpg, so entry 0 is the readable picture and entry 1 the
  // damaged one.
  WritePhoto(photos / "beach.png", 400, 300, 0x2080C0);
  fs::copy_file(SourceFolder() / "app" / "browser" / "tests" / "data" / "holiday-cut.jpg", photos / "holiday.jpg",
                fs::copy_options::overwrite_existing);
  app.app.WriteProfileString(kViewer, "RecentFolder01", photos.c_str());
  app.app.WriteProfileInt(kViewer, "Illust", 1);
  // The note under the grid and the message box have to use the very same text.
  const std::string why = "\"holiday.jpg\" cannot be shown: the file ends early or is damaged.";

  CViewerSheet sheet(IDS_SELECT_PICTURE);
  Driver driver;
  driver.OnModal([&](HWND) {
    CViewerFolderPage& files = sheet.m_pageFolder;
    ASSERT_EQ(files.Entries().GetCount(), 2);
    // The damaged file is listed and marked rather than left out, so that the user can ask about
    // it.
    EXPECT_TRUE(files.Entries().GetAt(1)->IsUnreadable());
    EXPECT_EQ(Driver::Text(GetDlgItem(files.m_hWnd, IDC_VIEWER_NOTE)), why);
    ClickEntry(files, 0);
    EXPECT_EQ(Driver::Text(GetDlgItem(files.m_hWnd, IDC_VIEWER_NOTE)), why) << "the folder's note stays";
    // Double-clicking the one cut short says why and keeps the sheet up.
    ClickEntry(files, 1);
    ClickEntry(files, 1, WM_LBUTTONDBLCLK);
  });
  // The steps follow one another: the double click above brings the message box, this answers it,
  // and the next function finds the sheet still open and takes the readable picture.
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND) { ClickEntry(sheet.m_pageFolder, 0, WM_LBUTTONDBLCLK); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Exactly one message: showing the folder and selecting the damaged file with a single click
  // must not bring one.
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], why);
  EXPECT_EQ(std::string(sheet.m_strPath), (photos / "beach.png").string());
}

// Names outside ASCII show on the file page as the Open and Save dialogs
// show them, the file system's UTF-8 read as UTF-8 and not in the Windows
// code page: the folder "Étiquettes/ディスク ラベル" in the folder box, the
// pictures' names under their thumbnails, in the note under the grid and
// in the message a choice brings; and the folder box keeps the folder's
// own path for the next time.
TEST_F(ViewerSheetTest, NamesOutsideAsciiShowAsTheFileDialogsShowThemAndAreKeptWhole) {
  const fs::path photos = app.program.parent_path() / "\u00c9tiquettes" / "\u30c7\u30a3\u30b9\u30af \u30e9\u30d9\u30eb";
  fs::create_directories(photos);
  WritePhoto(photos / "photo \u00e9t\u00e9 \u00fc.png", 400, 300, 0x2080C0);
  fs::copy_file(SourceFolder() / "app" / "browser" / "tests" / "data" / "holiday-cut.jpg",
                photos / "\u00e9t\u00e9 \u3042.jpg");
  app.app.WriteProfileString(kViewer, "RecentFolder01", photos.c_str());
  app.app.WriteProfileInt(kViewer, "Illust", 1);
  // Labels are drawn in the font list's Arial.
  CVwFontList fonts;
  {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    fonts.Enumerate(&screen);
  }
  // The application only borrows the local list, so the pointer has to be cleared before this test
  // returns; app outlives it.
  app.app.m_pFontList = &fonts;
  const std::string why = "\"\u00e9t\u00e9 \u3042.jpg\" cannot be shown: the file ends early or is damaged.";

  CViewerSheet sheet(IDS_SELECT_PICTURE);
  Driver driver;
  std::vector<std::string> labels;
  driver.OnModal([&](HWND) {
    CViewerFolderPage& files = sheet.m_pageFolder;
    ASSERT_EQ(files.Entries().GetCount(), 2);
    EXPECT_EQ(Driver::Text(GetDlgItem(files.m_hWnd, IDC_RECENT_FOLDERS)), photos.string());
    EXPECT_EQ(Driver::Text(GetDlgItem(files.m_hWnd, IDC_VIEWER_NOTE)), why);
    CDC dc;
    // A recording DC stands in for the screen: it notes each drawing call, and the ExtTextOut
    // calls carry the label texts that were drawn.
    dc.Attach(CreateRecordingDC());
    files.PaintGrid(&dc);
    for (const DcCall& call : RecordingDeviceOf(dc.GetSafeHdc())->Calls())
      if (call.name == "ExtTextOut") labels.push_back(call.detail);
    // The calls are read before this, because the recording goes with its DC.
    dc.DeleteDC();
    ClickEntry(files, 1);
    ClickEntry(files, 1, WM_LBUTTONDBLCLK);
  });
  driver.AnswerMessageBox(IDOK);
  // Runs once the message box has been answered. No picture is taken here, as the test is about
  // names only.
  driver.OnModal([&](HWND hwnd) { driver.Click(GetDlgItem(hwnd, IDCANCEL)); });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  app.app.m_pFontList = nullptr;
  ASSERT_EQ(labels.size(), 2u);
  // (Shortened to fit under the picture, or whole.)
  EXPECT_EQ(labels[0].rfind("photo \u00e9t\u00e9", 0), 0u) << labels[0];
  EXPECT_EQ(labels[1].rfind("\u00e9t\u00e9 \u3042", 0), 0u) << labels[1];
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], why);
  // The path is read back after the sheet has closed, to show that the round through the box and
  // the profile changed no byte of it.
  EXPECT_EQ(std::string(app.app.GetProfileString(kViewer, "RecentFolder01", "")), photos.string());
}

// A picture deleted after its folder was shown is not taken: a double
// click on it says why, by its name, and the sheet stays up for another
// choice, on the picture sheet and the background sheet alike.
TEST_F(ViewerSheetTest, APictureDeletedOnceItWasShownIsSaidToHaveGone) {
  const fs::path photos = app.program.parent_path() / "gone-photos";
  fs::create_directories(photos);
  app.app.WriteProfileString(kViewer, "RecentFolder01", photos.c_str());
  app.app.WriteProfileInt(kViewer, "Illust", 1);
  // Both kinds of sheet run through the same steps; the caption decides which one the constructor
  // makes.
  for (const UINT caption : {IDS_SELECT_PICTURE, IDS_SELECT_BACKGROUND}) {
    SCOPED_TRACE(caption);
    // Written anew on each round, because the round before deleted dunes.png.
    WritePhoto(photos / "beach.png", 400, 300, 0x2080C0);
    WritePhoto(photos / "dunes.png", 400, 300, 0xC0A040);
    CViewerSheet sheet(caption);
    // The background sheet works on a background that the caller supplies; the picture sheet needs
    // none.
    if (caption == IDS_SELECT_BACKGROUND) sheet.m_pBackground = new CRODurevBackGround;
    // A new driver for each round, so its message texts hold only this round's.
    Driver driver;
    driver.OnModal([&](HWND) {
      // The background sheet opens on its albums; its files come second.
      if (caption == IDS_SELECT_BACKGROUND) driver.Select(sheet.GetTabControl(), 1);
      CViewerFolderPage& files = sheet.m_pageFolder;
      ASSERT_EQ(files.Entries().GetCount(), 2);
      // Deleted after the count was checked: the entry and its thumbnail are still listed, and
      // only taking the picture finds the file gone.
      fs::remove(photos / "dunes.png");
      ClickEntry(files, 1);
      ClickEntry(files, 1, WM_LBUTTONDBLCLK);
    });
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND) { ClickEntry(sheet.m_pageFolder, 0, WM_LBUTTONDBLCLK); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Takes back whatever the sheet holds after it closed, so the background is freed at the end
    // of each round.
    std::unique_ptr<CRODurevBackGround> background(sheet.m_pBackground);
    EXPECT_EQ(driver.MessageBoxTexts(),
              std::vector<std::string>{"\"dunes.png\" cannot be opened: No such file or directory."});
    EXPECT_EQ(std::string(sheet.m_strPath), (photos / "beach.png").string());
  }
}

TEST_F(ViewerSheetTest, TheThumbnailSizeFollowsTheSlider) {
  // Slider positions run from 0 to 100, so 120 cannot have come from the slider.
  app.app.WriteProfileInt(kViewer, "ThumbSizePos", 120);
  CViewerSheet sheet(IDS_SELECT_PICTURE);
  EXPECT_EQ(sheet.GetThumbnailSize().cx, 50) << "a stored position out of range counts as 0";
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    // The thumbnail size is 50 plus twice the position, and a cell adds 12 to the width and 28 to
    // the height. Position 0 thus gives 50 and 62, position 100 gives 250 and a height of 278, and
    // position 50 gives the width of 162 that the grid tests use.
    EXPECT_EQ(sheet.m_pageAlbum.Grid().CellWidth(), 62);
    const HWND slider = GetDlgItem(hwnd, IDC_VIEWER_SIZE);
    driver.Scroll(slider, SB_THUMBPOSITION, 100);
    EXPECT_EQ(sheet.GetThumbnailSize().cx, 250);
    EXPECT_EQ(sheet.m_pageAlbum.Grid().CellHeight(), 278);
    driver.Scroll(slider, SB_THUMBPOSITION, 50);
    EXPECT_EQ(sheet.m_pageAlbum.Grid().CellWidth(), 162);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // The position is kept although the sheet was cancelled: Cancel discards the choice of picture,
  // not the size.
  EXPECT_EQ(app.app.GetProfileInt(kViewer, "ThumbSizePos", -1), 50u);
}

TEST_F(ViewerSheetTest, TheTemplatePageShowsTheFolderOfTheKindAndFace) {
  CopyTemplates();
  const FORMDATA* backCover = Form("33370", "33373");
  const FORMDATA* twoUp = Form("33370", "33372");
  // Both pointers are used below, one of them dereferenced, so a form file without these products
  // stops the test here.
  ASSERT_TRUE(backCover && twoUp);
  CViewerSheet sheet(IDS_SELECT_TEMPLATE);
  // The sheet gets plain pointers to forms that the application goes on owning; the tree offers
  // its kinds from them.
  for (const auto& form : app.app.m_listForms) sheet.m_arrForms.push_back(form.get());
  sheet.m_pForm = backCover;
  sheet.m_nFace = 0;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    CViewerTemplatePage& page = sheet.m_pageTemplate;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_VIEWER_TWAIN)));
    EXPECT_EQ(std::string(page.GetCurrentPath()), "Jacket,Standard + Back Cover");
    EXPECT_EQ(std::string(page.m_tree.GetItemText(page.m_tree.GetSelectedItem())), "Standard + Back Cover");
    ASSERT_EQ(page.Entries().GetCount(), 2);
    // Face 0 of this kind takes square templates and face 1 rectangular ones, so the folder name
    // shows which face the grid was loaded for.
    EXPECT_EQ(FolderOf(page.Entries().GetAt(0)), "Square") << "face 0";
    EXPECT_TRUE(fs::exists(app.program / "Template" / "Square" / kTemplateCacheName));

    // Picking face 1 on the sheet layout below the tree reloads the grid.
    RECT frame{};
    // Finds the pixel to click by the page's own route: the frame is fitted to a square, PrepareDC
    // maps the form into it, and the middle of label 1 is converted from form units to client
    // pixels. A fixed position would break with any change to the page's layout.
    page.GetFaceFrameRect(&frame);
    DRECT label{};
    ASSERT_TRUE(backCover->definition.GetLabelRect(1, &label));
    CClientDC dc(&page);
    backCover->definition.PrepareDC(&dc, CViewerPropertyPage::FitSquare(frame));
    backCover->definition.GetCenter(&dc);
    POINT middle{static_cast<LONG>((label.left + label.right) / 2), static_cast<LONG>((label.top + label.bottom) / 2)};
    // The DC belongs to the page's client area, so the result is in the coordinates a mouse
    // message carries.
    dc.LPtoDP(&middle, 1);
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
    EXPECT_EQ(page.GetFaceIndex(), 1);
    ASSERT_EQ(page.Entries().GetCount(), 2);
    EXPECT_EQ(FolderOf(page.Entries().GetAt(0)), "Rectangle") << "face 1";

    // Choosing "Jacket" itself empties the grid until a layout is chosen.
    HTREEITEM jacket = page.m_tree.GetParentItem(page.m_tree.GetSelectedItem());
    // A branch of the tree is no kind of its own: without a layout there is no face kind, no entry
    // and nothing for OK to accept.
    driver.SelectTreeItem(page.m_tree.m_hWnd, jacket);
    EXPECT_TRUE(page.Entries().IsEmpty());
    EXPECT_EQ(page.GetFaceKind(), -1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
    // The first child is the 2-Up layout, not the back cover chosen before, so the kind really
    // changes and the face has to fall back from 1 to 0.
    driver.SelectTreeItem(page.m_tree.m_hWnd, page.m_tree.GetChildItem(jacket));
    EXPECT_EQ(std::string(page.GetCurrentPath()), "Jacket,Standard 2-Up");
    EXPECT_EQ(page.GetFaceIndex(), 0) << "another kind starts at face 0";
    ASSERT_EQ(page.Entries().GetCount(), 2);
    EXPECT_EQ(FolderOf(page.Entries().GetAt(0)), "Square");
    ClickEntry(page, 1, WM_LBUTTONDBLCLK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  // m_pForm and m_nFace carry the choice both ways: they went in as the back cover form and come
  // out as the layout picked in the tree.
  EXPECT_EQ(sheet.m_pForm, twoUp);
  EXPECT_EQ(sheet.m_nFace, 0);
  EXPECT_EQ(fs::path(sheet.m_strPath.GetString()).extension(), ".tc4");

  // A disc label opens on "Label" and its "Circle" templates, from the
  // cache written the first time.
  CViewerSheet disc(IDS_SELECT_TEMPLATE);
  for (const auto& form : app.app.m_listForms) disc.m_arrForms.push_back(form.get());
  // Any product of the group will do, hence the null.
  disc.m_pForm = Form("33369", nullptr);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(std::string(disc.m_pageTemplate.GetCurrentPath()), "Label");
    EXPECT_EQ(disc.m_pageTemplate.Entries().GetCount(), 3);
    EXPECT_EQ(FolderOf(disc.m_pageTemplate.Entries().GetAt(0)), "Circle");
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(disc.DoModal(), IDCANCEL);
  // Cancel leaves the result at its starting value, which callers can tell apart from both ways of
  // accepting.
  EXPECT_EQ(disc.m_nResult, CViewerSheet::kNoResult);
}

TEST_F(ViewerSheetTest, ACollageBecomesTheBackgroundsPicture) {
  const fs::path photos = app.program.parent_path() / "collage-photos";
  fs::create_directories(photos);
  for (int i = 0; i < 6; ++i) WritePhoto(photos / ("p" + std::to_string(i) + ".png"), 600, 400, 0x30A050 + i * 0x200000);
  // The collage page remembers its folders under a key of its own, apart from the file page's
  // RecentFolder01.
  app.app.WriteProfileString(kViewer, "RecentCollage01", photos.c_str());
  auto background = std::make_unique<CRODurevBackGround>();
  CViewerSheet sheet(IDS_SELECT_BACKGROUND);
  // The sheet holds a plain pointer, so the unique_ptr lets go here; after DoModal the test takes
  // over whatever pointer the sheet then holds.
  sheet.m_pBackground = background.release();
  unsigned seed = 5;
  // A fixed seed makes the arrangement the same on each run. The generator returns 15 bits, 0 to
  // 32767, and starts with 18655 for seed 5; the unsigned product wraps around by the rules of the
  // language. The seed is captured by reference so that it advances from call to call.
  sheet.m_pageArrange.SetRandomSource([&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  });
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_pageAlbum) << "a background without a source opens on the first page";
    // OK with nothing chosen and no picture before leaves the sheet open.
    driver.Click(GetDlgItem(hwnd, IDOK));
    EXPECT_EQ(sheet.m_nResult, CViewerSheet::kNoResult);

    driver.Select(sheet.GetTabControl(), 2);
    CViewerArrangePage& page = sheet.m_pageArrange;
    ASSERT_EQ(page.Entries().GetCount(), 6);
    // Several thumbnails; clicking a selected one again takes it out.
    ClickEntry(page, 1);
    ClickEntry(page, 3);
    ClickEntry(page, 2);
    ClickEntry(page, 2);
    EXPECT_EQ(page.Selection(), (std::vector<int>{1, 3}));
    EXPECT_EQ(page.GetCurrentIndex(), 3);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDOK))) << "no collage yet";
    // "3 x 2 Bottom Only": built at once.
    page.SendMessage(CViewerArrangePage::kPatternChosenMessage, 2, 0);
    ASSERT_TRUE(page.GetCollage());
    EXPECT_EQ(page.GetCollage()->GetWidth(), 1200);
    EXPECT_EQ(page.GetKeyColor(), 0xFFFFFFu);
    // The mask drops the top byte, leaving the colour to compare. The pixel lies in the upper
    // half, which this pattern leaves in the key colour.
    EXPECT_EQ(page.GetCollage()->GetPixel(600, 100) & 0xFFFFFF, 0xFFFFFFu) << "the top half is uncovered";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDOK)));
    driver.Click(GetDlgItem(hwnd, IDC_VIEWER_PREVIEW));
    EXPECT_TRUE(page.IsPreviewMode());
    // While the preview covers the grid the folder cannot be changed; leaving the preview comes
    // next, before OK.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_RECENT_FOLDERS)));
    driver.Click(GetDlgItem(hwnd, IDC_VIEWER_PREVIEW));
    EXPECT_FALSE(page.IsPreviewMode());
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  // The sheet's pointer is read again instead of reusing the old one, because the sheet may hand
  // back a different object or none.
  std::unique_ptr<CRODurevBackGround> result(sheet.m_pBackground);
  ASSERT_TRUE(result);
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  ASSERT_TRUE(result->m_pFillImage);
  // The same width as the collage on the page: the background got the picture itself, not a
  // thumbnail.
  EXPECT_EQ(result->m_pFillImage->GetFullDib()->GetWidth(), 1200);
  EXPECT_EQ(result->m_wSourcePage, 2) << "the collage page";
  EXPECT_EQ(result->m_fill.paint.kind, 3);
}

TEST_F(ViewerSheetTest, ACollageNeedsAChoiceUnlessPicturesAreChosenForIt) {
  const fs::path photos = app.program.parent_path() / "few-photos";
  fs::create_directories(photos);
  for (int i = 0; i < 3; ++i) WritePhoto(photos / ("q" + std::to_string(i) + ".png"), 300, 300, 0x5050A0 + i * 0x300000);
  app.app.WriteProfileString(kViewer, "RecentCollage01", photos.c_str());
  // The last argument names the page to open on, so the collage page can be used without choosing
  // its tab.
  CViewerSheet sheet(IDS_SELECT_BACKGROUND, nullptr, 2);
  sheet.m_pBackground = new CRODurevBackGround;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    CViewerArrangePage& page = sheet.m_pageArrange;
    // With no selection and Auto Select off there is nothing to build from. The message box this
    // brings is answered by the AnswerMessageBox queued below, before DoModal starts.
    page.SendMessage(CViewerArrangePage::kPatternChosenMessage, 0, 0);
    EXPECT_FALSE(page.GetCollage()) << "nothing selected, Auto Select off";
    // Turning Auto Select on lets the page pick the pictures itself, so the next pattern works
    // with the selection still empty.
    driver.Click(GetDlgItem(page.m_hWnd, IDC_AUTO_SELECT));
    EXPECT_EQ(page.m_bAutoSelect, 1);
    // The pattern has twelve places and the folder only three pictures, so a shortage must not
    // keep the collage from being built.
    page.SendMessage(CViewerArrangePage::kPatternChosenMessage, 7, 0);  // "12-Shot Ring" from three
    EXPECT_TRUE(page.GetCollage());
    driver.Click(GetDlgItem(hwnd, IDC_NO_BACKGROUND));
  });
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // A single message, from the first attempt; the second pattern brought none.
  EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{"Please specify image file."});
  // Null is a valid answer here: together with kAccepted it means that the user wants no
  // background, whereas a cancelled sheet would report kNoResult.
  EXPECT_EQ(sheet.m_pBackground, nullptr) << "No Background";
  EXPECT_EQ(sheet.m_nResult, CViewerSheet::kAccepted);
  // The folder is still remembered, although the collage made from it was not used.
  EXPECT_EQ(std::string(app.app.GetProfileString(kViewer, "RecentCollage01")), photos.string());
}

}  // namespace
