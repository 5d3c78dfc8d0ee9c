// A table of an SQLite database file as a data source sees it: its columns with their field
// type codes, its records by position (rowid order), each record's fields as the texts the
// bound controls exchange, and the writing of changed fields.
//
// Every statement is prepared with bound parameters; table and column names are taken from the
// schema (sqlite_master, pragma_table_info) and quoted, never pasted from a program's text.
// A write runs in one transaction and is read back before it is committed: a value that would
// not read back exactly (SQLite's NUMERIC affinity keeps a number text as a REAL of about 15
// digits) is refused, naming the column, and nothing is written.
//
// Failures are thrown as HostRuntimeError with the database's own message in the text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formhost/host_errors.hpp"
#include "formhost/record_table.hpp"
#include "host/data_access.hpp"

struct sqlite3;

namespace tarvex::formhost {

// A column's declared type as a field type: SQLite's affinity rules in their order (INT,
// then CHAR/CLOB/TEXT, then BLOB or none, then REAL/FLOA/DOUB), and within NUMERIC affinity
// dates and Booleans apart from the decimals (DECIMAL, NUMERIC, MONEY, ...).
std::uint16_t FieldTypeOfDeclaredType(std::string_view declared);

// Longest table name a program may name.
inline constexpr std::size_t kTableNameMax = 255;
// How long a statement waits for another connection's lock before it reports the lock.
inline constexpr int kBusyTimeoutMs = 200;

// Runs the program's own SQL (one or more statements) on a database file, creating the file
// when it does not exist. For setting up a file; its text is code, never input to build from.
// SQL with a NUL byte is refused; a file made by a call whose SQL fails is removed again.
void ExecuteSql(const std::string& file, std::string_view sql,
                FileNaming naming = FileNaming::Path);

class SqliteTable : public RecordTable {
 public:
  // Opens an existing database file (never creates one) and a table of it.
  SqliteTable(const std::string& file, std::string_view table,
              FileNaming naming = FileNaming::Path);
  ~SqliteTable() override;
  SqliteTable(const SqliteTable&) = delete;
  SqliteTable& operator=(const SqliteTable&) = delete;

  const std::string& file() const override { return file_; }
  const std::string& table() const override { return table_; }
  const std::vector<TableColumn>& Columns() const override { return columns_; }
  // Records by position 1..Count(), in rowid order as they were when the table was opened.
  std::int64_t Count() const override { return static_cast<std::int64_t>(rowids_.size()); }

  // The record's values, one per column.
  std::vector<ColumnValue> ReadRecord(std::int64_t position) override;
  // Writes the changes into the record in one transaction, or nothing.
  void WriteRecord(std::int64_t position, const std::vector<FieldChange>& changes) override;
  std::string FieldText(const ColumnValue& value) const override { return ExchangeText(value); }

  // The exchange text of a value: integers in decimal, reals in the shortest plain decimal
  // digits that read back to the same double, texts as they are, NULL as "". Decimal points
  // are ".".
  static std::string ExchangeText(const ColumnValue& value);

 private:
  std::int64_t RowId(std::int64_t position) const;
  std::string Where(std::int64_t position) const;

  std::string file_;
  std::string table_;
  std::string quotedTable_;
  std::vector<TableColumn> columns_;
  std::vector<std::int64_t> rowids_;
  // The name of the rowid in this table's statements: a column may take one of its names.
  std::string_view rowid_;
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace tarvex::formhost
