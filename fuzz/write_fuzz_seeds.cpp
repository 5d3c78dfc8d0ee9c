// Writes the seed corpus of every fuzz target from the project's own test inputs, so that a
// run starts from the cases the tests already know:
//   fuzz_calc_line       every line of the calculator's end-to-end cases
//   fuzz_number_text     every quoted text of the text tests and the calculator's cases, behind
//                        two headers (point '.', 9.2 packed; point ',', 9.2 zoned)
//   fuzz_attribute_text  every quoted text holding a '[' of the text tests, the calculator's
//                        cases, the examples and the form programs, behind a header, once more
//                        with allocations failing after the first
//   fuzz_model_reader    the module's own segment (an empty input) and that segment cut short
//   fuzz_control         every short quoted text of the edit field's tests, the examples and the
//                        form programs, set as a ValueString, and typed into the control
//   fuzz_field_text      every quoted text of the data binding tests, behind two headers (point
//                        '.' with a ',' locale; point ',' with a '.' locale)
//   fuzz_data_source     a small table and the program orders of the binding tests
//   fuzz_form_calls      each call of a form program alone, with each of its first arguments
// usage: write_fuzz_seeds SOURCE_DIR OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/control_input.hpp"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> FilesIn(const fs::path& dir, std::string_view extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The "..." texts of C++ or Lua source or of calculator lines, with \" and \\ undone.
std::vector<std::string> QuotedTexts(const std::string& text) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    std::string value;
    std::size_t j = i + 1;
    for (; j < text.size() && text[j] != '"' && text[j] != '\n'; ++j) {
      if (text[j] == '\\' && j + 1 < text.size()) ++j;
      value += text[j];
    }
    if (j < text.size() && text[j] == '"') texts.push_back(value);
    i = j;
  }
  return texts;
}

