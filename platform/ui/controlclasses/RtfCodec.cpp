/*
 * Converts between RTF bytes and wide text in both directions. Reading is a single pass: Read
 * splits the input into braces, controls and plain bytes, ReadControl acts on the controls, and
 * Flush decodes gathered bytes before anything else is appended. A stack of groups tells which
 * parts are skipped. Writing is a separate loop that shares no state with the reader, but its
 * output is shaped so that the reader gives the same paragraphs back.
 */
#include "platform/ui/controlclasses/RtfCodec.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/strings/CodePage.h"

namespace ui {

namespace {

bool SkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr",
      "footerl", "footerr", "listtable", "listoverridetable", "generator", "themedata", "colorschememapping",
      "latentstyles", "datastore", "xmlnstbl", "rsidtbl", "mmathPr", "filetbl", "revtbl", "fldinst", "bkmkstart",
      "bkmkend"};
  for (auto s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

struct Group {
  bool skip = false;
  int uc = 1;
};

class Reader {
 public:
  // Keeps a view, not a copy, so the RTF must outlive the Reader. Since pos_ and text_ are not
  // reset, a Reader serves one Read.
  explicit Reader(std::string_view rtf) : rtf_(rtf) {}

  WString Read() {
    // The bottom entry stands for text outside any brace. It is not popped even by surplus closing
    // braces, so back() stays valid.
    std::vector<Group> groups{Group{}};
    bool groupStart = false;
    while (pos_ < rtf_.size()) {
      const char c = rtf_[pos_];
      if (c == '{') {
        Flush();
        groups.push_back(groups.back());
        groupStart = true;
        ++pos_;
        continue;
      }
      if (c == '}') {
        Flush();
        if (groups.size() > 1) groups.pop_back();
        groupStart = false;
        ++pos_;
        continue;
      }
      Group& g = groups.back();
      if (c == '\\') {
        ReadControl(g, groupStart);
        groupStart = false;
        continue;
      }
      groupStart = false;
      ++pos_;
      // Raw line breaks are layout in RTF, not text, and do not use up skipCount_ either.
      if (c == '\r' || c == '\n' || g.skip) continue;
      if (skipCount_ > 0) {
        --skipCount_;
        continue;
      }
      lastWasPar_ = false;
      bytes_.push_back(c);
    }
    // Input that ends without its closing brace still has bytes waiting here.
    Flush();
    // The document's last paragraph mark is the control's own, not text.
    if (lastWasPar_ && !text_.empty() && text_.back() == u'\r') text_.pop_back();
    return text_;
  }

 private:
  void Flush() {
    if (bytes_.empty()) return;
    // The run is decoded as a whole, so a double-byte character written as two \'hh escapes stays
    // together.
    text_ += AnsiToWide(bytes_, codePage_);
    bytes_.clear();
  }

  void Put(WCHAR c) {
    Flush();
    text_.push_back(c);
  }

  void ReadControl(Group& g, bool groupStart) {
    ++pos_;  // the backslash
    if (pos_ >= rtf_.size()) return;
    const char c = rtf_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      // Stepping past the symbol before the skip test keeps an escaped brace in a skipped group
      // from reaching Read as a group boundary.
      ++pos_;
      if (g.skip) return;
      switch (c) {
        case '\\':
        case '{':
        case '}':
          if (skipCount_ > 0) {
            --skipCount_;
          } else {
            lastWasPar_ = false;
            bytes_.push_back(c);
          }
          return;
        case '\'': {
          // substr clips at the end of the input, so pos_ moves only over digits that exist.
          const std::string hex(rtf_.substr(pos_, 2));
          pos_ += hex.size();
          if (skipCount_ > 0) {
            --skipCount_;
            return;
          }
          lastWasPar_ = false;
          bytes_.push_back(static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
          return;
        }
        case '*':
          g.skip = true;
          return;
        case '~':
          Put(u'\u00A0');
          return;
        case '_':
          Put(u'\u2011');
          return;
        // Before CR LF only the CR is taken here; Read then drops the LF, giving one paragraph
        // mark.
        case '\r':
        case '\n':
          Put(u'\r');
          lastWasPar_ = true;
          return;
        default:
          return;
      }
    }
    const size_t start = pos_;
    while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
    const std::string_view word = rtf_.substr(start, pos_ - start);
    bool hasParam = false;
    long param = 0;
    const size_t numStart = pos_;
    if (pos_ < rtf_.size() && (rtf_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[pos_])))) {
      ++pos_;
      while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) ++pos_;
      // strtol needs a terminated string, which a view does not provide.
      param = std::strtol(std::string(rtf_.substr(numStart, pos_ - numStart)).c_str(), nullptr, 10);
      hasParam = true;
    }
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    if (groupStart && SkippedDestination(word)) {
      g.skip = true;
      return;
    }
    if (g.skip) return;
    if (word == "ansicpg" && hasParam) {
      // Bytes gathered so far belong to the previous code page.
      Flush();
      codePage_ = static_cast<UINT>(param);
    } else if (word == "uc" && hasParam) {
      g.uc = static_cast<int>(param);
    } else if (word == "u" && hasParam) {
      // The parameter is a signed 16-bit number: -3913 stands for 61623.
      if (param < 0) param += 65536;
      Put(static_cast<WCHAR>(param));
      lastWasPar_ = false;
      skipCount_ = g.uc;
    } else if (word == "par") {
      Put(u'\r');
      lastWasPar_ = true;
    } else if (word == "line") {
      Put(u'\v');
      lastWasPar_ = false;
    } else if (word == "tab") {
      Put(u'\t');
      lastWasPar_ = false;
    } else if (word == "emdash") {
      Put(u'\u2014');
    } else if (word == "endash") {
      Put(u'\u2013');
    } else if (word == "lquote") {
      Put(u'\u2018');
    } else if (word == "rquote") {
      Put(u'\u2019');
    } else if (word == "ldblquote") {
      Put(u'\u201C');
    } else if (word == "rdblquote") {
      Put(u'\u201D');
    } else if (word == "bullet") {
      Put(u'\u2022');
    }
  }

  std::string_view rtf_;
  size_t pos_ = 0;
  WString text_;
  std::string bytes_;
  UINT codePage_ = 1252;
  int skipCount_ = 0;
  // Tells a paragraph mark from a CR that came as \'0d, which is kept at the end of the text.
  bool lastWasPar_ = false;
};

}  // namespace

