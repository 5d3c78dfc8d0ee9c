// Pictures of a form: what the controls paint (frame, rings, background and text colours, the
// display text, caret and selection, disabled and focus colours) as pixels at known places,
// and the PNG file that holds them. Text pixels are checked by colour and place only: fonts and
// their smoothing differ between machines.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "formhost/form_host.hpp"
#include "formhost/form_picture.hpp"
#include "formhost/picture_png.hpp"
#include "host/module.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::formhost {
namespace {

// Colours of a picture (0xRRGGBB) and of the host (0x00BBGGRR).
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kFace = 0xC0C0C0;
constexpr std::uint32_t kShadow = 0x808080, kNavy = 0x000080, kYellow = 0xFFFF00;
constexpr std::int64_t kHostYellow = 0x0000FFFF, kHostRed = 0x000000FF;

// The first control of a form sits at (8, 8) and is 160 x 24 pixels.
constexpr int kLeft = 8, kTop = 8, kWidth = 160, kHeight = 24;

int Red(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 16 & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 8 & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// Pixels of the control's window (x, y from its top-left corner) that satisfy the test.
int CountInWindow(const Picture& p, int x0, int y0, int x1, int y1,
                  const std::function<bool(std::uint32_t)>& test) {
  int count = 0;
  for (int y = kTop + y0; y < kTop + y1; ++y) {
    for (int x = kLeft + x0; x < kLeft + x1; ++x)
      count += test(p.At(x, y)) ? 1 : 0;
  }
  return count;
}

bool Dark(std::uint32_t rgb) {
  return Red(rgb) < 0x60 && Green(rgb) < 0x60 && Blue(rgb) < 0x60;
}

class FormPicture : public ::testing::Test {
 protected:
  FormPicture() : host(TarvexModuleImage(), MovingRecords()), form(host.CreateForm("Form1")) {}

  Picture Take() {
    const auto picture = form.TakePicture();
    EXPECT_TRUE(picture) << picture.error;
    return picture ? *picture.value : Picture{};
  }
  std::uint32_t AtWindow(const Picture& p, int x, int y) { return p.At(kLeft + x, kTop + y); }

  Control& Amount(const char* value = "1234.5") {
    Control& c = form.AddControl("Amount");
    c.Set("ValueString", std::string(value));
    return c;
  }

  FormHost host;
  Form& form;
};

TEST_F(FormPicture, ASunkenEditBoxOnTheForm) {
  Amount();
  const Picture p = Take();
  ASSERT_EQ(p.width, kLeft + kWidth + kPictureMargin);
  ASSERT_EQ(p.height, kTop + kHeight + kPictureMargin);
  EXPECT_EQ(p.At(0, 0), kFace);
  EXPECT_EQ(p.At(kLeft - 1, kTop - 1), kFace);
  struct Pixel {
    const char* where;
    int x, y;
    std::uint32_t rgb;
  };
  const Pixel pixels[] = {
      // Outer ring: shadow at the top and left, highlight at the right and bottom.
      {"outer top-left", 0, 0, kShadow},
      {"outer top", 80, 0, kShadow},
      {"outer left", 0, 12, kShadow},
      {"outer top-right", kWidth - 1, 0, kWhite},
      {"outer bottom-right", kWidth - 1, kHeight - 1, kWhite},
      {"outer bottom-left", 0, kHeight - 1, kWhite},
      // Inner ring: the frame colour at the top and left, the face at the right and bottom.
      {"inner top-left", 1, 1, kBlack},
      {"inner top", 80, 1, kBlack},
      {"inner left", 1, 12, kBlack},
      {"inner top-right", kWidth - 2, 1, kFace},
      {"inner bottom-right", kWidth - 2, kHeight - 2, kFace},
      {"inner bottom", 80, kHeight - 2, kFace},
      {"client corner", 2, 2, kWhite},
      {"client middle", 40, 12, kWhite},
  };
  for (const Pixel& px : pixels) {
    EXPECT_EQ(AtWindow(p, px.x, px.y), px.rgb) << px.where;
  }
  // "1,234.50" against the right edge: dark pixels on the right, none on the left.
  EXPECT_GT(CountInWindow(p, kWidth - 70, 2, kWidth - 2, kHeight - 2, Dark), 40);
  EXPECT_EQ(CountInWindow(p, 2, 2, kWidth - 75, kHeight - 2, Dark), 0);
}

TEST_F(FormPicture, FrameWidthsFollowBorderStyleAndAppearance) {
  struct Case {
    const char* name;
    std::int64_t border;
    std::int64_t appearance;
    std::uint32_t corner;  // the window's top-left pixel
    std::uint32_t inside;  // one pixel further in
  };
  const Case cases[] = {
      {"3D", 1, 1, kShadow, kBlack},
      {"flat: the host's line", 1, 0, kBlack, kWhite},
      {"no border", 0, 1, kWhite, kWhite},
  };
  Control& c = Amount("0");
  for (const Case& k : cases) {
    c.Set("BorderStyle", k.border);
    c.Set("Appearance", k.appearance);
    const Picture p = Take();
    EXPECT_EQ(AtWindow(p, 0, 0), k.corner) << k.name;
    EXPECT_EQ(AtWindow(p, 1, 1), k.inside) << k.name;
    EXPECT_EQ(AtWindow(p, 2, 2), kWhite) << k.name;
  }
}

TEST_F(FormPicture, TheControlsOwnColours) {
  Control& c = Amount();
  c.Set("BackColor", kHostYellow);
  c.Set("ForeColor", kHostRed);
  const Picture p = Take();
  EXPECT_EQ(AtWindow(p, 3, 3), kYellow);
  auto red = [](std::uint32_t rgb) { return Red(rgb) > 0xA0 && Green(rgb) < 0x60; };
  EXPECT_GT(CountInWindow(p, kWidth - 70, 2, kWidth - 2, kHeight - 2, red), 40);
  EXPECT_EQ(CountInWindow(p, 2, 2, kWidth - 2, kHeight - 2, Dark), 0);
}

TEST_F(FormPicture, ADisabledControlIsGreyTextOnItsOwnBackground) {
  Control& c = Amount();
  c.Set("BackColor", kHostYellow);
  c.Set("Enabled", std::int64_t{0});
  const Picture p = Take();
  EXPECT_EQ(AtWindow(p, 3, 3), kYellow);
  // The text is the disabled grey 0x969696, smoothed into the yellow: never darker.
  auto text = [](std::uint32_t rgb) { return Blue(rgb) > 0x40 && Blue(rgb) <= 0x96; };
  EXPECT_GT(CountInWindow(p, kWidth - 70, 2, kWidth - 2, kHeight - 2, text), 40);
  auto darkerThanGrey = [](std::uint32_t rgb) { return Red(rgb) < 0x90 || Green(rgb) < 0x90; };
  EXPECT_EQ(CountInWindow(p, 2, 2, kWidth - 2, kHeight - 2, darkerThanGrey), 0);
}

TEST(FormPictureVersion1, ADisabledControlsSystemBackgroundIsARealColour) {
  // A version-1 host cannot translate colours: the control reads the system colour itself
  // rather than painting with the system-colour index as if it were RGB.
  HostOptions options = MovingRecords();
  options.hostVersion = 0x0100;
  FormHost host(TarvexModuleImage(), options);
  Form& form = host.CreateForm("Form1");
  Control& c = form.AddControl("Amount");
  c.Set("BackColor", std::int64_t{0x8000000F});  // the button face
  c.Set("Enabled", std::int64_t{0});
  const auto picture = form.TakePicture();
  ASSERT_TRUE(picture) << picture.error;
  EXPECT_EQ(picture.value->At(kLeft + 3, kTop + 3), kFace);
}

TEST_F(FormPicture, TheFocusedControlShowsItsActiveColourCaretAndSelection) {
  Control& c = Amount();
  Control& other = form.AddControl("Other");
  c.Set("ActiveBackColor", kHostYellow);
  c.Focus();
  Picture p = Take();
  EXPECT_EQ(AtWindow(p, 3, 3), kYellow);
  // The caret: a one-pixel column of the text colour through the text's cell.
  int caretColumns = 0;
  for (int x = 2; x < kWidth - 2; ++x) {
    const int dark = CountInWindow(p, x, 4, x + 1, kHeight - 4, Dark);
    caretColumns += dark == kHeight - 8 ? 1 : 0;
  }
  EXPECT_GE(caretColumns, 1);

  c.Set("SelStart", std::int64_t{0});
  c.Set("SelLength", std::int64_t{5});
  p = Take();
  auto highlight = [](std::uint32_t rgb) { return rgb == kNavy; };
  EXPECT_GT(CountInWindow(p, 2, 2, kWidth - 2, kHeight - 2, highlight), 100);

  // Without the focus: the ordinary background, no selection shown.
  other.Focus();
  p = Take();
  EXPECT_EQ(AtWindow(p, 3, 3), kWhite);
  EXPECT_EQ(CountInWindow(p, 2, 2, kWidth - 2, kHeight - 2, highlight), 0);
}

TEST_F(FormPicture, ASnapshotIsThePictureAsAPngFile) {
  Amount();
  form.AddControl("Second");
  const Picture p = Take();
  EXPECT_EQ(p.height, kTop + 2 * 32 + kPictureMargin - 8);
  const std::string path = ::testing::TempDir() + "tarvex_form_picture.png";
  ASSERT_EQ(form.Snapshot(path), "");
  const auto back = ReadPng(path);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value->width, p.width);
  EXPECT_EQ(back.value->height, p.height);
  EXPECT_EQ(back.value->pixels, p.pixels);
  std::remove(path.c_str());

  EXPECT_NE(form.Snapshot(::testing::TempDir() + "no/such/folder/form.png").find("cannot write"),
            std::string::npos);
}

TEST_F(FormPicture, NamesGoInAColumnLeftOfTheControls) {
  Amount();
  form.AddControl(std::string(40, 'L').c_str());
  const Picture plain = Take();
  const auto named = form.TakePicture(true);
  ASSERT_TRUE(named) << named.error;
  const Picture& p = *named.value;
  // A long name is cut to 24 characters ("..." included); the column is that and a space.
  constexpr int kColumn = 25 * 8;
  EXPECT_EQ(p.width, plain.width + kColumn);
  EXPECT_EQ(p.height, plain.height);
  // The controls are as they were, moved right by the column.
  for (int y = 0; y < plain.height; ++y) {
    for (int x = kLeft; x < plain.width; ++x)
      ASSERT_EQ(p.At(x + kColumn, y), plain.At(x, y)) << x << "," << y;
  }
  // Each name is dark text on the form, beside its control's row.
  const auto darkIn = [&p](int top) {
    int count = 0;
    for (int y = top; y < top + kHeight; ++y) {
      for (int x = kLeft; x < kLeft + kColumn - 8; ++x)
        count += Dark(p.At(x, y)) ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(darkIn(kTop), 20);
  EXPECT_GT(darkIn(kTop + 32), darkIn(kTop));  // 24 characters against 6
  for (int y = 0; y < plain.height; ++y)
    EXPECT_FALSE(Dark(plain.At(kLeft + kWidth + 4, y)));
}

TEST_F(FormPicture, TextBeyondAsciiIsDrawn) {
  Control& c = form.AddControl("Euro");
  c.Set("Mask", std::string("[OB\xE2\x82\xAC ]"));
  c.Set("ValueString", std::string("12.5"));
  const auto picture = form.TakePicture(true);
  ASSERT_TRUE(picture) << picture.error;
  // A byte that is no UTF-8 character (the middle of one) is drawn as "?".
  c.Set("Mask", std::string("[OB\xAC ]"));
  EXPECT_EQ(c.DisplayText(), "\xAC 12.50");
  const auto stray = form.TakePicture(true);
  EXPECT_TRUE(stray) << stray.error;
}

// A folder of its own under the test's temporary folder, removed with everything in it.
class PngFolder : public ::testing::Test {
 protected:
  PngFolder() {
    std::string pattern = ::testing::TempDir() + "tarvex_png_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
  }
  ~PngFolder() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static Picture Small() {
    Picture p;
    p.width = 4;
    p.height = 3;
    p.pixels.assign(12, 0x123456);
    return p;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                  std::filesystem::directory_iterator()));
  }
  std::string dir;
};

TEST_F(PngFolder, AnUnwritableDestinationIsNamedWithItsReason) {
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/plain") << "x";
  const std::string longName(300, 'n');
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir + "/missing/form.png", "there is no folder " + dir + "/missing"},
      {dir, "it is a folder"},
      {dir + "/", "that names a folder"},
      {dir + "/plain/form.png", dir + "/plain is not a folder"},
      {dir + "/" + longName + ".png", "the name is 304 characters long, and a file name there"},
  };
  for (const Case& k : cases) {
    const std::string problem = PngDestinationProblem(k.path);
    EXPECT_EQ(problem.rfind("cannot write " + k.path + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(k.reason), std::string::npos) << problem;
    // WritePng refuses the same way, and leaves nothing behind.
    EXPECT_EQ(WritePng(Small(), k.path), problem);
  }
  EXPECT_EQ(PngDestinationProblem(""), "cannot write a picture: no file is named");
  EXPECT_EQ(PngDestinationProblem(dir + "/new.png"), "");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(PngFolder, AFailedWriteLeavesTheFileThatWasThere) {
  ASSERT_FALSE(dir.empty());
  const std::string path = dir + "/keep.png";
  std::ofstream(path) << "the old picture";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // A file size limit fails the write as a full disk would (EFBIG instead of ENOSPC).
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 16;
  auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error = WritePng(Small(), path);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, "cannot write " + path + ": File too large");
  EXPECT_EQ(Contents(path), "the old picture");
  EXPECT_EQ(Entries(), 1u);  // no half-written file beside it

  // Written at last: the new picture, with the old file's permissions.
  ASSERT_EQ(WritePng(Small(), path), "");
  const auto back = ReadPng(path);
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.value->pixels, Small().pixels);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(PngFolder, ADeviceIsWrittenInPlaceAndItsErrorNamed) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  EXPECT_EQ(PngDestinationProblem("/dev/full"), "");
  EXPECT_EQ(WritePng(Small(), "/dev/full"), "cannot write /dev/full: No space left on device");
}

