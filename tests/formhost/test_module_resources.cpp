// The module's resources as the host reads them: the toolbox pictures decoded from their bitmap
// bytes (and refused when the bytes do not hold together), the dialog templates by name, and
// the About dialog shown through the host's dialog service.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "control/resources.hpp"
#include "formhost/form_host.hpp"
#include "formhost/module_resources.hpp"
#include "host/module.hpp"
#include "host/resources.hpp"
#include "tests/formhost/host_test_options.hpp"

namespace tarvex::formhost {
namespace {

// Takes the resources from the same module image that the FormHost tests pass to their host, so
// what is looked up directly here can be compared with what the host reads.
const ModuleResources& Resources() {
  return *TarvexModuleImage().resources;
}

// Uses EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
// stand in a function that returns a Picture. After a failure the caller goes on with an empty
// picture.
Picture Decoded(std::uint16_t id) {
  const BitmapResource* bitmap = FindBitmap(Resources(), id);
  EXPECT_NE(bitmap, nullptr) << id;
  if (bitmap == nullptr) return {};
  const auto picture = DecodeBitmap(bitmap->bytes);
  EXPECT_TRUE(picture) << id << ": " << picture.error;
  return picture ? *picture.value : Picture{};
}

// The set folds repeated pixels together, so its size is the number of different colours in use.
std::set<std::uint32_t> Colors(const Picture& picture) {
  return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end());
}

TEST(ToolboxPictures, FourSixteenColourPicturesOfTheirSizes) {
  struct Case {
    std::uint16_t id;
    int width, height;
  };
  for (const Case c :
       {Case{8000, 28, 28}, Case{8001, 28, 28}, Case{8003, 28, 28}, Case{8006, 28, 22}}) {
    // The resource bytes begin with the 40-byte bitmap header itself, with no file header before
    // it. Offset 14 is therefore the low byte of the bits per pixel, and offset 32 the low byte of
    // the colour count.
    const BitmapResource* bitmap = FindBitmap(Resources(), c.id);
    ASSERT_NE(bitmap, nullptr) << c.id;
    // 4 bits a pixel, a 16-entry colour table.
    EXPECT_EQ(bitmap->bytes[14], 4) << c.id;
    EXPECT_EQ(bitmap->bytes[32], 16) << c.id;
    const Picture picture = Decoded(c.id);
    EXPECT_EQ(picture.width, c.width) << c.id;
    EXPECT_EQ(picture.height, c.height) << c.id;
    // At most 16 and not exactly 16: a picture need not use each entry of its colour table.
    EXPECT_LE(Colors(picture).size(), 16u) << c.id;
  }
  // An id between the existing ones must give null, not a neighbouring picture.
  EXPECT_EQ(FindBitmap(Resources(), 8002), nullptr);
}

TEST(ToolboxPictures, AnEditBoxOnAButton) {
  const Picture up = Decoded(kPictureButtonUp);
  const Picture down = Decoded(kPictureButtonDown);
  const Picture mono = Decoded(kPictureMonochrome);
  // Colours are 0xRRGGBB with red in the high byte, so 0x000080 is a dark blue.
  constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kFace = 0xC0C0C0;
  constexpr std::uint32_t kNavy = 0x000080;
  // A raised button: light at the top left, dark at the bottom right; pressed, the other way.
  EXPECT_EQ(up.At(0, 0), kWhite);
  // The pictures are 28 pixels wide and high and At counts from 0, so (27, 27) is the bottom right
  // corner.
  EXPECT_EQ(up.At(27, 27), kBlack);
  EXPECT_EQ(down.At(0, 0), kBlack);
  EXPECT_EQ(down.At(27, 27), kWhite);
  EXPECT_EQ(up.At(2, 2), kFace);
  // The edit box in the middle is white, with digits in it.
  EXPECT_EQ(up.At(6, 16), kWhite);
  EXPECT_TRUE(Colors(up).count(kNavy) == 1);
  EXPECT_NE(up.pixels, down.pixels);
  // Comparing whole sets demands that both colours occur and that no third one does.
  EXPECT_EQ(Colors(mono), (std::set<std::uint32_t>{kBlack, kWhite}));
}

TEST(ToolboxPictures, TheHostReadsThePictureTheModelNames) {
  FormHost host(TarvexModuleImage(), MovingRecords());
  const auto picture = host.ToolboxPicture();
  ASSERT_TRUE(picture) << picture.error;
  EXPECT_EQ(host.Model().pictureId, kPictureButtonUp);
  // The host's own route to the picture, by the id in the model, must give the same pixels as a
  // direct lookup and decode.
  EXPECT_EQ(picture.value->pixels, Decoded(kPictureButtonUp).pixels);
}

// A 2 x 2 bitmap of the given bits a pixel and colour count, pixels all index 1.
std::vector<std::uint8_t> SmallBitmap(std::uint16_t bits, std::uint32_t colors) {
  std::vector<std::uint8_t> b(kBitmapInfoHeaderSize, 0);
  auto put = [&b](std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
      b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0, kBitmapInfoHeaderSize, 4);
  put(4, 2, 4);
  put(8, 2, 4);
  put(12, 1, 2);
  put(14, bits, 2);
  put(32, colors, 4);
  // Byte by byte: GCC 12 warns falsely about inserting an initializer list in a Release build.
  auto append = [&b](std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    for (const std::uint8_t byte : {b0, b1, b2, b3})
      b.push_back(byte);
  };
  for (std::uint32_t i = 0; i < colors; ++i)
    append(static_cast<std::uint8_t>(i), 0x20, 0x30, 0);
  for (int row = 0; row < 2; ++row) {
    const std::uint8_t ones = bits == 1 ? 0xC0 : bits == 4 ? 0x11 : 0x01;
    append(ones, static_cast<std::uint8_t>(bits == 8 ? 1 : 0), 0, 0);
  }
  return b;
}

TEST(BitmapDecoding, ReadsOneFourAndEightBitPictures) {
  for (const std::uint16_t bits : {1, 4, 8}) {
    const auto picture = DecodeBitmap(SmallBitmap(bits, 2));
    ASSERT_TRUE(picture) << bits << ": " << picture.error;
    EXPECT_EQ(picture.value->pixels, (std::vector<std::uint32_t>(4, 0x302001))) << bits;
  }
}

TEST(BitmapDecoding, RefusesBytesThatDoNotHoldTogether) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Changes one byte of a bitmap that decodes, so each case is wrong in a single respect and the
  // reason can be checked. For example, 0x10 at offset 9 turns the height 2 into 0x1002, which is
  // 4098, and 0xFF at offset 11 makes the height negative, the mark of rows stored top down.
  auto with = [](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = SmallBitmap(4, 2);
    b[at] = value;
    return b;
  };
  // The good bitmap has 40 header, 8 table and 8 row bytes. Without the last one only padding is
  // missing, and that must already be refused.
  auto truncated = SmallBitmap(4, 2);
  truncated.pop_back();
  const Case cases[] = {
      {"empty", {}, "shorter than its header"},
      {"a core header", with(0, 12), "not a 40-byte header"},
      {"no width", with(4, 0), "outside 1 to 1024"},
      {"too tall", with(9, 0x10), "outside 1 to 1024"},
      {"top-down rows", with(11, 0xFF), "outside 1 to 1024"},
      {"two planes", with(12, 2), "more than one plane"},
      {"24 bits a pixel", with(14, 24), "24 bits a pixel"},
      {"compressed", with(16, 2), "compressed"},
      {"too many colours", with(32, 17), "more colours"},
      {"rows cut short", truncated, "rows do not fit"},
      // The pixels name colour 1 of a one-colour table.
      {"a pixel outside the table", SmallBitmap(4, 1), "outside its table"},
  };
  for (const Case& c : cases) {
    const auto picture = DecodeBitmap(c.bytes);
    EXPECT_FALSE(picture) << c.name;
    // Looks for a part of the error text, so that a case refused for another reason than its own
    // still fails.
    EXPECT_NE(picture.error.find(c.reason), std::string::npos) << c.name << ": " << picture.error;
  }
}

