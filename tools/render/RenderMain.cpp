// kavelo-render: draws a face of a label document (or one label of it)
// into a PNG at a chosen resolution, for looking at documents without the
// program.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/document/ChildDoc.h"
#include "app/document/FacePicture.h"
#include "app/document/LbxApp.h"
#include "app/document/LbxDoc.h"
#include "app/document/LbxDocumentHost.h"
#include "app/drawlib/VwFontList.h"
#include "platform/gdi/DC.h"

namespace {

constexpr const char* kUsage =
    "usage: kavelo-render [OPTION]... DOCUMENT OUTPUT.png\n"
    "Draws a face of a label document (.kv4, .kv1 to .kv3, .kvt or .vkq) into a PNG.\n"
    "\n"
    "  --dpi N      resolution in pixels per inch (default 300, 10 to 2880)\n"
    "  --face N     the face to draw, from 1 (default 1)\n"
    "  --label N    draw only label N of the sheet, from 0 (default: the whole sheet)\n"
    "  --print      draw as printed: no outlines or guides of a disc label, no hidden parts\n"
    "  --help       show this text\n";

// Keeps the first message of the document instead of showing it.
class ToolHost : public CLbxDocumentHost {
 public:
  int MessageBox(LPCSTR text, UINT) override {
    if (message.empty()) message = text;
    return IDCANCEL;
  }
  BOOL PromptSaveFileName(CString&, LPCSTR, LPCSTR, LPCSTR) override { return FALSE; }
  void AddToRecentFileList(LPCSTR) override {}
  void ShowWaitBox(BOOL) override {}
  BOOL GetPrintPositionOffset(LPCSTR, int[2], int*, int*) override { return FALSE; }
  BOOL SetPrintPositionOffset(LPCSTR, int, int) override { return FALSE; }
  BOOL RunPrintPositionDialog(int*, int*, int, int) override { return FALSE; }
  std::string message;
};

// The message's last line, which names the reason.
std::string Reason(const std::string& message) {
  const std::size_t newline = message.find_last_of('\n');
  return newline == std::string::npos ? message : message.substr(newline + 1);
}

bool ParseNumber(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "kavelo-render: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  FacePictureOptions options;
  int face = 1;
  std::string input;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](int low, int high, int* out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], low, high, out)) return false;
      ++i;
      return true;
    };
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--dpi") {
      if (!value(10, 2880, &options.dpi)) return Fail("--dpi takes a number from 10 to 2880");
    } else if (arg == "--face") {
      if (!value(1, 1000, &face)) return Fail("--face takes a face number from 1");
    } else if (arg == "--label") {
      if (!value(0, 100000, &options.label)) return Fail("--label takes a label number from 0");
    } else if (arg == "--print") {
      options.printing = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Fail("unknown option " + arg + "\n" + kUsage);
    } else if (input.empty()) {
      input = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Fail(std::string("too many arguments\n") + kUsage);
    }
  }
  if (input.empty() || output.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  struct stat info {};
  if (stat(input.c_str(), &info) != 0) return Fail("cannot read " + input + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Fail("cannot read " + input + ": Is a directory");
  if (info.st_size == 0) return Fail("cannot read " + input + ": the file is empty");

  CLbxApp app;
  app.LoadFormDefinitions();
  CVwFontList fonts;
  {
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    fonts.Enumerate(&screen);
  }
  app.m_pFontList = &fonts;
  ToolHost host;
  AfxSetDocumentHost(&host);

  auto* doc = new CLbxDoc;
  doc->m_bAutoDelete = FALSE;
  std::unique_ptr<CLbxDoc> owned(doc);
  if (!doc->OnOpenDocument(input.c_str())) {
    AfxSetDocumentHost(nullptr);
    return Fail("cannot read " + input + ": " + Reason(host.message));
  }
  if (doc->sheet.definition.groupName == sheet_group::kJacket) app.m_nLabelKind = CLbxApp::kLabelJacket;
  if (face > app.m_arrFaces.GetSize()) {
    AfxSetDocumentHost(nullptr);
    return Fail(input + " has no face " + std::to_string(face) + " (it has " +
                std::to_string(app.m_arrFaces.GetSize()) + ")");
  }
  if (face != 1) {
    doc->ClearContainers();
    static_cast<CChildDoc*>(app.m_arrFaces[face - 1])->LoadIntoDocument(FALSE);
    app.m_nCurrentFace = face;
  }
  CFacePicture picture;
  const bool drawn = picture.Render(*doc, options);
  AfxSetDocumentHost(nullptr);
  if (!drawn) {
    return Fail(options.label >= 0 ? input + " has no label " + std::to_string(options.label)
                                   : "cannot draw " + input);
  }
  if (!picture.WritePng(output)) return Fail("cannot write " + output + ": " + std::strerror(errno));
  return 0;
}
