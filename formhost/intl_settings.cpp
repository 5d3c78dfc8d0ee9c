/*
 * Works out the decimal and thousands separators and notes where each came from.
 * ResolveIntlSettings reads the named settings file through ParseIntlSettings, asks
 * LocaleNumericSeparators for the locale's pair, and then chooses for each key on its own. An
 * absent optional means "try the next source", while a present but empty string counts as a value.
 * The environment is read only by EnvironmentNumericLocale, whose result a caller can pass in as
 * localeName.
 */
#include "formhost/intl_settings.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "formhost/names.hpp"

namespace tarvex::formhost {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Bounded(std::string_view text) {
  return std::string(text.substr(0, kIntlValueLimit));
}

bool IsCLocale(const std::string& name) {
  // The prefix test also takes names such as "C.UTF-8".
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

IntlFileValues ParseIntlSettings(std::string_view iniText) {
  IntlFileValues values;
  bool inIntl = false;
  std::size_t pos = 0;
  while (pos <= iniText.size()) {
    // A last line without '\n' ends at the text's size; pos then becomes size + 1, which ends the
    // loop.
    const std::size_t end = std::min(iniText.find('\n', pos), iniText.size());
    const std::string_view line = Trim(iniText.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Another section's header, or one without ']', ends the Intl section. In "[Intl]" close is
      // 5, so the name is the 4 characters from 1.
      inIntl = close != std::string_view::npos &&
               SameIgnoringCase(Trim(line.substr(1, close - 1)), "Intl");
      continue;
    }
    if (!inIntl) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // The quotes come off after the trim, so a quoted space stays a space. A lone quote mark is
    // shorter than 2 and stays as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A key given twice keeps its last value, and a key with nothing after '=' stores an empty
    // string.
    if (SameIgnoringCase(key, "sDecimal")) values.decimal = Bounded(value);
    if (SameIgnoringCase(key, "sThousand")) values.thousand = Bounded(value);
  }
  return values;
}

std::string EnvironmentNumericLocale() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty text is passed over like an unset one.
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

std::optional<LocaleSeparators> LocaleNumericSeparators(const std::string& localeName) {
  if (IsCLocale(localeName)) return std::nullopt;
  locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::nullopt;
  // The texts from nl_langinfo_l belong to the locale, so they are copied before freelocale.
  LocaleSeparators separators{Bounded(nl_langinfo_l(RADIXCHAR, locale)),
                              Bounded(nl_langinfo_l(THOUSEP, locale))};
  freelocale(locale);
  // A locale without a decimal separator is refused whole; one without a thousands separator is
  // kept, with that text empty.
  if (separators.decimal.empty()) return std::nullopt;
  return separators;
}

std::optional<IntlSettings> ResolveIntlSettings(const std::string& settingsFile,
                                                const std::string& localeName, std::string* error) {
  IntlFileValues fromFile;
  if (!settingsFile.empty()) {
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) {
      if (error != nullptr) *error = "cannot read the settings file \"" + settingsFile + "\"";
      return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    fromFile = ParseIntlSettings(text.str());
  }
  const std::optional<LocaleSeparators> fromLocale = LocaleNumericSeparators(localeName);

  IntlSettings settings;
  // The file may give one key and the locale the other, which is why each key has its own source.
  if (fromFile.decimal) {
    settings.decimal = *fromFile.decimal;
    settings.decimalSource = IntlSource::SettingsFile;
  } else if (fromLocale) {
    settings.decimal = fromLocale->decimal;
    settings.decimalSource = IntlSource::Locale;
  }
  if (fromFile.thousand) {
    settings.thousand = *fromFile.thousand;
    settings.thousandSource = IntlSource::SettingsFile;
  } else if (fromLocale) {
    settings.thousand = fromLocale->thousand;
    settings.thousandSource = IntlSource::Locale;
  }
  return settings;
}

}  // namespace tarvex::formhost
