/*
 * Turns the process's locale variables into a language id and a measurement system. The language
 * path picks one variable, strips its suffix and looks the name up in a fixed table; the
 * measurement path consults its own list of variables and uses just the region. The environment is
 * read anew on each call, with nothing cached.
 */
#include "platform/base/UserLanguage.h"

#include <cstdlib>
#include <string>

#include "platform/base/WinError.h"

namespace {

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

const char* LocaleFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty counts as unset, so the next one is tried.
    if (v && *v) return v;
  }
  return "";
}

}  // namespace

LANGID LangIdFromLocaleName(std::string_view locale) {
  // Cuts off the encoding and modifier; without either, find_first_of gives npos and substr keeps
  // the whole name.
  const std::size_t cut = locale.find_first_of(".@");
  const std::string name(locale.substr(0, cut));
  const std::string language = name.substr(0, name.find('_'));
  LANGID primary = 0;
  // A full match returns at once, while a language match is only remembered because a region entry
  // may follow. "zh_TW" first notes 0x0804 from "zh", then returns 0x0404; "pt_BR" has no entry of
  // its own and ends with 0x0416 from "pt".
  for (const LocaleId& l : kLocales) {
    if (name == l.name) return l.id;
    if (language == l.name) primary = l.id;
  }
  return primary ? primary : 0x0409;
}

LANGID GetUserDefaultLangID() { return LangIdFromLocaleName(LocaleFromEnvironment()); }
LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }

namespace {

// The region of the measurement locale, "" when it names none.
std::string MeasurementRegion() {
  std::string_view locale;
  for (const char* var : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = locale.find('_');
  // "de_DE.UTF-8" gives "DE"; "C" has no underscore and gives an empty region.
  return underscore == std::string_view::npos ? std::string() : std::string(locale.substr(underscore + 1));
}

}  // namespace

// Answers LOCALE_IMEASURE alone, from the environment and not from the locale id passed in. The
// count returned includes the terminating zero.
int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int chars) {
  if (type != LOCALE_IMEASURE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::string region = MeasurementRegion();
  // A locale without a region counts as US, matching the default language id.
  const bool us = region.empty() || region == "US" || region == "LR" || region == "MM";
  // A zero count asks for the length needed, so the buffer is not touched and may be null.
  if (chars == 0) return 2;
  if (!data || chars < 2) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  data[0] = us ? u'1' : u'0';
  data[1] = 0;
  return 2;
}
