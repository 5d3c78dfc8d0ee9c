// The records a data source moves between, as the window layer reaches them: their columns, their
// values and the changes written back. The SQLite library's SqliteTable (sqlite_table.hpp) is
// one; the window layer sees only this, so that a host without SQLite links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/data_access.hpp"

namespace tarvex::formhost {

// One value of a record as SQLite holds it.
struct ColumnValue {
  enum class Kind { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

struct TableColumn {
  std::string name;  // as the schema spells it
  std::string declaredType;
  std::uint16_t fieldType = kFieldText;
};

// A changed field to write: the column's index and its new text as the exchange has it.
struct FieldChange {
  std::size_t column;
  std::string text;
};

// How a file name is taken: as a path, even one that begins with "file:", or as an SQLite URI
// ("file:items.db?mode=ro") when the program asks for one.
enum class FileNaming { Path, Uri };

// A number as written in plain decimal notation: sign, integer digits, fraction digits, both
// without the zeros that do not count.
struct PlainDecimal {
  bool negative = false;
  std::string_view integer;
  std::string_view fraction;
  bool operator==(const PlainDecimal&) const = default;
};
// "-12.50", "7", ".5" with "." as the point; false for any other text. *out views text.
bool ParsePlainDecimal(std::string_view text, PlainDecimal* out);
bool IsPlainDecimal(std::string_view text);

// Two texts that stand for the same value of a field of that type: texts the same, or, for a
// numeric field, both plain decimal numbers of the same sign and value ("12.50" and "12.5";
// "-0" and "0" differ).
bool SameFieldValue(std::string_view a, std::string_view b, std::uint16_t fieldType);

// A table of records by position 1..Count(), each with one value per column.
class RecordTable {
 public:
  virtual ~RecordTable() = default;
  virtual const std::string& file() const = 0;
  virtual const std::string& table() const = 0;
  virtual const std::vector<TableColumn>& Columns() const = 0;
  virtual std::int64_t Count() const = 0;
  virtual std::vector<ColumnValue> ReadRecord(std::int64_t position) = 0;
  virtual void WriteRecord(std::int64_t position, const std::vector<FieldChange>& changes) = 0;
  // A value's exchange text, as the table's own ExchangeText writes it.
  virtual std::string FieldText(const ColumnValue& value) const = 0;
};

}  // namespace tarvex::formhost
