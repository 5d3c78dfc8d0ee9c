// Where the "Intl" settings come from: a settings file, else the locale, else the defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "formhost/intl_settings.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tarvex::formhost {
namespace {

// Follows the separator settings from raw settings text to the final choice. The parser tells an
// absent key from an empty value, the separator check answers with an empty text when it accepts,
// and the resolver settles the decimal and the thousand separator one by one and records where
// each came from. When the resolver fails, its result tests false and the reason is in the error
// string. Settings files go to the test's temporary folder and must be closed before they are
// resolved.
TEST(IntlSettingsFile, ReadsOnlyTheIntlSection) {
  struct Case {
    const char* name;
    const char* text;
    const char* decimal;   // null: absent
    const char* thousand;  // null: absent
  };
  const Case cases[] = {
      {"both keys", "[Intl]\nsDecimal=,\nsThousand=.\n", ",", "."},
      {"any case, spaces around", "[ intl ]\n  SDECIMAL = ,  \r\n", ",", nullptr},
      {"quotes keep a space", "[Intl]\nsThousand=\" \"\n", nullptr, " "},
      {"other sections ignored", "[Other]\nsDecimal=;\n[Intl]\nsThousand=_\n", nullptr, "_"},
      {"comments ignored", "[Intl]\n; sDecimal=x\n# sThousand=y\n", nullptr, nullptr},
      {"empty value is a value", "[Intl]\nsThousand=\n", nullptr, ""},
      {"no section", "sDecimal=,\n", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const IntlFileValues v = ParseIntlSettings(c.text);
    EXPECT_EQ(v.decimal.has_value(), c.decimal != nullptr) << c.name;
    EXPECT_EQ(v.thousand.has_value(), c.thousand != nullptr) << c.name;
    // EXPECT lets the test run on after a failure, so the optional is tested again before it is
    // dereferenced.
    if (c.decimal != nullptr && v.decimal) {
      EXPECT_EQ(*v.decimal, c.decimal) << c.name;
    }
    if (c.thousand != nullptr && v.thousand) {
      EXPECT_EQ(*v.thousand, c.thousand) << c.name;
    }
  }
  // 200 characters are cut to the limit rather than refused. The text has no final newline, so a
  // last line without one must be read too.
  const std::string longValue(200, '9');
  EXPECT_EQ(ParseIntlSettings("[Intl]\nsDecimal=" + longValue).decimal->size(), kIntlValueLimit);
}

// The settings a number could not be written with, as the control would refuse or misread them.
TEST(IntlSettingsFile, SeparatorsANumberCannotBeWrittenWithAreRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool refused;
  };
  // The length limit falls between abcdefg, seven characters and accepted, and abcdefgh, eight and
  // refused. A blank passes as sThousand but not as sDecimal; an empty value passes for both.
  const Case cases[] = {
      {"sDecimal", ",", false},
      {"sDecimal", "5", true},
      {"sDecimal", "-", true},
      {"sDecimal", "+", true},
      {"sDecimal", " ", true},
      {"sDecimal", "[", true},
      {"sDecimal", "x]", true},
      {"sDecimal", "\t", true},
      {"sDecimal", "", false},
      {"sDecimal", ",.", false},
      {"sDecimal", "abcdefg", false},
      {"sDecimal", "abcdefgh", true},
      {"sDecimal", "\xd9\xab", true},
      {"sThousand", " ", false},
      {"sThousand", "0", true},
      {"sThousand", "-", true},
      {"sThousand", "\xe2\x80\xaf", false},
      {"sThousand", "", false},
  };
  for (const Case& c : cases) {
    // An empty answer means the separator is accepted, hence the negation.
    EXPECT_EQ(!RefusedSeparator(c.key, c.value).empty(), c.refused) << c.key << " " << c.value;
  }
  // Refused where the file is read: the host does not start with it.
  const std::string path = ::testing::TempDir() + "tarvex-digit-decimal.ini";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // resolver opens it.
  std::ofstream(path) << "[Intl]\nsDecimal=5\n";
  std::string error;
  EXPECT_FALSE(ResolveIntlSettings(path, "C", &error));
  EXPECT_EQ(error, "the settings file \"" + path +
                       "\": sDecimal \"5\": a digit, sign, bracket or control character cannot "
                       "separate the parts of a number, nor can a blank be its point");
  std::remove(path.c_str());
}

TEST(IntlSettingsOrder, FileThenLocaleThenDefaults) {
  const std::string path = ::testing::TempDir() + "tarvex_intl_test.ini";
  {
    std::ofstream out(path);
    out << "[Intl]\nsDecimal=,\n";
  }
  std::string error;
  const auto fromFile = ResolveIntlSettings(path, "C", &error);
  ASSERT_TRUE(fromFile) << error;
  EXPECT_EQ(fromFile->decimal, ",");
  EXPECT_EQ(fromFile->decimalSource, IntlSource::SettingsFile);
  EXPECT_EQ(fromFile->thousand, ",");  // not in the file, and C has no say
  EXPECT_EQ(fromFile->thousandSource, IntlSource::Default);
  std::remove(path.c_str());

  // An empty path means no settings file, and these four names bring no separators of their own,
  // so the defaults apply.
  for (const char* cLocale : {"", "C", "POSIX", "C.UTF-8"}) {
    const auto defaults = ResolveIntlSettings("", cLocale, &error);
    ASSERT_TRUE(defaults) << cLocale;
    EXPECT_EQ(defaults->decimal, ".") << cLocale;
    EXPECT_EQ(defaults->thousand, ",") << cLocale;
    EXPECT_EQ(defaults->decimalSource, IntlSource::Default) << cLocale;
  }
  // An unknown locale is no error: there is still a result to dereference, with another source.
  EXPECT_FALSE(ResolveIntlSettings("", "xx_NOWHERE.UTF-8", &error)->decimalSource ==
               IntlSource::Locale);
  // A named file that cannot be read is a failure, not a reason to fall back to the locale.
  EXPECT_FALSE(ResolveIntlSettings(::testing::TempDir() + "missing/none.ini", "C", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(IntlSettingsOrder, ALocaleOtherThanCSuppliesItsSeparators) {
#if defined(__SANITIZE_ADDRESS__)
  // glibc keeps the LOCPATH search list of each newlocale call for good.
  __lsan::ScopedDisabler glibcLocalePathLeak;
#endif
  const char* name = "de_DE.UTF-8";
  if (!LocaleNumericSeparators(name)) {
    // Not installed: build it into a private locale folder when the tools are there.
    const std::string folder = ::testing::TempDir() + "tarvex_locales";
    const std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" +
                                folder + "/" + name + "' >/dev/null 2>&1";
    // LOCPATH is set only after a successful build, and stays set for the rest of the process.
    // glibc searches it when a locale is next looked up.
    if (std::system(command.c_str()) == 0) setenv("LOCPATH", folder.c_str(), 1);
  }
  // Asked again, as the build may have made the locale available; a machine without it skips the
  // test.
  if (!LocaleNumericSeparators(name)) GTEST_SKIP() << name << " is not available here";
  std::string error;
  const auto settings = ResolveIntlSettings("", name, &error);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->decimal, ",");
  EXPECT_EQ(settings->thousand, ".");
  EXPECT_EQ(settings->decimalSource, IntlSource::Locale);
}

}  // namespace
}  // namespace tarvex::formhost
