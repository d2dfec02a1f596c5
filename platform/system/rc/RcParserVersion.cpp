// Version resources: a VS_VERSIONINFO tree. Every node is {WORD length,
// WORD value length, WORD type (1 text, 0 binary), key (UTF-16,
// terminated), padding to a DWORD, value, padding to a DWORD, children}.
// A text value's length counts characters with the terminator; a binary
// value's counts bytes. The root's value is the 52-byte VS_FIXEDFILEINFO.

#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/ResourceByteWriter.h"

namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedInfoVersion = 0x00010000;
constexpr int kMaxBlockDepth = 64;

// Starts a node; answers the offset of its length word, patched by EndNode.
std::size_t BeginNode(CResourceByteWriter& out, WStringView key, std::uint16_t valueLength, std::uint16_t type) {
  out.AlignTo4();
  const std::size_t start = out.Size();
  out.U16(0);
  out.U16(valueLength);
  out.U16(type);
  out.Text(key);
  out.AlignTo4();
  return start;
}

void EndNode(CResourceByteWriter& out, std::size_t start, const RcToken& where) {
  const std::size_t length = out.Size() - start;
  if (length > 0xFFFF) throw CRcError(where.file, where.line, "a version block is larger than 65535 bytes");
  out.PatchU16(start, static_cast<std::uint16_t>(length));
}

}  // namespace

void CRcParser::VersionInfo(std::uint16_t id) {
  const RcToken start = Peek();
  std::uint32_t fixed[13] = {kFixedInfoSignature, kFixedInfoVersion};
  auto versionPair = [&](std::uint32_t* ms, std::uint32_t* ls) {
    std::uint32_t parts[4] = {};
    parts[0] = Number();
    for (int i = 1; i < 4 && AcceptPunct(","); ++i) parts[i] = Number();
    *ms = (parts[0] << 16) | (parts[1] & 0xFFFF);
    *ls = (parts[2] << 16) | (parts[3] & 0xFFFF);
  };
  std::uint16_t language = m_language;
  while (!AtBegin()) {
    if (AtEnd()) Fail("BEGIN expected");
    if (AcceptKeyword("FILEVERSION")) versionPair(&fixed[2], &fixed[3]);
    else if (AcceptKeyword("PRODUCTVERSION")) versionPair(&fixed[4], &fixed[5]);
    else if (AcceptKeyword("FILEFLAGSMASK")) fixed[6] = Number();
    else if (AcceptKeyword("FILEFLAGS")) fixed[7] = Number();
    else if (AcceptKeyword("FILEOS")) fixed[8] = Number();
    else if (AcceptKeyword("FILETYPE")) fixed[9] = Number();
    else if (AcceptKeyword("FILESUBTYPE")) fixed[10] = Number();
    else if (AcceptKeyword("LANGUAGE")) language = LanguageValue();
    else Fail("a version statement or BEGIN expected");
  }
  CResourceByteWriter out;
  const std::size_t root = BeginNode(out, u"VS_VERSION_INFO", sizeof fixed, 0);
  for (std::uint32_t value : fixed) out.U32(value);
  ExpectBegin();
  while (!AtEndKeyword()) {
    if (AtEnd()) Fail("END expected");
    VersionBlock(out, 0);
  }
  ExpectEndKeyword();
  EndNode(out, root, start);
  Add(RT_VERSION.id, id, language, out.Take(), start);
}

void CRcParser::VersionBlock(CResourceByteWriter& out, int depth) {
  const RcToken where = Peek();
  if (AcceptKeyword("BLOCK")) {
    if (depth >= kMaxBlockDepth) {
      throw CRcError(where.file, where.line,
                     "version blocks nest more than " + std::to_string(kMaxBlockDepth) + " levels deep");
    }
    const std::size_t node = BeginNode(out, Text(), 0, 1);
    ExpectBegin();
    while (!AtEndKeyword()) {
      if (AtEnd()) Fail("END expected");
      VersionBlock(out, depth + 1);
    }
    ExpectEndKeyword();
    EndNode(out, node, where);
    return;
  }
  if (!AcceptKeyword("VALUE")) Fail("BLOCK or VALUE expected");
  const WString key = Text();
  // A value is text (strings, joined) or binary (numbers: WORDs, or DWORDs
  // with an L suffix); the two kinds are not mixed.
  CResourceByteWriter value;
  WString text;
  bool isText = false;
  bool isBinary = false;
  while (AcceptPunct(",")) {
    if (AtString()) {
      text += Text();
      isText = true;
    } else {
      bool isLong = false;
      const std::uint32_t number = Number(&isLong);
      if (isLong) value.U32(number);
      else value.U16(static_cast<std::uint16_t>(number));
      isBinary = true;
    }
  }
  if (isText && isBinary) throw CRcError(where.file, where.line, "a version value mixes text and numbers");
  if (isText) {
    const std::size_t node = BeginNode(out, key, static_cast<std::uint16_t>(text.size() + 1), 1);
    out.Text(text);
    EndNode(out, node, where);
  } else {
    const std::vector<std::uint8_t> bytes = value.Take();
    const std::size_t node = BeginNode(out, key, static_cast<std::uint16_t>(bytes.size()), 0);
    out.Bytes(bytes);
    EndNode(out, node, where);
  }
}
