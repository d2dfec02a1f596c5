#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/document/label/LbxDoc.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/files/File.h"
#include "platform/system/files/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A label with enough on it that saving takes many writes: a picture
// background and a row of figures.
void FillLabel(CLbxDoc& doc, COLORREF colour) {
  CVwPartsContainer* label = doc.containers.front().get();
  CRODurevBackGround* background = MakeBackground(DRECT{-580, -580, 580, 580}, colour);
  HGLOBAL picture = NewPackedDib(300, 300, 24);
  auto* bits = static_cast<BYTE*>(GlobalLock(picture)) + 40;
  for (int i = 0; i < 300 * 900; ++i) bits[i] = static_cast<BYTE>((i * 7919) >> 3);
  GlobalUnlock(picture);
  background->SetImage(picture);
  label->SetBackground(background);
  for (int i = 0; i < 40; ++i) label->AddPart(MakeFigure(DRECT{-500.0 + 20 * i, -50, -480.0 + 20 * i, 50}, colour));
}

// Writes through files that end the process at their n-th write.
class DyingDocument : public CLbxDoc {
 public:
  explicit DyingDocument(int lastWrite) : m_lastWrite(lastWrite) { m_bAutoDelete = FALSE; }
  CFile* GetFile(LPCSTR name, UINT flags, CFileException* error) override {
    auto* file = new DyingFile(m_lastWrite);
    if (!file->Open(name, flags, error)) {
      delete file;
      return nullptr;
    }
    return file;
  }

 private:
  class DyingFile : public CFile {
   public:
    explicit DyingFile(int lastWrite) : m_left(lastWrite) {}
    void Write(const void* buffer, UINT count) override {
      if (m_left-- == 0) raise(SIGKILL);
      CFile::Write(buffer, count);
    }

   private:
    int m_left;
  };
  int m_lastWrite;
};

class SaveTest : public testing::Test {
 protected:
  void SetUp() override {
    m_doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_doc.OnNewDocument());
  }
  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
};

}  // namespace

TEST_F(SaveTest, AFullDiskLeavesThePreviousFileByteForByte) {
  const fs::path folder = TestFolder("full-disk");
  const fs::path path = folder / "kept.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  const Bytes previous = ReadBytes(path);
  FillLabel(m_doc, RGB(200, 30, 30));

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = previous.size() / 2;
  setrlimit(RLIMIT_FSIZE, &limited);
  const BOOL written = m_doc.DoSave(path.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), previous);
  EXPECT_EQ(FilesIn(folder), 1u);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].rfind("Failed to save document.", 0), 0u);
  // The working form is still the user's.
  EXPECT_EQ(m_doc.containers.front()->GetParts().GetCount(), 40);
}

