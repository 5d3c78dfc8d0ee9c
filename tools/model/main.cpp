// tarvex-model: the control's property sheet and event list, as a host learns them from the
// model records in the module's data segment; the module's identity and its toolbox pictures.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/model_reader/model_reader.hpp"
#include "formhost/module_resources.hpp"
#include "formhost/picture_png.hpp"
#include "host/model_tables/model_tables.hpp"
#include "host/module.hpp"
#include "tools/common/tool_options.hpp"
#include "tools/model/markdown_reference.hpp"
#include "tools/model/mask_reference.hpp"
#include "tools/model/operations_reference.hpp"

namespace {

// The option names and exit statuses listed here are repeated by hand in main's option chain and
// return values, so a new option or status has to be changed in both places.
constexpr const char* kUsage =
    "Usage: tarvex-model [--host-version 1|2|3]\n"
    "  or:  tarvex-model --markdown\n"
    "  or:  tarvex-model --operations\n"
    "  or:  tarvex-model --masks\n"
    "  or:  tarvex-model --identity\n"
    "  or:  tarvex-model --pictures DIR\n"
    "  or:  tarvex-model --help | --version\n"
    "\n"
    "Prints the control's model as a host learns it from the module's data segment: the\n"
    "model record (class, CtlData size, procedure, defaults), then the property sheet\n"
    "(index, name, type, flags, CtlData offset, default, enumeration texts; host standard\n"
    "properties by their code) and the event list (index, name, parameter profile and\n"
    "types; host standard events by their code).\n"
    "\n"
    "  --host-version N  only the model a host of version N.0 is given (N = 1, 2 or 3);\n"
    "                    without it all three models are printed, version 1 first\n"
    "  --markdown        the property and event reference as Markdown\n"
    "                    (docs/properties-and-events.md)\n"
    "  --operations      every name Operation takes, with its operands, what it computes\n"
    "                    and an example, as Markdown (docs/operations.md)\n"
    "  --masks           every key of the mask language with its default and an example\n"
    "                    shown by a control, as Markdown (docs/masks.md)\n"
    "  --identity        the module's name, description and version resource, its toolbox\n"
    "                    pictures and dialogs\n"
    "  --pictures DIR    writes each toolbox picture to DIR/tarvex-ID.png; DIR must be an\n"
    "                    existing folder\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "The output is plain text and the same on every run. Exit status: 0 printed,\n"
    "1 a model or a picture could not be read or written, 2 bad arguments.\n"
    "\n"
    "docs/properties-and-events.md, docs/operations.md and docs/masks.md in the source\n"
    "(share/doc/tarvex/ when installed) are the --markdown, --operations and --masks output.\n";

// The model a host of that major version learns; null after reporting why it cannot be read.
std::optional<tarvex::formhost::ModelDescription> Learn(int majorVersion) {
  // The major version goes in the high byte and the minor version stays 0: version 2 becomes
  // 0x0200. The Markdown reference gets the number back with a shift right by 8.
  const auto hostVersion = static_cast<std::uint16_t>(majorVersion << 8);
  auto model = tarvex::formhost::LearnModel(tarvex::model::ModuleDataSegment(),
                                            tarvex::model::ModelInfoForHostVersion(hostVersion));
  // The reason is reported here, with the version it belongs to, so main only has to turn an empty
  // result into exit status 1.
  if (!model) {
    std::fprintf(stderr, "tarvex-model: host version %d: %s\n", majorVersion, model.error.c_str());
    return std::nullopt;
  }
  // A plain return would copy a member of a local object, so the move is spelled out; it spares
  // copying the property and event lists.
  return std::move(model.value);
}

// Writes the text by its length and not as a format, so percent signs in a reference come out
// unchanged. No newline is added: the text has to bring its own.
void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string VersionText(const std::uint16_t (&parts)[4]) {
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
         std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

// Decodes a toolbox picture; on failure says why on standard error.
std::optional<tarvex::formhost::Picture> DecodePicture(const tarvex::BitmapResource& bitmap) {
  auto picture = tarvex::formhost::DecodeBitmap(bitmap.bytes);
  if (!picture) {
    std::fprintf(stderr, "tarvex-model: picture %u: %s\n", static_cast<unsigned>(bitmap.id),
                 picture.error.c_str());
  }
  return std::move(picture.value);
}

// Returns the exit status for main.
int PrintIdentity() {
  const tarvex::ModuleImage& module = tarvex::TarvexModuleImage();
  const tarvex::ModuleResources& resources = *module.resources;
  std::printf("Module %s: %s\n", module.name, module.description);
  std::printf("  file version     %s\n", VersionText(resources.version.fileVersion).c_str());
  std::printf("  product version  %s\n", VersionText(resources.version.productVersion).c_str());
  // Keys are padded to 16 characters plus a space, which puts the values in the same column as the
  // two version lines above. A longer key is not cut; it only pushes its value to the right.
  for (const tarvex::VersionString& entry : resources.version.strings)
    std::printf("  %-16s %s\n", entry.key, entry.value);
  std::printf("Toolbox pictures (the model names %u)\n",
              static_cast<unsigned>(tarvex::model::kToolboxPictureId));
  int status = 0;
  for (const tarvex::BitmapResource& bitmap : resources.bitmaps) {
    const auto picture = DecodePicture(bitmap);
    if (!picture) {
      // An empty result makes the exit status 1 but does not end the listing: the other pictures
      // and the dialogs are still printed.
      status = 1;
      continue;
    }
    std::printf("  %u  %d x %d\n", static_cast<unsigned>(bitmap.id), picture->width,
                picture->height);
  }
  for (const tarvex::DialogTemplate& dialog : resources.dialogs) {
    std::printf("Dialog %s \"%s\", %d x %d dialog units, %zu controls\n", dialog.name,
                dialog.caption, dialog.width, dialog.height, dialog.items.size());
  }
  return status;
}

// Unlike PrintIdentity, this stops at the first failure; the pictures written before it stay in
// the folder.
int WritePictures(std::string_view directory) {
  for (const tarvex::BitmapResource& bitmap : tarvex::TarvexModuleImage().resources->bitmaps) {
    const auto picture = DecodePicture(bitmap);
    if (!picture) return 1;
    // The folder "out" and the picture id 7 give "out/tarvex-7.png".
    const std::string path =
        std::string(directory) + "/tarvex-" + std::to_string(bitmap.id) + ".png";
    // WritePng answers with an error text, and an empty one means success. The line below is
    // printed only after that, so standard output lists just the files that were written.
    if (const std::string error = tarvex::formhost::WritePng(*picture, path); !error.empty()) {
      std::fprintf(stderr, "tarvex-model: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s  %d x %d\n", path.c_str(), picture->width, picture->height);
  }
  return 0;
}

}  // namespace

// Reads all options first, then refuses combinations that do not go together, and only then runs
// the one mode chosen. Without a mode option it prints the models as plain text.
int main(int argc, char** argv) {
  const tarvex::tools::Tool tool{"tarvex-model", kUsage};
  tarvex::tools::CommandLine args(tool, argc, argv);
  // 0 stands for no --host-version, which is free because the option accepts only 1 to 3.
  int only = 0;
  bool markdown = false;
  bool identity = false;
  bool operations = false;
  bool masks = false;
  // Being optional keeps "not given" apart from an empty folder name, which is refused further
  // down.
  std::optional<std::string> pictures;
  while (const auto option = args.NextOption()) {
    if (*option == "--markdown") {
      markdown = true;
      continue;
    }
    if (*option == "--masks") {
      masks = true;
      continue;
    }
    if (*option == "--operations") {
      operations = true;
      continue;
    }
    if (*option == "--identity") {
      identity = true;
      continue;
    }
    if (*option == "--pictures") {
      const auto directory = args.OptionValue();
      // A missing value leaves the loop for the finished() check, which runs before the options
      // are used.
      if (!directory) break;
      pictures = std::string(*directory);
      continue;
    }
    // Last link of the chain: whatever is not matched above is either --host-version or unknown,
    // so a new option has to be tested before this line.
    if (*option != "--host-version") return args.UnknownOption();
    const auto v = args.OptionValue();
    if (!v) break;
    // The length is tested first, so the first character is never read from an empty value; "12"
    // and "03" are refused too.
    if (v->size() != 1 || (*v)[0] < '1' || (*v)[0] > '3') {
      return args.UsageError("host version must be 1, 2 or 3, not \"" + std::string(*v) + "\"");
    }
    // A repeated option overwrites the earlier one: after "1" and then "3", the value is 3.
    only = (*v)[0] - '0';
  }
  if (args.finished()) return args.status();
  if (!args.Operands().empty()) {
    return args.UsageError("unexpected argument \"" + std::string(args.Operands()[0]) + "\"");
  }
  // The reference compares the lists of all three versions, so it cannot be made from one.
  if (markdown && only != 0) return args.UsageError("--markdown describes every host version");
  // Each mode given counts as 1, so --masks with --identity makes 2 and is refused.
  if (static_cast<int>(markdown) + static_cast<int>(identity) + static_cast<int>(operations) +
          static_cast<int>(masks) + static_cast<int>(pictures.has_value()) >
      1) {
    return args.UsageError(
        "--markdown, --operations, --masks, --identity and --pictures go one at a time");
  }
  if ((identity || operations || masks || pictures) && only != 0) {
    return args.UsageError(
        "--identity, --operations, --masks and --pictures go without --host-version");
  }
  if (masks) {
    Print(tarvex::modeltool::MaskReference());
    return 0;
  }
  if (operations) {
    Print(tarvex::modeltool::OperationsReference());
    return 0;
  }
  if (pictures) {
    // The file name is joined with a slash, so an empty folder would put the pictures in the root
    // directory.
    if (pictures->empty()) return args.UsageError("--pictures needs a folder, not \"\"");
    if (const std::string problem = tarvex::formhost::FolderProblem(*pictures); !problem.empty()) {
      std::fprintf(stderr, "tarvex-model: --pictures: %s\n", problem.c_str());
      // An unusable folder counts as a bad argument, not as a failed write, and is found before
      // any picture is decoded.
      return tarvex::tools::kExitUsage;
    }
  }
  if (identity) return PrintIdentity();
  if (pictures) return WritePictures(*pictures);

  std::vector<tarvex::formhost::ModelDescription> models;
  // With only at 2 the loop runs for 2 alone; with 0 it runs from 1 to 3. The rising order
  // matters: MarkdownReference takes the last model as the fullest.
  for (int version = only != 0 ? only : 1; version <= (only != 0 ? only : 3); ++version) {
    auto model = Learn(version);
    // All models are collected before anything is printed, so a failure leaves no partial listing
    // on standard output.
    if (!model) return 1;
    models.push_back(std::move(*model));
  }
  if (markdown) {
    Print(tarvex::modeltool::MarkdownReference(models));
    return 0;
  }
  for (std::size_t i = 0; i < models.size(); ++i) {
    // The blank line goes between models, not after the last.
    if (i > 0) std::fputs("\n", stdout);
    Print(tarvex::formhost::DescribeModel(models[i]));
  }
  return 0;
}
