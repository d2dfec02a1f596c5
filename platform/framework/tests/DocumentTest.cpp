/*
 * Takes documents through saving, opening, save prompts and view updates on real files, and checks
 * the bytes on disk together with the messages the host received. ScriptedHost installs itself as
 * the document host for its lifetime, so a test creates it before the call whose messages it wants
 * to see. TextDocument supplies the contents, and from within Serialize it can throw or kill the
 * process, which is how a save is broken half-way. The tests on leftover temporary files fork a
 * child, because the names of those files carry the writer's process id.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/documents/DocumentHost.h"
#include "platform/framework/documents/DocumentView.h"
#include "platform/framework/files/FileException.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own in this run's test output.
fs::path TestFolder(const std::string& name) { return testing_support::FreshTestFolder("framework/" + name); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when the
// function returns.
void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every answer is scripted; every message is kept.
class ScriptedHost : public CDocumentHost {
 public:
  // Hosts nest: each remembers the one it replaced and puts it back, so they must be destroyed in
  // reverse order of creation, as scoped locals are.
  ScriptedHost() : m_previous(AfxSetDocumentHost(this)) {}
  ~ScriptedHost() override { AfxSetDocumentHost(m_previous); }
  int MessageBox(LPCSTR text, UINT type) override {
    messages.emplace_back(text);
    types.push_back(type);
    return answer;
  }
  BOOL PromptSaveFileName(CString& path, LPCSTR, LPCSTR, LPCSTR) override {
    // The proposal is recorded before path is overwritten with the answer. An empty chosen name
    // plays the user cancelling.
    proposed = path;
    if (chosen.empty()) return FALSE;
    path = chosen.c_str();
    return TRUE;
  }
  void AddToRecentFileList(LPCSTR path) override { recent.emplace_back(path); }

  int answer = IDOK;
  std::string chosen;
  CString proposed;
  std::vector<std::string> messages;
  std::vector<UINT> types;
  std::vector<std::string> recent;

 private:
  CDocumentHost* m_previous;
};

// A document of one text line; writing can be made to fail after its first
// bytes.
class TextDocument : public CDocument {
 public:
  // The tests keep these documents on the stack, where a document that deleted itself on closing
  // would be an error.
  TextDocument() { m_bAutoDelete = FALSE; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << text;
      // Thrown after the text has gone to the archive, so the save fails with output already under
      // way.
      if (failAfterWriting) AfxThrowArchiveException(CArchiveException::genericException);
      if (killedAfterWriting) {
        // Without the flush, text could still be in the archive's buffer when the process dies and
        // would be missing from the temporary file. SIGKILL cannot be caught, so no destructor
        // gets to clean up.
        ar.Flush();
        raise(SIGKILL);
      }
    } else {
      ar >> text;
      // The text is already in the document when this is thrown, so a failed read has something to
      // clear away.
      if (text == "bad") AfxThrowArchiveException(CArchiveException::badClass);
      if (text == "told") AfxThrowUserException();
    }
  }
  void DeleteContents() override {
    text.Empty();
    ++deletions;
  }
  CString text;
  bool failAfterWriting = false;
  bool killedAfterWriting = false;
  int deletions = 0;
};

class RecordingView : public CDocumentView {
 public:
  void OnUpdate(CDocumentView* sender, LPARAM hint, CObject*) override { updates.emplace_back(sender, hint); }
  std::vector<std::pair<CDocumentView*, LPARAM>> updates;
};

// Builds the expected file contents in the one-byte length form, which holds for texts of at most
// 254 bytes: "hello" becomes 05 followed by its five letters.
std::string ArchiveString(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

}  // namespace

TEST(Document, SavesAndOpensThroughTheArchive) {
  ScriptedHost host;
  const fs::path path = TestFolder("round-trip") / "note.doc";
  TextDocument doc;
  doc.text = "hello";
  doc.SetModifiedFlag();
  // A successful save to a given path clears the modified flag, makes that path the document's
  // own, takes the title from its last component and adds it to the recent files.
  ASSERT_TRUE(doc.DoSave(path.c_str()));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), path.c_str());
  EXPECT_EQ(doc.GetTitle(), "note.doc");
  EXPECT_EQ(host.recent, std::vector<std::string>{path.string()});
  EXPECT_EQ(ReadAll(path), ArchiveString("hello"));

  TextDocument reader;
  ASSERT_TRUE(reader.OnOpenDocument(path.c_str()));
  EXPECT_EQ(reader.text, "hello");
  EXPECT_FALSE(reader.IsModified());
  EXPECT_TRUE(host.messages.empty());
  // The folder holds the document alone: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

// Both cases break the save after it has started. The old file must stay intact, the document must
// still count as modified, and the folder must hold one entry, so the temporary file is gone too.
TEST(Document, AFailedSaveLeavesThePreviousFileByteForByte) {
  ScriptedHost host;
  const fs::path folder = TestFolder("failed-save");
  const fs::path path = folder / "kept.doc";
  const std::string previous = ArchiveString("previous content");
  struct Case {
    const char* name;
    bool throwInSerialize;
    rlim_t fileSizeLimit;  // RLIM_INFINITY: no limit
  };
  const Case cases[] = {
      {"serialize throws after writing", true, RLIM_INFINITY},
      {"the disk fills up", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(path, previous);
    TextDocument doc;
    doc.text = "a longer replacement that does not fit";
    doc.failAfterWriting = c.throwInSerialize;
    doc.SetModifiedFlag();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the file size limit raises SIGXFSZ, which would end the test process by
    // default. Ignored, it leaves the write to fail with an error, which is how the full disk is
    // imitated: the new text needs 39 bytes and the limit is 4.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    limited.rlim_cur = c.fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &limited);
    const BOOL saved_ok = doc.OnSaveDocument(path.c_str());
    // Restored before any check runs, because the limit covers the whole process and would also
    // cut off test output going to a file, as well as the WriteAll of the next round.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    ASSERT_FALSE(host.messages.empty());
    // The host outlives the loop and collects the messages of both cases, so the last one belongs
    // to this round.
    EXPECT_EQ(host.messages.back().rfind("Failed to save document.", 0), 0u);
  }
}

TEST(Document, SavingIntoAMissingFolderReportsAndCreatesNothing) {
  ScriptedHost host;
  const fs::path folder = TestFolder("missing-folder");
  TextDocument doc;
  EXPECT_FALSE(doc.OnSaveDocument((folder / "no" / "such.doc").c_str()));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(fs::is_empty(folder));
}

// A document saves under any name its folder takes, 255 bytes at most; a
// longer one is refused in the file system's own words, leaving nothing.
TEST(Document, SavesUnderAnyNameItsFolderTakesAndSaysWhenANameIsTooLong) {
  ScriptedHost host;
  const fs::path folder = TestFolder("long-names");
  // 251 + 4 = 255 bytes, the longest name allowed. A temporary name made by adding to it would be
  // too long, so the save cannot rely on such a name here.
  const std::string taken = std::string(251, 'n') + ".doc";
  TextDocument doc;
  doc.text = "kept under a long name";
  EXPECT_TRUE(doc.OnSaveDocument((folder / taken).c_str()));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(ReadAll(folder / taken), ArchiveString("kept under a long name"));

  const std::string refused = std::string(252, 'n') + ".doc";
  doc.SetModifiedFlag();
  EXPECT_FALSE(doc.OnSaveDocument((folder / refused).c_str()));
  EXPECT_TRUE(doc.IsModified());
  // The first save left no message, so the only one is about the refused name of 252 + 4 = 256
  // bytes.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Failed to save document.", 0), 0u);
  EXPECT_NE(host.messages[0].find("File name too long"), std::string::npos) << host.messages[0];
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(Document, AFailedReadReportsOnceAndLeavesTheDocumentEmpty) {
  const fs::path folder = TestFolder("failed-open");
  WriteAll(folder / "bad.doc", ArchiveString("bad"));
  WriteAll(folder / "told.doc", ArchiveString("told"));
  // The length byte promises 16 characters and only three follow, so the read runs out of bytes.
  WriteAll(folder / "short.doc", std::string(1, '\x10') + "abc");
  struct Case {
    const char* file;
    size_t messages;  // a user exception was reported already
    const char* textAfter;  // a file that cannot be opened leaves the document alone
  };
  // The first three files open and fail while being read, after the old contents were cleared. The
  // missing one fails before that, so its text survives.
  for (const Case c : {Case{"bad.doc", 1, ""}, Case{"told.doc", 0, ""}, Case{"short.doc", 1, ""},
                       Case{"missing.doc", 1, "before"}}) {
    SCOPED_TRACE(c.file);
    // Created anew in each round, so the message count starts from zero.
    ScriptedHost host;
    TextDocument doc;
    doc.text = "before";
    EXPECT_FALSE(doc.OnOpenDocument((folder / c.file).c_str()));
    EXPECT_EQ(doc.text, c.textAfter);
    EXPECT_EQ(host.messages.size(), c.messages);
    if (c.messages != 0) {
      EXPECT_EQ(host.messages[0].rfind("Failed to open document.", 0), 0u);
    }
  }
}

// A document that keeps its contents aside while a file is read over them.
class KeepingDocument : public TextDocument {
 protected:
  // Called before the read. Afterwards the copy is either dropped, when the read succeeds, or
  // restored, when it fails.
  void SetContentsAside() override {
    aside = text;
    text.Empty();
  }
  void DropContentsSetAside() override { aside.Empty(); }
  BOOL RestoreContentsSetAside() override {
    text = aside;
    return TRUE;
  }

 private:
  CString aside;
};

// The host that notes what the document held when the message came.
class NotingHost : public ScriptedHost {
 public:
  int MessageBox(LPCSTR message, UINT type) override {
    // Taken before the message is passed on, so it shows whether the contents were back by the
    // time the user was told. The document pointer must be set before any message can arrive.
    textAtMessage = document->text;
    return ScriptedHost::MessageBox(message, type);
  }
  TextDocument* document = nullptr;
  CString textAtMessage;
};

TEST(Document, AFailedReadGivesBackWhatTheDocumentKeptBeforeSayingWhy) {
  const fs::path folder = TestFolder("kept-open");
  WriteAll(folder / "bad.doc", ArchiveString("bad"));
  WriteAll(folder / "short.doc", std::string(1, '\x10') + "abc");
  WriteAll(folder / "good.doc", ArchiveString("read"));
  for (const char* file : {"bad.doc", "short.doc"}) {
    SCOPED_TRACE(file);
    NotingHost host;
    KeepingDocument doc;
    host.document = &doc;
    doc.text = "before";
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnOpenDocument((folder / file).c_str()));
    EXPECT_EQ(doc.text, "before");
    EXPECT_EQ(host.textAtMessage, "before");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(doc.IsModified()) << "as it was: the caller puts back its own flag";
  }
  ScriptedHost host;
  KeepingDocument doc;
  doc.text = "before";
  ASSERT_TRUE(doc.OnOpenDocument((folder / "good.doc").c_str()));
  // After a good read the contents set aside are dropped, and the old text does not come back over
  // the new.
  EXPECT_EQ(doc.text, "read");
}

// A save killed half-way leaves its temporary file beside the document;
// opening the document again clears it.
TEST(Document, OpeningClearsTheTemporaryFileOfAKilledSave) {
  const fs::path folder = TestFolder("killed-save");
  const std::string path = (folder / "label.doc").string();
  // An empty document file is enough here: it opens successfully, although extracting a text from
  // no bytes would raise endOfFile.
  WriteAll(path, "");
  // The child exists only to provide a process id that is no longer in use, so that the file named
  // after it below looks like the work of a dead writer.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  // _exit skips the exit handlers and stdio flushing that the child inherited from the test
  // process.
  if (writer == 0) _exit(0);
  // Until it is waited for, an exited child still occupies its process id and could pass for a
  // running writer.
  waitpid(writer, nullptr, 0);
  const fs::path stale = folder / ("label.doc.~" + std::to_string(writer) + ".Ab12Cd");
  WriteAll(stale, "half a save");
  WriteAll(folder / ("other.doc.~" + std::to_string(writer) + ".Ab12Cd"), "another document's");
  ScriptedHost host;
  TextDocument document;
  ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
  EXPECT_FALSE(fs::exists(stale));
  // Opening clears leftovers of the document being opened and leaves those of its neighbours, even
  // when their writer is dead as well.
  EXPECT_TRUE(fs::exists(folder / ("other.doc.~" + std::to_string(writer) + ".Ab12Cd")));
}

// A save killed half-way keeps the document whole and leaves its
// temporary file; the next save into that folder, of any document, clears
// it.
TEST(Document, ASaveClearsItsFolderOfWhatKilledSavesLeft) {
  const fs::path folder = TestFolder("killed-save-folder");
  WriteAll(folder / "label.doc", ArchiveString("whole"));
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ScriptedHost host;
    TextDocument doc;
    // At 100000 characters the text makes a leftover file whose size shows how far the save had
    // come.
    doc.text = std::string(100000, 'x').c_str();
    doc.killedAfterWriting = true;
    doc.OnSaveDocument((folder / "label.doc").c_str());
    // Reached only if the kill did not happen; the exit is then a normal one, and the signal check
    // in the parent fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadAll(folder / "label.doc"), ArchiveString("whole"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  // The folder holds the document and one leftover. The count is fatal because both entries are
  // indexed next, and directory order is unspecified, so the leftover is picked by not being
  // label.doc.
  ASSERT_EQ(left.size(), 2u);
  const std::string stale = left[0] == "label.doc" ? left[1] : left[0];
  EXPECT_EQ(stale.rfind("label.doc.~" + std::to_string(writer) + ".", 0), 0u) << stale;
  // The length prefix takes 7 bytes at this size, so the flushed contents come to 100007.
  EXPECT_GT(fs::file_size(folder / stale), 100000u);

  ScriptedHost host;
  TextDocument other;
  other.text = "another";
  ASSERT_TRUE(other.OnSaveDocument((folder / "other.doc").c_str()));
  EXPECT_FALSE(fs::exists(folder / stale));
  EXPECT_EQ(ReadAll(folder / "label.doc"), ArchiveString("whole"));
  EXPECT_TRUE(host.messages.empty());
}

TEST(Document, SaveModifiedFollowsTheAnswer) {
  const fs::path folder = TestFolder("save-modified");
  struct Case {
    int answer;
    BOOL result;
    bool written;
  };
  // TRUE means that the caller may go on, which holds after No as well, with nothing written. Only
  // Cancel gives FALSE.
  for (const Case c : {Case{IDYES, TRUE, true}, Case{IDNO, TRUE, false}, Case{IDCANCEL, FALSE, false}}) {
    SCOPED_TRACE(c.answer);
    // A file left by the Yes round would otherwise count as written in the rounds after it.
    fs::remove(folder / "label.doc");
    ScriptedHost host;
    host.answer = c.answer;
    // The document has no path yet, so saving it asks the host for a name, and this is the answer.
    host.chosen = (folder / "label.doc").string();
    TextDocument doc;
    doc.SetTitle("label");
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.SaveModified(), c.result);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Save changes to label?");
    EXPECT_EQ(fs::exists(folder / "label.doc"), c.written);
  }
  ScriptedHost host;
  TextDocument unchanged;
  EXPECT_TRUE(unchanged.SaveModified());
  EXPECT_TRUE(host.messages.empty());
}

TEST(Document, SaveAsCancelledWritesNothingAndKeepsThePath) {
  ScriptedHost host;
  TextDocument doc;
  doc.SetTitle("a#b");
  // With no path given, the host is asked for one. Its chosen name is empty, so the prompt is
  // cancelled. The name it was offered is the title cut at the '#', so "a#b" is proposed as "a".
  EXPECT_FALSE(doc.DoSave(nullptr));
  EXPECT_EQ(host.proposed, "a");
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

TEST(Document, ViewsAreToldOfChangesExceptTheSender) {
  TextDocument doc;
  RecordingView a, b;
  doc.AddView(&a);
  doc.AddView(&b);
  EXPECT_EQ(a.GetDocument(), &doc);
  doc.UpdateAllViews(&a, 7);
  EXPECT_TRUE(a.updates.empty());
  ASSERT_EQ(b.updates.size(), 1u);
  // The other view receives the sender and the hint unchanged, so it can tell who made the change
  // and what kind it was.
  EXPECT_EQ(b.updates[0], std::make_pair(static_cast<CDocumentView*>(&a), LPARAM{7}));

  TextDocument other;
  other.AddView(&b);  // a view shows one document at a time
  EXPECT_EQ(b.GetDocument(), &other);
  POSITION pos = doc.GetFirstViewPosition();
  // Only the first view is left: b went over to the other document, which took it off this one's
  // list. GetNextView moves pos to null after the last view.
  EXPECT_EQ(doc.GetNextView(pos), &a);
  EXPECT_EQ(pos, nullptr);
  // Auto-delete is off for these documents, so losing the last view leaves them standing.
  doc.RemoveView(&a);
  EXPECT_EQ(a.GetDocument(), nullptr);
  other.RemoveView(&b);
}

TEST(Document, RemovingTheLastViewClosesAnAutoDeletingDocument) {
  // Allocated with new because the document is going to delete itself; the constructor's setting
  // is reversed on the next line.
  auto* doc = new TextDocument;
  doc->m_bAutoDelete = TRUE;
  RecordingView view;
  doc->AddView(&view);
  doc->RemoveView(&view);  // deletes the document; the sanitizers see a leak otherwise
  // The view is asked instead of the document, which no longer exists. Its pointer must have been
  // cleared so that it does not dangle.
  EXPECT_EQ(view.GetDocument(), nullptr);
}
