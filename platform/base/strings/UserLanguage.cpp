/*
 * Answers language and locale queries from the environment's POSIX locale names, which
 * CategoryLocale picks anew at each query. A language id comes from a table lookup on the name
 * alone, while paper size and thousands separator come from the C library's locale data through
 * HeldLocale, with fallbacks when that locale cannot be made. GetLocaleInfoW first turns the
 * answer into text and then applies one common sizing and copying step, so a new type needs only
 * to set the text.
 */
#include "platform/base/strings/UserLanguage.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/strings/HeldLocale.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"

namespace {

// The id holds the primary language in its low 10 bits and the sublanguage above them: 0x0C07 for
// de_AT is language 0x07 with sublanguage 3.
struct LocaleId {
  const char* name;  // language, or language_REGION
  LANGID id;
};

// Languages first (their default region), then the regions that differ.
constexpr LocaleId kLocales[] = {
    {"ar", 0x0401}, {"bg", 0x0402}, {"ca", 0x0403}, {"zh", 0x0804}, {"cs", 0x0405}, {"da", 0x0406},
    {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409}, {"es", 0x0C0A}, {"fi", 0x040B}, {"fr", 0x040C},
    {"he", 0x040D}, {"hu", 0x040E}, {"is", 0x040F}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412},
    {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"pl", 0x0415}, {"pt", 0x0416}, {"ro", 0x0418},
    {"ru", 0x0419}, {"hr", 0x041A}, {"sk", 0x041B}, {"sv", 0x041D}, {"th", 0x041E}, {"tr", 0x041F},
    {"uk", 0x0422}, {"sl", 0x0424}, {"et", 0x0425}, {"lv", 0x0426}, {"lt", 0x0427}, {"vi", 0x042A},
    {"id", 0x0421},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"de_AT", 0x0C07}, {"de_CH", 0x0807},
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809},
    {"es_MX", 0x080A}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"it_CH", 0x0810},
    {"nl_BE", 0x0813}, {"pt_PT", 0x0816}, {"sv_FI", 0x081D},
};

// The locale the environment names for a category: LC_ALL, then the
// category's own variable, then LANG; "" when none is set.
const char* CategoryLocale(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    // A variable set to the empty string counts as unset. The pointer belongs to the environment,
    // so it must not be kept across a setenv or putenv.
    if (v && *v) return v;
  }
  return "";
}

}  // namespace

LANGID LangIdFromLocaleName(std::string_view locale) {
  const std::size_t cut = locale.find_first_of(".@");
  const std::string name(locale.substr(0, cut));
  const std::string language = name.substr(0, name.find('_'));
  LANGID primary = 0;
  // An exact name ends the search, while a bare language match is only remembered, since a region
  // entry may follow: fr_CA first records 0x040C at "fr" and then returns 0x0C0C. de_DE has no
  // entry of its own and keeps 0x0407 from "de".
  for (const LocaleId& l : kLocales) {
    if (name == l.name) return l.id;
    if (language == l.name) primary = l.id;
  }
  return primary ? primary : 0x0409;
}

LANGID GetUserDefaultLangID() { return LangIdFromLocaleName(CategoryLocale("LC_MESSAGES")); }
LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }

namespace {

// The region of a locale name ("en_US.UTF-8" is "US"), "" when it names none.
std::string RegionOf(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = locale.find('_');
  return underscore == std::string_view::npos ? std::string() : std::string(locale.substr(underscore + 1));
}

// A number the locale data holds as a word where a string would be.
unsigned LocaleWord(nl_item item, locale_t locale) {
  const char* value = nl_langinfo_l(item, locale);
  unsigned word = 0;
  // The C library stores the number in the pointer's own bytes, so the pointer is copied and must
  // not be dereferenced.
  std::memcpy(&word, &value, sizeof word);
  return word;
}

// The Windows number of the paper locale's paper.
const char16_t* PaperSize() {
  const locale_t paper = HeldLocale(LC_PAPER_MASK, CategoryLocale("LC_PAPER"));
  if (paper == static_cast<locale_t>(0)) {
    static constexpr std::string_view kLetterRegions[] = {"US", "CA", "MX", "CL", "CO", "CR", "GT",
                                                          "NI", "PA", "PR", "SV", "VE", "BO", "PH"};
    const std::string region = RegionOf(CategoryLocale("LC_PAPER"));
    for (std::string_view letter : kLetterRegions) {
      if (region == letter) return u"1";
    }
    return u"9";
  }
  const unsigned width = LocaleWord(_NL_PAPER_WIDTH, paper);
  const unsigned height = LocaleWord(_NL_PAPER_HEIGHT, paper);
  // Sizes are whole millimetres, matched exactly and with the short side as width.
  if (width == 216 && height == 279) return u"1";
  if (width == 216 && height == 356) return u"5";
  if (width == 297 && height == 420) return u"8";
  return u"9";
}

// The thousands separator of the numeric locale, "," when there is none.
WString ThousandsSeparator() {
  const char* name = CategoryLocale("LC_NUMERIC");
  const std::string_view plain(name);
  // Names such as C.UTF-8 are settled here without making a locale, and so is the empty name.
  if (plain.empty() || plain == "C" || plain == "POSIX" || plain.starts_with("C.")) return u",";
  const locale_t numeric = HeldLocale(LC_NUMERIC_MASK, name);
  if (numeric == static_cast<locale_t>(0)) return u",";
  const char* separator = nl_langinfo_l(THOUSEP, numeric);
  return separator && *separator ? Utf8ToUtf16(separator) : WString(u",");
}

}  // namespace

int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int chars) {
  WString text;
  switch (type) {
    case LOCALE_IMEASURE: {
      const std::string region = RegionOf(CategoryLocale("LC_MEASUREMENT"));
      text = region.empty() || region == "US" || region == "LR" || region == "MM" ? u"1" : u"0";
      break;
    }
    case LOCALE_STHOUSAND:
      text = ThousandsSeparator();
      break;
    case LOCALE_IPAPERSIZE:
      text = PaperSize();
      break;
    case LOCALE_SNATIVEDIGITS:
      text = u"0123456789";
      break;
    case LOCALE_SNEGATIVESIGN:
      text = u"-";
      break;
    case LOCALE_SPOSITIVESIGN:
      break;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  const int needed = static_cast<int>(text.size()) + 1;
  // The size query comes before the data check, so a null buffer is fine when chars is 0. The
  // native digits, for example, need 11: ten digits and the terminator.
  if (chars == 0) return needed;
  if (!data || chars < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // copy writes no terminator, so it is added separately.
  text.copy(data, text.size());
  data[text.size()] = 0;
  return needed;
}
