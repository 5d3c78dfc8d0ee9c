// The user's number settings of the profile section "Intl": the decimal separator "sDecimal"
// and the thousands separator "sThousand".
//
// Each key comes, in this order, from a settings file the program names, else from the
// process locale's numeric category when that is not the C/POSIX locale, else the defaults
// "." and ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvex::formhost {

// Longest value kept from a settings file or the locale.
inline constexpr std::size_t kIntlValueLimit = 63;

enum class IntlSource { SettingsFile, Locale, Default };

struct IntlSettings {
  std::string decimal = ".";
  std::string thousand = ",";
  IntlSource decimalSource = IntlSource::Default;
  IntlSource thousandSource = IntlSource::Default;
};

// The keys of an "Intl" section in INI text:
//   [Intl]
//   sDecimal=,
//   sThousand="."      (quotes keep spaces; ';' and '#' start comment lines)
struct IntlFileValues {
  std::optional<std::string> decimal;
  std::optional<std::string> thousand;
};
IntlFileValues ParseIntlSettings(std::string_view iniText);

// The locale name the environment selects for numbers (LC_ALL, LC_NUMERIC, LANG); empty when
// none is set.
std::string EnvironmentNumericLocale();

// Separators of a named locale; nothing for a C/POSIX locale or one the system lacks.
struct LocaleSeparators {
  std::string decimal;
  std::string thousand;
};
std::optional<LocaleSeparators> LocaleNumericSeparators(const std::string& localeName);

// Why a value of "sDecimal" or "sThousand" cannot be used, as the control would refuse or
// misread it (a digit, sign, bracket or control character, a blank as the decimal point, more
// characters than the control reads, a decimal separator that does not begin with a plain
// character); empty when it can.
std::string RefusedSeparator(std::string_view key, std::string_view value);

// Resolves both keys. A file's value that RefusedSeparator refuses is an error; a locale's
// such value gives way to the default. settingsFile empty: no file. A named file that cannot be
// read is an error: the result is empty and *error says why.
std::optional<IntlSettings> ResolveIntlSettings(const std::string& settingsFile,
                                                const std::string& localeName, std::string* error);

}  // namespace tarvex::formhost
