// The model reader on damaged data segments: the input is a list of (offset, byte) patches laid
// over the module's own segment, so that the fuzzer explores near-valid records. Whatever is
// read must be a model the host can use without touching bytes outside CtlData.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formhost/model_reader/model_reader.hpp"
#include "host/model_tables/model_tables.hpp"

namespace {

namespace formhost = tarvex::formhost;
namespace tables = tarvex::model;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckModel(const formhost::ModelDescription& m) {
  for (const formhost::PropertyDescription& p : m.properties) {
    Check(p.name.size() <= formhost::kModelTextLimit);
    if (p.IsStandard()) continue;
    const std::size_t width = tables::PropertyTypeWidth(p.dataType);
    Check(width != 0);
    Check(p.dataOffset + width <= m.ctlDataSize);
    Check(p.enumTexts.empty() || p.enumTexts.size() == p.enumMax + 1u);
  }
  for (const formhost::EventDescription& e : m.events) {
    Check(e.paramTypes.size() == (e.IsStandard() ? 0u : e.paramCount));
  }
  Check(m.defaultProperty < m.properties.size());
  Check(m.defaultEvent < m.events.size());
  Check(!formhost::DescribeModel(m).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pristine = tables::ModuleDataSegment();
  std::vector<std::uint8_t> segment(pristine.begin(), pristine.end());
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    const std::size_t at = (data[i] | (data[i + 1] << 8)) % segment.size();
    segment[at] = data[i + 2];
  }
  // A trailing byte cuts the segment short, so records that run off its end are tried too.
  if (size % 3 == 1) segment.resize(segment.size() - data[size - 1] % segment.size());
  for (int version = 1; version <= 3; ++version) {
    const auto read = formhost::LearnModel(segment, tables::ModelInfoPointer(version));
    if (read) {
      CheckModel(*read.value);
    } else {
      Check(!read.error.empty());
    }
  }
  return 0;
}
