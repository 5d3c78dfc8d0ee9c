// tarvex-model: the control's property sheet and event list, as a host learns them from the
// model records in the module's data segment.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formhost/model/model_reader.hpp"
#include "host/model/model_tables.hpp"
#include "tools/common/tool_options.hpp"
#include "tools/model/markdown_reference.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tarvex-model [--host-version 1|2|3] [--markdown]\n"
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
    "  --markdown        the property and event reference as Markdown (docs/ holds it)\n"
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "The output is plain text and the same on every run. Exit status: 0 printed,\n"
    "1 a model could not be read, 2 bad arguments.\n";

// The model a host of that major version learns; null after reporting why it cannot be read.
std::optional<tarvex::formhost::ModelDescription> Learn(int majorVersion) {
  const auto hostVersion = static_cast<std::uint16_t>(majorVersion << 8);
  auto model = tarvex::formhost::LearnModel(tarvex::model::ModuleDataSegment(),
                                            tarvex::model::ModelInfoForHostVersion(hostVersion));
  if (!model) {
    std::fprintf(stderr, "tarvex-model: host version %d: %s\n", majorVersion, model.error.c_str());
    return std::nullopt;
  }
  return std::move(model.value);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const tarvex::tools::Tool tool{"tarvex-model", kUsage};
  tarvex::tools::CommandLine args(tool, argc, argv);
  int only = 0;
  bool markdown = false;
  while (const auto option = args.NextOption()) {
    if (*option == "--markdown") {
      markdown = true;
      continue;
    }
    if (*option != "--host-version") return args.UnknownOption();
    const auto v = args.OptionValue();
    if (!v) break;
    if (v->size() != 1 || (*v)[0] < '1' || (*v)[0] > '3') {
      return args.UsageError("host version must be 1, 2 or 3, not \"" + std::string(*v) + "\"");
    }
    only = (*v)[0] - '0';
  }
  if (args.finished()) return args.status();
  if (!args.Operands().empty()) {
    return args.UsageError("unexpected argument \"" + std::string(args.Operands()[0]) + "\"");
  }
  if (markdown && only != 0) return args.UsageError("--markdown describes every host version");

  std::vector<tarvex::formhost::ModelDescription> models;
  for (int version = only != 0 ? only : 1; version <= (only != 0 ? only : 3); ++version) {
    auto model = Learn(version);
    if (!model) return 1;
    models.push_back(std::move(*model));
  }
  if (markdown) {
    Print(tarvex::modeltool::MarkdownReference(models));
    return 0;
  }
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (i > 0) std::fputs("\n", stdout);
    Print(tarvex::formhost::DescribeModel(models[i]));
  }
  return 0;
}