TEST(WindowPictures, AStrokeLeavesOutItsEndPoint) {
  WindowPicture w;
  w.placement = Rect{0, 0, 10, 10};
  w.frame = {{0x0000FF, 2, 5, 6, 5}, {0x00FF00, 6, 5, 6, 1}};  // red, then green (0x00BBGGRR)
  const auto picture = RenderWindows(std::span<const WindowPicture>(&w, 1), 10, 10, 0xFFFFFF);
  ASSERT_TRUE(picture) << picture.error;
  const Picture& p = *picture.value;
  EXPECT_EQ(p.At(2, 5), 0xFF0000u);
  EXPECT_EQ(p.At(5, 5), 0xFF0000u);
  EXPECT_EQ(p.At(6, 5), 0x00FF00u);  // the second stroke's start
  EXPECT_EQ(p.At(6, 2), 0x00FF00u);
  EXPECT_EQ(p.At(6, 1), 0xFFFFFFu);  // its end is left out
  EXPECT_EQ(p.At(1, 5), 0xFFFFFFu);
  EXPECT_FALSE(RenderWindows({}, 0, 10, 0));
}

TEST(WindowPictures, APictureTooLargeSaysTheLimit) {
  const auto tall = RenderWindows({}, 176, kMaxFormPictureSide + 1, 0);
  ASSERT_FALSE(tall);
  EXPECT_EQ(tall.error,
            "the form is 176 x 4097 pixels, and a picture of a form is 1 to 4096 "
            "pixels each way");
  EXPECT_TRUE(RenderWindows({}, kMaxFormPictureSide, kMaxFormPictureSide, 0));
}

}  // namespace
}  // namespace tarvex::formhost
