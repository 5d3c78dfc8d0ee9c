/*
 * Settles which decimal and thousands separators numbers are written with. ResolveIntlSettings
 * takes each from the settings file if it is set there, else from the named locale, else leaves
 * the default, and records the source beside it. ParseIntlSettings extracts the file's values,
 * LocaleNumericSeparators asks the C library, and RefusedSeparator judges both. A bad value in the
 * file fails the whole call, while an unusable locale is passed over. EnvironmentNumericLocale is
 * not called here: the locale name comes in as a parameter.
 */
#include "formhost/intl_settings.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "formhost/names.hpp"
#include "host/host_texts.hpp"

namespace tarvex::formhost {

namespace {

std::string_view Trim(std::string_view text) {
  // The cast matters: isspace is undefined for a negative char, which a byte above 0x7F may be.
  // Trimming also drops the carriage return of a CRLF line.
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

// An empty name must be caught here, since newlocale would take it to mean the environment's
// locale.
bool IsCLocale(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// A character that no number text holds for itself: not a digit, sign, bracket (the mask's
// syntax) or control character; a blank only between thousands, never as the point.
bool IsSeparatorCharacter(char c, bool decimal) {
  const auto u = static_cast<unsigned char>(c);
  if (c == ' ') return !decimal;
  if (u < 0x20 || u == 0x7F || (c >= '0' && c <= '9')) return false;
  return c != '-' && c != '+' && c != '[' && c != ']';
}

}  // namespace

std::string RefusedSeparator(std::string_view key, std::string_view value) {
  const bool decimal = SameIgnoringCase(key, "sDecimal");
  const std::string quoted = std::string(key) + " \"" + std::string(value) + "\"";
  if (value.size() > kIntlSettingMax) {
    return quoted + ": at most " + std::to_string(kIntlSettingMax) + " characters";
  }
  // The control takes a decimal point of one plain character: the separator's first.
  if (decimal && !value.empty() && static_cast<unsigned char>(value.front()) >= 0x80) {
    return quoted + ": the decimal separator must begin with a plain (ASCII) character";
  }
  // Bytes of 0x80 and above pass this loop, so a thousands separator may be a UTF-8 character such
  // as the no-break space.
  for (const char c : value) {
    if (!IsSeparatorCharacter(c, decimal) && static_cast<unsigned char>(c) < 0x80) {
      return quoted +
             ": a digit, sign, bracket or control character cannot separate the parts "
             "of a number" +
             (decimal ? ", nor can a blank be its point" : "");
    }
  }
  return std::string();
}

IntlFileValues ParseIntlSettings(std::string_view iniText) {
  IntlFileValues values;
  bool inIntl = false;
  std::size_t pos = 0;
  while (pos <= iniText.size()) {
    // A last line without a newline ends at the end of the text. pos then becomes size + 1, which
    // stops the loop.
    const std::size_t end = std::min(iniText.find('\n', pos), iniText.size());
    const std::string_view line = Trim(iniText.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A header without its closing bracket also ends the section, so the keys after it are
      // ignored.
      const std::size_t close = line.find(']');
      inIntl = close != std::string_view::npos &&
               SameIgnoringCase(Trim(line.substr(1, close - 1)), "Intl");
      continue;
    }
    if (!inIntl) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // Quotes come off after the trimming, so blanks inside them survive: sThousand=" " gives one
    // blank, while the same line without quotes gives an empty value. The size test keeps a lone
    // quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A repeated key overwrites the earlier one. An empty value still counts as set, unlike a
    // missing key.
    if (SameIgnoringCase(key, "sDecimal")) values.decimal = Bounded(value);
    if (SameIgnoringCase(key, "sThousand")) values.thousand = Bounded(value);
  }
  return values;
}

std::string EnvironmentNumericLocale() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing is treated as unset, and the next one is tried.
    if (value != nullptr && value[0] != '\0') return value;
  }
  return {};
}

std::optional<LocaleSeparators> LocaleNumericSeparators(const std::string& localeName) {
  if (IsCLocale(localeName)) return std::nullopt;
  locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::nullopt;
  // The strings belong to the locale object, so they are copied before freelocale.
  LocaleSeparators separators{Bounded(nl_langinfo_l(RADIXCHAR, locale)),
                              Bounded(nl_langinfo_l(THOUSEP, locale))};
  freelocale(locale);
  // An empty thousands separator is kept, as a locale may not group digits, but without a decimal
  // point the locale is of no use.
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
    // An empty file sets the fail bit on text, but its str() is then simply empty and no value is
    // set.
    text << in.rdbuf();
    fromFile = ParseIntlSettings(text.str());
  }
  // A file's setting that a number cannot be written with is refused; a locale's falls back to
  // the default.
  for (const auto& [key, value] :
       {std::pair{"sDecimal", &fromFile.decimal}, std::pair{"sThousand", &fromFile.thousand}}) {
    if (!*value) continue;
    if (const std::string refused = RefusedSeparator(key, **value); !refused.empty()) {
      if (error != nullptr) *error = "the settings file \"" + settingsFile + "\": " + refused;
      return std::nullopt;
    }
  }
  std::optional<LocaleSeparators> fromLocale = LocaleNumericSeparators(localeName);
  // One unusable separator drops the locale's pair, so neither half of it is mixed with a default.
  if (fromLocale && (!RefusedSeparator("sDecimal", fromLocale->decimal).empty() ||
                     !RefusedSeparator("sThousand", fromLocale->thousand).empty())) {
    fromLocale.reset();
  }

  IntlSettings settings;
  // The two separators are settled independently: a file that sets just sDecimal leaves the
  // thousands separator to the locale. An empty value in the file still wins over the locale's.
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