TEST_F(SaveTest, AWriterKilledBetweenWritesLeavesThePreviousDocument) {
  const fs::path folder = TestFolder("killed");
  const fs::path path = folder / "label.kv4";
  FillLabel(m_doc, RGB(10, 120, 200));
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  const Bytes previous = ReadBytes(path);

  bool completed = false;
  int killedAt = 0;
  for (int lastWrite = 0; !completed && lastWrite < 400; ++lastWrite) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DyingDocument doc(lastWrite);
      doc.OnNewDocument();
      FillLabel(doc, RGB(250, 250, 0));
      _exit(doc.DoSave(path.c_str()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ++killedAt;
      ASSERT_EQ(ReadBytes(path), previous) << "killed at write " << lastWrite;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      completed = true;
      EXPECT_NE(ReadBytes(path), previous);
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(killedAt, 10);
  // The last killed writer's temporary files are left; the document opens.
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(m_doc.containers.front()->GetBackground()->m_fill.paint.kind, 3);
}

TEST_F(SaveTest, SaveAsProposesTheCurrentExtension) {
  const fs::path folder = TestFolder("save-as");
  struct Case {
    const char* path;  // the document's path name before saving
    const char* given;  // the name given to DoSave (empty: ask)
    const char* proposed;  // what Save As proposes, empty when it is not asked
    const char* saved;
  };
  const std::string f = folder.string() + "/";
  const Case cases[] = {
      {"label.KV2", "", "label.kv4", "chosen.kv4"},
      {"", "", "Untitled.kv4", "chosen.kv4"},
      {"", "plain", "", "plain.kv4"},
      {"", "keep.KV4", "", "keep.KV4"},
      {"", "older.kv3", "Untitled.kv4", "chosen.kv4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + std::string("|") + c.given);
    m_host.proposedName.Empty();
    m_host.chosenPath = f + "chosen.kv4";
    m_doc.m_strPathName = c.path;
    m_doc.SetTitle("Untitled");
    const std::string given = *c.given != '\0' ? f + c.given : "";
    ASSERT_TRUE(m_doc.DoSave(given.empty() ? nullptr : given.c_str()));
    EXPECT_EQ(std::string(m_host.proposedName.GetString()), c.proposed);
    EXPECT_TRUE(fs::exists(f + c.saved));
    EXPECT_EQ(m_doc.GetPathName(), (f + c.saved).c_str());
  }
  // Save As starts in the folder the documents were last saved in.
  m_doc.m_strPathName.Empty();
  m_host.chosenPath.clear();
  EXPECT_FALSE(m_doc.DoSave(nullptr));
  EXPECT_EQ(m_host.initialFolder, folder.string());
}

TEST_F(SaveTest, SaveAsStartsInTheDocumentsOwnFolderElseTheLastOneElseDocumentsElseHome) {
  const fs::path root = TestFolder("save-as-start");
  const fs::path own = root / "own";
  const fs::path last = root / "last";
  const fs::path documents = root / "documents";
  const fs::path home = root / "home";
  for (const fs::path& f : {own, last, documents, home}) fs::create_directories(f);
  const char* savedHome = std::getenv("HOME");
  const std::string keptHome = savedHome != nullptr ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  struct Case {
    const char* name;
    std::string path;  // the document's path name
    std::string lastFolder;  // where documents were last opened or saved
    std::string documentsFolder;
    fs::path start;
  };
  const Case cases[] = {
      {"the document's own folder", (own / "label.kv4").string(), last.string(), documents.string(), own},
      {"the last folder for a new document", "", last.string(), documents.string(), last},
      {"the documents folder", "", "", documents.string(), documents},
      {"home without a documents folder", "", "", "", home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_doc.m_strPathName = c.path.c_str();
    m_app.WriteProfileString("UseFolderList", "DefFolder", c.lastFolder.c_str());
    m_app.m_strDocumentsFolder = c.documentsFolder.c_str();
    m_host.chosenPath.clear();
    EXPECT_FALSE(m_doc.DoSave(nullptr));
    EXPECT_EQ(m_host.initialFolder, c.start.string());
  }
  if (savedHome != nullptr) {
    setenv("HOME", keptHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST_F(SaveTest, TheSaveButtonAsksBeforeOverwritingOnly) {
  const fs::path path = TestFolder("save-button") / "label.kv4";
  m_host.chosenPath = path.string();
  // The main bar's Save button reaches the document as its command.
  constexpr UINT kSaveButton = 32874;
  ASSERT_TRUE(m_doc.OnCmdMsg(kSaveButton, CN_COMMAND, nullptr, nullptr));  // never saved: straight to Save As
  EXPECT_TRUE(m_host.messages.empty());
  ASSERT_TRUE(fs::exists(path));
  const auto written = fs::last_write_time(path);

  m_host.answer = IDNO;
  m_doc.OnCmdMsg(kSaveButton, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0], "The exixting file will be overwritten. Are you sure?");
  EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(SaveTest, AdjustPrintPositionGoesThroughThePrintersOffsets) {
  struct Case {
    const char* printer;
    bool hasOffsets;
    bool confirms;
    BOOL result;
    LONG x;
  };
  for (const Case c : {Case{nullptr, true, true, FALSE, 0}, Case{"P", false, true, FALSE, 0},
                       Case{"P", true, false, FALSE, 4}, Case{"P", true, true, TRUE, 9}}) {
    SCOPED_TRACE(c.printer != nullptr ? c.printer : "none");
    m_doc.settings.printOffsetX = 0;
    m_host.printerHasOffsets = c.hasOffsets;
    m_host.printerOffsets[0] = 4;
    m_host.dialogConfirms = c.confirms;
    m_host.dialogOffsets[0] = 9;
    m_host.dialogOffsets[1] = -3;
    m_host.storedOffsets.clear();
    EXPECT_EQ(m_doc.AdjustPrintPosition(c.printer), c.result);
    EXPECT_EQ(m_doc.settings.printOffsetX, c.x);
    const std::vector<int> stored = c.result ? std::vector<int>{9, -3} : std::vector<int>{};
    EXPECT_EQ(m_host.storedOffsets, stored);
  }
}

namespace {

// Writes bytes into the file itself, as a program that writes in place.
void WriteInPlace(const fs::path& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

}  // namespace

// A save over the file the label was opened from or last saved to, which
// another program (another user's designer) changed since, asks first,
// naming the file: No leaves that program's file as it is and the label
// changed, Yes replaces it. However the file changed (renamed over, written
// in place, only its time moved by a nanosecond); a file nobody touched, or
// one that has gone, saves without a question.
TEST_F(SaveTest, AFileChangedOnDiskSinceItWasReadOrWrittenIsReplacedOnlyAfterYes) {
  const fs::path folder = TestFolder("changed-on-disk");
  const fs::path path = folder / "label.kv4";
  const auto sameSizeOneNanosecondLater = [](const fs::path& file) {
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    Bytes bytes = ReadBytes(file);
    bytes.back() ^= 0x5A;
    WriteInPlace(file, bytes);
    timespec times[2] = {before.st_atim, before.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    if (times[1].tv_nsec == 0) ++times[1].tv_sec;
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  const struct {
    const char* name;
    bool opened;  // stamped by opening the file, else by saving it
    std::function<void(const fs::path&)> change;
    bool asks;
  } cases[] = {
      {"untouched", false, [](const fs::path&) {}, false},
      {"opened, untouched", true, [](const fs::path&) {}, false},
      {"saved over by another designer", false,
       [](const fs::path& file) { ASSERT_EQ(ReplaceFileContents(file.string(), "another designer's label"), 0u); },
       true},
      {"opened, saved over by another designer", true,
       [](const fs::path& file) { ASSERT_EQ(ReplaceFileContents(file.string(), "another designer's label"), 0u); },
       true},
      {"written in place", false, [](const fs::path& file) { WriteInPlace(file, Bytes(64, 'x')); }, true},
      {"same size, a nanosecond later", false, sameSizeOneNanosecondLater, true},
      {"removed", false, [](const fs::path& file) { fs::remove(file); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillLabel(m_doc, RGB(40, 90, 160));
    ASSERT_TRUE(m_doc.DoSave(path.c_str()));
    if (c.opened) ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
    const Bytes own = ReadBytes(path);
    c.change(path);
    const Bytes theirs = fs::exists(path) ? ReadBytes(path) : Bytes{};
    m_doc.SetModifiedFlag();
    m_host.messages.clear();
    m_host.messageTypes.clear();
    if (c.asks) {
      for (const int answer : {IDNO, IDNO}) {
        m_host.answer = answer;
        EXPECT_FALSE(m_doc.DoFileSave());
        EXPECT_EQ(ReadBytes(path), theirs) << "No replaced the other program's file";
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(FilesIn(folder), 1u) << "No left the temporary file";
      }
      EXPECT_EQ(m_host.messages.size(), 2u) << "each Save asks again";
      if (!m_host.messages.empty()) {
        EXPECT_EQ(m_host.messages[0], path.string() +
                                          "\nThis file was changed by another program since you opened or last "
                                          "saved it.\nDo you want to replace it with this label? The changes made "
                                          "to it there will be lost.");
        EXPECT_EQ(m_host.messageTypes[0], MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
      }
      m_host.answer = IDYES;
    }
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(m_host.messages.size(), c.asks ? 3u : 0u) << "Yes asked again";
    EXPECT_EQ(ReadBytes(path), own) << "the label is not what the file holds";
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(FilesIn(folder), 1u);
    // What it wrote is what it knows now.
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(m_host.messages.size(), c.asks ? 3u : 0u) << "a save after the label's own asks";
  }
}

// Only the file the label was last read from or written to is asked about:
// Save As onto another file that another program changed does not ask (the
// Save As dialog asks about a file that is there), and after it the other
// file is the label's; a new label asks about no file.
TEST_F(SaveTest, OnlyTheFileTheLabelLastReadOrWroteIsAskedAbout) {
  const fs::path folder = TestFolder("changed-elsewhere");
  const fs::path first = folder / "first.kv4", second = folder / "second.kv4";
  ASSERT_TRUE(m_doc.DoSave(first.c_str()));
  ASSERT_EQ(ReplaceFileContents(second.string(), "another program's file"), 0u);
  ASSERT_EQ(ReplaceFileContents(first.string(), "another program's first"), 0u);
  m_host.answer = IDNO;
  EXPECT_TRUE(m_doc.DoSave(second.c_str()));
  EXPECT_TRUE(m_host.messages.empty());
  EXPECT_EQ(std::string(m_doc.GetPathName()), second.string());
  ASSERT_EQ(ReplaceFileContents(second.string(), "another program's second"), 0u);
  EXPECT_FALSE(m_doc.DoFileSave());
  EXPECT_EQ(m_host.messages.size(), 1u);

  ASSERT_TRUE(m_doc.OnNewDocument());
  m_host.messages.clear();
  EXPECT_TRUE(m_doc.DoSave(second.c_str()));
  EXPECT_TRUE(m_host.messages.empty());
}
