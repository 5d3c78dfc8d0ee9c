// The records a data source moves between, as the window layer reaches them: their columns, their
// values and the changes written back. The SQLite library's SqliteTable (sqlite_table.hpp) is
// one; the window layer sees only this, so that a host without SQLite links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