TEST(DialogTemplates, FoundByNameWithoutRegardToCase) {
  for (const char* name : {"IDD_ABOUT", "idd_about", "Idd_About"}) {
    const DialogTemplate* about = FindDialog(Resources(), name);
    ASSERT_NE(about, nullptr) << name;
    EXPECT_STREQ(about->caption, "About TARVEX.VBX");
  }
  // The whole name has to match: a name that merely begins with an existing one finds nothing.
  EXPECT_EQ(FindDialog(Resources(), "IDD_ABOUTX"), nullptr);
  EXPECT_EQ(FindDialog(Resources(), ""), nullptr);
}

// Changes nothing but the design-time flag, so that flag alone accounts for the difference from
// AFinishedProgramHasNone.
HostOptions DesignTime() {
  HostOptions options = MovingRecords();
  options.designTime = true;
  return options;
}

TEST(AboutBox, TheDesignEnvironmentShowsItFromThePropertyList) {
  FormHost host(TarvexModuleImage(), DesignTime());
  Form& form = host.CreateForm("Form1");
  Control& c = form.AddControl("Amount");
  EXPECT_EQ(c.GetString("(About)"), "Click on \"...\" for About Box");
  ASSERT_TRUE(c.OpenPropertyPopup("(About)"));
  // No driver has been set yet, so the host closes the dialog by itself and records it with the
  // result 1, which is IDOK.
  ASSERT_EQ(host.DialogsShown().size(), 1u);
  const ShownDialog& shown = host.DialogsShown()[0];
  EXPECT_EQ(shown.name, "IDD_ABOUT");
  EXPECT_EQ(shown.caption, "About TARVEX.VBX");
  EXPECT_EQ(shown.width, 186);
  EXPECT_EQ(shown.height, 128);
  ASSERT_EQ(shown.items.size(), 9u);
  EXPECT_EQ(shown.items[0].text, "OK");
  EXPECT_EQ(shown.items[1].text, "TARVEX.VBX  V2.5");
  EXPECT_EQ(shown.result, 1);  // the host pressed OK

  // Escape leaves the dialog open; the host closes it. The popup is gone either way, so the box
  // opens again.
  host.SetDialogDriver([](ModalDialog& d) {
    // Escape reaches a dialog as the command IDCANCEL.
    d.Command(IDCANCEL);
    EXPECT_FALSE(d.Ended());
    d.Command(IDOK);
    EXPECT_TRUE(d.Ended());
  });
  ASSERT_TRUE(c.OpenPropertyPopup("(About)"));
  EXPECT_EQ(host.DialogsShown().back().result, 1);
  // This driver returns with the dialog still open, so no button gave a result and the host
  // records -1.
  host.SetDialogDriver([](ModalDialog& d) { d.Command(IDCANCEL); });
  ASSERT_TRUE(c.OpenPropertyPopup("(About)"));
  EXPECT_EQ(host.DialogsShown().back().result, -1);
  EXPECT_EQ(host.DialogsShown().size(), 3u);

  // Other properties have no popup of the control's.
  EXPECT_FALSE(c.OpenPropertyPopup("Mask"));
  // A refused popup must not add to the record of dialogs, which still holds the three shown
  // above.
  EXPECT_EQ(host.DialogsShown().size(), 3u);
}

TEST(AboutBox, AFinishedProgramHasNone) {
  FormHost host(TarvexModuleImage(), MovingRecords());
  Control& c = host.CreateForm("Form1").AddControl("Amount");
  // The same property opens a dialog at design time. At run time the request is refused and
  // nothing is shown.
  EXPECT_FALSE(c.OpenPropertyPopup("(About)"));
  EXPECT_TRUE(host.DialogsShown().empty());
}

}  // namespace
}  // namespace tarvex::formhost