class SeedWriter {
 public:
  SeedWriter(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
  void Add(const std::string& bytes) {
    if (!written_.insert(bytes).second) return;
    char name[32];
    std::snprintf(name, sizeof name, "seed-%016zx", std::hash<std::string>{}(bytes));
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::size_t Count() const { return written_.size(); }

 private:
  fs::path dir_;
  std::set<std::string> written_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_fuzz_seeds SOURCE_DIR OUTPUT_DIR\n", stderr);
    return 2;
  }
  const fs::path source = argv[1];
  const fs::path output = argv[2];
  fs::remove_all(output);  // seeds of cases that are gone go too

  std::vector<std::string> calcLines;
  for (const fs::path& file : FilesIn(source / "tests/tools/calc", ".in")) {
    for (std::string& line : Lines(ReadFile(file)))
      calcLines.push_back(std::move(line));
  }
  std::vector<std::string> texts;
  std::vector<fs::path> sources = FilesIn(source / "tests/text", ".cpp");
  for (const char* dir : {"examples", "tests/tools/form/programs"}) {
    for (const fs::path& file : FilesIn(source / dir, ".lua"))
      sources.push_back(file);
  }
  for (const fs::path& file : sources) {
    for (std::string& text : QuotedTexts(ReadFile(file)))
      texts.push_back(std::move(text));
  }
  for (const std::string& line : calcLines) {
    for (std::string& text : QuotedTexts(line))
      texts.push_back(std::move(text));
  }

  SeedWriter calc(output / "fuzz_calc_line");
  for (const std::string& line : calcLines)
    calc.Add(line);

  // The header bytes: point index, IntLen, Precision (each taken modulo), then the flags.
  SeedWriter number(output / "fuzz_number_text");
  for (const std::string& text : texts) {
    number.Add(std::string("\x00\x09\x02\x00", 4) + text);
    number.Add(std::string("\x01\x09\x02\x01", 4) + text);
  }

  // The header bytes: precision and the allocation-failure control, IntLen, 8 digit bytes.
  SeedWriter attributes(output / "fuzz_attribute_text");
  const std::string digits = "\x12\x34\x56\x78\x90\x12\x34\x5D";
  for (const std::string& text : texts) {
    if (text.find('[') == std::string::npos) continue;
    attributes.Add(std::string("\x02\x09", 2) + digits + text);
    attributes.Add(std::string("\x81\x09", 2) + digits + text);
  }

  // A trailing byte of an input of 3n + 1 bytes cuts that many bytes off the segment's end.
  SeedWriter model(output / "fuzz_model_reader");
  model.Add("");
  for (int cut : {1, 2, 4, 16, 64, 200})
    model.Add(std::string(1, static_cast<char>(cut)));

  namespace fuzzing = tarvex::fuzzing;
  SeedWriter control(output / "fuzz_control");
  std::vector<std::string> controlTexts = texts;
  for (const fs::path& file : FilesIn(source / "tests/editfield", ".cpp")) {
    for (std::string& text : QuotedTexts(ReadFile(file)))
      controlTexts.push_back(std::move(text));
  }
  for (const std::string& text : controlTexts) {
    if (text.empty() || text.size() > 20) continue;
    std::string set = {static_cast<char>(fuzzing::kOpValueString), 1,
                       static_cast<char>(text.size())};
    std::string typed = {static_cast<char>(fuzzing::kOpFocus), 0};
    for (const char ch : text) {
      set += {static_cast<char>(fuzzing::kRawCharacter), ch};
      const std::size_t key = fuzzing::kTypedCharacters.find(ch);
      if (key != std::string_view::npos) {
        typed += {static_cast<char>(fuzzing::kOpType), static_cast<char>(key)};
      }
    }
    control.Add(set);
    control.Add(set + typed);
  }

  SeedWriter field(output / "fuzz_field_text");
  for (const fs::path& file : {source / "tests/control/test_data_binding.cpp",
                               source / "tests/formhost/test_table_data_source.cpp"}) {
    for (const std::string& text : QuotedTexts(ReadFile(file))) {
      field.Add(std::string("\x00\x01", 2) + text);
      field.Add(std::string("\x01\x00", 2) + text);
    }
  }

  // A table of an INTEGER, a TEXT and a REAL column and three records (12, "1234.5", 0.25;
  // NULLs; -37, "x", 2.5), then program orders: each control made and bound, values set before
  // and after the open, moves, updates and discards, as the binding tests run them.
  SeedWriter data(output / "fuzz_data_source");
  const std::string table = {0,  1,
                             2,  3,  // the declared types, three records
                             1,  1,
                             3,  6,
                             1,  2,
                             3,  4,
                             10, 5,
                             2,  2,  // 12, "1234.5", 2/8
                             0,  0,
                             0,  // NULLs
                             1,  static_cast<char>(-1),
                             3,  1,
                             13, 2,
                             20};
  const std::string make0 = {0, 0, 5, 1}, make1 = {0, 1, 3, 2}, make2 = {0, 2, 7, 0};
  const std::string bind00 = {1, 0, 0}, bind11 = {1, 1, 1}, bind20 = {1, 2, 0}, bind12 = {1, 1, 2};
  const std::string open = {5, 0}, next = {6, 0, 2}, first = {6, 0, 1}, last = {7, 0, 3};
  const std::string update = {8, 0}, discard = {9, 0};
  const std::string value0 = {2, 0, 2, 3, 0}, value2 = {2, 2, 2, 5, 5};
  const std::string type1 = {3, 1, 9}, reshape1 = {4, 1, 0};
  for (const std::string& order :
       {open + make0 + make1 + bind00 + bind11 + first + next + last,
        make0 + bind00 + value0 + open + next + first,
        make0 + make2 + bind00 + bind20 + open + value0 + value2 + update + discard + next,
        make1 + bind11 + open + next + type1 + update + first + type1 + next,
        make1 + bind12 + open + reshape1 + next + first + update,
        open + make0 + value0 + bind00 + next + update + last + value0 + first}) {
    data.Add(table + order);
  }

  // Each call alone with each of its first choices.
  SeedWriter calls(output / "fuzz_form_calls");
  for (char kind = 0; kind < 12; ++kind) {
    for (char choice = 0; choice < 25; ++choice)
      calls.Add(std::string{kind, choice, choice});
  }

  std::printf(
      "seeds: %zu calculator lines, %zu number texts, %zu attribute texts, %zu models, %zu "
      "control inputs, %zu field texts, %zu data source orders, %zu form calls\n",
      calc.Count(), number.Count(), attributes.Count(), model.Count(), control.Count(),
      field.Count(), data.Count(), calls.Count());
  return calc.Count() > 0 && number.Count() > 0 && attributes.Count() > 0 && control.Count() > 0 &&
                 field.Count() > 0 && data.Count() > 0 && calls.Count() > 0
             ? 0
             : 1;
}