WString RtfToText(std::string_view rtf) { return Reader(rtf).Read(); }

// The closing \par is the one Read removes, so "a\rb" comes back as "a\rb" without an extra
// paragraph.
std::string TextToRtf(WStringView text) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  for (WCHAR c : text) {
    switch (c) {
      case u'\r':
        out += "\\par\r\n";
        continue;
      case u'\v':
        // The space ends the control word, so a following letter does not become part of it; the
        // reader consumes it.
        out += "\\line ";
        continue;
      case u'\t':
        out += "\\tab ";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'{':
        out += "\\{";
        continue;
      case u'}':
        out += "\\}";
        continue;
      default:
        break;
    }
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A character of the code page goes as its byte, any other as \uN with
    // a question mark for readers that do not know \u.
    const std::string narrow = WideToAnsi(WStringView(&c, 1), 1252);
    // A question mark is taken as no match in the code page. A real one cannot get here, since it
    // went out above as ASCII.
    if (narrow.size() == 1 && narrow[0] != '?') {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\'%02x", static_cast<unsigned char>(narrow[0]));
      out += hex;
    } else {
      out += "\\u" + std::to_string(static_cast<int>(static_cast<short>(c))) + "?";
    }
  }
  out += "\\par\r\n}\r\n";
  return out;
}

}  // namespace ui
