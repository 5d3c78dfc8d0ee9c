// tarvex-model: the control's property sheet and event list, as a host learns them from the
// model records in the module's data segment.
#include <cstdio>
#include <cstring>
#include <string>

#include "formhost/model/model_reader.hpp"
#include "host/model/model_tables.hpp"
#include "tools/common/tool_options.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tarvex-model [--host-version 1|2|3]\n"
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
    "  --help            this text\n"
    "  --version         the program's version\n"
    "\n"
    "The output is plain text and the same on every run. Exit status: 0 printed,\n"
    "1 a model could not be read, 2 bad arguments.\n";

int PrintModel(int majorVersion) {
  const auto hostVersion = static_cast<std::uint16_t>(majorVersion << 8);
  const auto segment = tarvex::model::ModuleDataSegment();
  const auto model =
      tarvex::formhost::LearnModel(segment, tarvex::model::ModelInfoForHostVersion(hostVersion));
  if (!model) {
    std::fprintf(stderr, "tarvex-model: host version %d: %s\n", majorVersion, model.error.c_str());
    return 1;
  }
  const std::string text = tarvex::formhost::DescribeModel(*model.value);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const tarvex::tools::Tool tool{"tarvex-model", kUsage};
  tarvex::tools::CommandLine args(tool, argc, argv);
  int only = 0;
  while (const auto option = args.NextOption()) {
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

  if (only != 0) return PrintModel(only);
  for (int version = 1; version <= 3; ++version) {
    if (version > 1) std::fputs("\n", stdout);
    if (const int status = PrintModel(version); status != 0) return status;
  }
  return 0;
}
