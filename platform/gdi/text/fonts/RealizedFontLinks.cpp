// Font linking of a realised font: characters its face lacks are drawn from
// linked faces realised alongside it.

#include <algorithm>

#include "platform/base/strings/CodePage.h"
#include "platform/gdi/text/fonts/EmojiDefaults.h"
#include "platform/gdi/text/fonts/FontLink.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

namespace {

// The language the process's ANSI code page stands for, which a font of
// the default character set links by (a Japanese system links Han
// characters to a Japanese face).
const char* LanguageOfCodePage(UINT codePage) {
  switch (codePage) {
    case 932: return "ja";
    case 936: return "zh-cn";
    case 949: return "ko";
    case 950: return "zh-tw";
    default: return nullptr;
  }
}

}  // namespace

UINT RealizedFont::GlyphFor(char32_t ch, GlyphUse use) const {
  // Looked up once: every character of every measure and draw comes here.
  const UINT own = GlyphIndex(ch);
  const UINT link = Link(ch, own, FacesFor(ch, use, EmojiPresentation::kDefault));
  // No other face has it: the face's own glyph where it has one (a colour
  // glyph asked for as an outline, which then has none; an emoji no colour
  // face has), else its box.
  if (link == 0) return own;
  const std::lock_guard<std::mutex> lock(m_linkMutex);
  return LinkedGlyph(link, m_links[link - 1]->GlyphIndex(ch));
}

UINT RealizedFont::Link(char32_t ch, UINT own, CoveringFaces faces) const {
  if (!NeedsLink(own, faces)) return 0;
  const UINT link = LinkFor(ch, faces);
  // An emoji no colour face has (where none is installed) is still drawn
  // in black and white from a face that has it, where this one lacks it.
  if (link == 0 && own == 0 && faces == CoveringFaces::kColour) return LinkFor(ch, CoveringFaces::kAny);
  return link;
}

CoveringFaces RealizedFont::FacesFor(char32_t ch, GlyphUse use, EmojiPresentation asked) {
  if (use == GlyphUse::kOutline) return CoveringFaces::kOutlines;
  return DrawnAsEmoji(ch, asked) ? CoveringFaces::kColour : CoveringFaces::kAny;
}

bool RealizedFont::NeedsLink(UINT own, CoveringFaces faces) const {
  return own == 0 || (faces == CoveringFaces::kOutlines && !m_outlines) || (faces == CoveringFaces::kColour && !m_colour);
}

const RealizedFont& RealizedFont::DrawingFace(char32_t ch, UINT* link, GlyphUse use, EmojiPresentation asked) const {
  *link = Link(ch, GlyphIndex(ch), FacesFor(ch, use, asked));
  if (*link == 0) return *this;
  const std::lock_guard<std::mutex> lock(m_linkMutex);
  return *m_links[*link - 1];
}

UINT RealizedFont::LinkFor(char32_t ch, CoveringFaces faces) const {
  auto& linkOf = m_linkOf[static_cast<int>(faces)];
  {
    const std::lock_guard<std::mutex> lock(m_linkMutex);
    if (auto it = linkOf.find(ch); it != linkOf.end()) return it->second;
  }
  const int weight = m_logFont.lfWeight == FW_DONTCARE ? m_match.weight : std::clamp<int>(m_logFont.lfWeight, 100, 900);
  const bool italic = m_logFont.lfItalic != 0 || m_match.italic;
  const char* language = m_logFont.lfCharSet == DEFAULT_CHARSET ? LanguageOfCodePage(GetACP())
                                                                 : FontMatcher::LanguageOfCharset(m_logFont.lfCharSet);
  const auto face = FontLink::FaceFor(m_match, weight, italic, language, ch, faces);
  // The linked face is realised from this font's own logical font, so that
  // bold and italic are simulated where the linked face lacks them.
  std::shared_ptr<RealizedFont> made;
  if (face) made = Realize(*face, m_logFont, m_aspect, this);

  const std::lock_guard<std::mutex> lock(m_linkMutex);
  if (auto it = linkOf.find(ch); it != linkOf.end()) return it->second;  // another thread was first
  UINT link = 0;
  if (made && made->GlyphIndex(ch) != 0 && (faces != CoveringFaces::kOutlines || made->HasOutlines()) &&
      (faces != CoveringFaces::kColour || made->m_colour)) {
    // Characters of one linked face share its realisation, whatever they
    // were linked for.
    const auto same = std::find_if(m_links.begin(), m_links.end(), [&](const auto& linked) {
      return linked->m_match.file == face->file && linked->m_match.index == face->index;
    });
    link = static_cast<UINT>(same - m_links.begin()) + 1;
    if (same == m_links.end()) m_links.push_back(std::move(made));
  }
  linkOf.emplace(ch, link);
  return link;
}

const RealizedFont* RealizedFont::LinkedOwner(UINT& glyph) const {
  const UINT link = glyph >> 16;
  if (link == 0) return nullptr;
  const std::lock_guard<std::mutex> lock(m_linkMutex);
  if (link > m_links.size()) return nullptr;
  glyph &= 0xFFFF;
  return m_links[link - 1].get();
}
