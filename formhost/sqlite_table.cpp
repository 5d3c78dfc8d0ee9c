/*
 * Reads and writes the rows of one SQLite table by position, and runs whole SQL scripts on a
 * database file. Opening a SqliteTable resolves the table's name from the schema, then its
 * columns, then a usable rowid name, and last a list of rowids; each step needs the one before it.
 * Reads and writes turn a position into a rowid through that list and address the row by it. SQL
 * goes through Statement or, for scripts, a loop of its own, and a failed result code becomes a
 * HostRuntimeError.
 */
#include "formhost/sqlite_table.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "formhost/host_errors.hpp"
#include "formhost/names.hpp"

namespace tarvex::formhost {

namespace {

[[noreturn]] void Fail(int number, std::string text) {
  throw HostRuntimeError(number, std::move(text));
}

// A failed call of the database: the error that fits its result code, with its message.
[[noreturn]] void FailDatabase(sqlite3* db, int rc, const std::string& doing) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int number = kErrDataDatabase;
  // Open turns extended result codes on, and their low byte is the primary code:
  // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      number = kErrDataLocked;
      break;
    case SQLITE_CONSTRAINT:
      number = kErrDataConstraint;
      break;
    default:
      break;
  }
  Fail(number, doing + ": " + message);
}

// A prepared statement, finalized when it goes.
class Statement {
 public:
  // Only the first statement of sql is compiled, as no tail is asked for. When preparing fails the
  // destructor does not run, but SQLite has then left statement_ null, so nothing leaks. The
  // connection is borrowed, not owned.
  Statement(sqlite3* db, std::string_view sql, const std::string& doing) : db_(db), doing_(doing) {
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (rc != SQLITE_OK) FailDatabase(db, rc, doing_);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so text need not outlive it.
    Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
  }
  void BindInteger(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
  }
  void BindReal(int index, double value) { Check(sqlite3_bind_double(statement_, index, value)); }

  // True for a row, false when the statement is done.
  bool Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    FailDatabase(db_, rc, doing_);
  }

  std::string Text(int column) const {
    // The text is fetched before its size: the fetch may convert the value to UTF-8, and the size
    // must be that of the converted bytes. Building from the size keeps NUL bytes inside a text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int bytes = sqlite3_column_bytes(statement_, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(bytes));
  }
  std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }

  ColumnValue Value(int column) const {
    ColumnValue value;
    // The type is asked before the value is fetched, because a conversion by a fetch leaves the
    // answer undefined. NULL falls to the default and keeps Kind::Null.
    switch (sqlite3_column_type(statement_, column)) {
      case SQLITE_INTEGER:
        value.kind = ColumnValue::Kind::Integer;
        value.integer = sqlite3_column_int64(statement_, column);
        break;
      case SQLITE_FLOAT:
        value.kind = ColumnValue::Kind::Real;
        value.real = sqlite3_column_double(statement_, column);
        break;
      case SQLITE_TEXT:
        value.kind = ColumnValue::Kind::Text;
        value.bytes = Text(column);
        break;
      case SQLITE_BLOB: {
        value.kind = ColumnValue::Kind::Blob;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        // SQLite answers a null pointer for a blob of no bytes; bytes then stays empty.
        if (bytes != nullptr) value.bytes.assign(bytes, static_cast<std::size_t>(size));
        break;
      }
      default:
        break;
    }
    return value;
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) FailDatabase(db_, rc, doing_);
  }

  sqlite3* db_;
  std::string doing_;
  sqlite3_stmt* statement_ = nullptr;
};

// A statement without parameters or results.
void Run(sqlite3* db, std::string_view sql, const std::string& doing) {
  Statement statement(db, sql, doing);
  // Rows, if there are some, are dropped; stepping to the end is what completes the statement.
  while (statement.Step()) {
  }
}

// An identifier as SQL text: in double quotes, each double quote doubled.
std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    // The name a"b becomes "a""b", so a quote inside a name cannot end the identifier.
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char matters: toupper is undefined for the negative values that a plain
  // char can have.
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A plain path that SQLite would take for a URI ("file:...") is given as "./file:...".
std::string OpenedPath(const std::string& file, FileNaming naming) {
  if (naming == FileNaming::Path && file.rfind("file:", 0) == 0) return "./" + file;
  return file;
}

sqlite3* Open(const std::string& file, int flags, FileNaming naming) {
  // c_str() would end at the NUL, and SQLite would open a file of a shorter name.
  if (file.find('\0') != std::string::npos) {
    Fail(kErrDataFileNotFound, "cannot open " + file + ": a file name holds no NUL byte");
  }
  sqlite3* db = nullptr;
  if (naming == FileNaming::Uri) flags |= SQLITE_OPEN_URI;
  const int rc = sqlite3_open_v2(OpenedPath(file, naming).c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still hands back a connection, which must be closed. The message
    // belongs to it, so it is copied before the close.
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    Fail((rc & 0xFF) == SQLITE_CANTOPEN ? kErrDataFileNotFound : kErrDataDatabase,
         "cannot open " + file + ": " + message);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

// A text the program's double reads exactly, or nothing.
bool ReadDouble(std::string_view text, double* value) {
  // A text that reads as an infinity is turned down too; WriteRecord then binds it as text.
  return ReadDoubleText(text, value) && std::isfinite(*value);
}

// SQLite's names of the rowid: the first that no column takes for itself, or none.
std::string_view RowIdName(const std::vector<TableColumn>& columns) {
  // With a column named "RowID" the answer is "_rowid_". The view is of a string literal, so a
  // SqliteTable can keep it for its lifetime.
  for (const std::string_view name : {"rowid", "_rowid_", "oid"}) {
    const bool taken = std::any_of(columns.begin(), columns.end(), [name](const TableColumn& c) {
      return SameIgnoringCase(c.name, name);
    });
    if (!taken) return name;
  }
  return std::string_view();
}

}  // namespace

// The order of the tests decides when several match: "FLOATING POINT" holds "INT" and so is a
// long, not a double. "DATETIME" gets as far as the date test, and "DECIMAL(10,2)" matches none
// and ends as a locale decimal.
std::uint16_t FieldTypeOfDeclaredType(std::string_view declared) {
  const std::string type = Upper(declared);
  if (Contains(type, "INT")) return kFieldLong;
  if (Contains(type, "CHAR") || Contains(type, "CLOB") || Contains(type, "TEXT")) return kFieldText;
  if (Contains(type, "BLOB") || type.empty()) return kFieldBinary;
  if (Contains(type, "REAL") || Contains(type, "FLOA") || Contains(type, "DOUB")) {
    return kFieldDouble;
  }
  if (Contains(type, "DATE") || Contains(type, "TIME")) return kFieldDate;
  if (Contains(type, "BOOL")) return kFieldBoolean;
  return kFieldLocaleDecimal;
}

void ExecuteSql(const std::string& file, std::string_view sql, FileNaming naming) {
  // SQLite reads a statement up to a NUL byte and no further: the rest would never run.
  if (const std::size_t nul = sql.find('\0'); nul != std::string_view::npos) {
    Fail(kErrDataDatabase, "running SQL on " + file + ": the SQL holds a NUL byte at character " +
                               std::to_string(nul + 1));
  }
  // SQLite takes the length as an int, so a longer text would not survive the casts below.
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    Fail(kErrDataDatabase, "running SQL on " + file + ": the SQL is too long");
  }
  std::error_code ignored;
  // Asked before Open, which may create the file; afterwards the test could not tell a new file
  // from an old one.
  const bool existed = std::filesystem::exists(OpenedPath(file, naming), ignored);
  sqlite3* db = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, naming);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close_v2);
  const std::string doing = "running SQL on " + file;
  try {
    // Each round compiles one statement, runs it and drops it from the front. Of "CREATE TABLE
    // a(x); INSERT INTO a VALUES(1)" the first round uses 18 characters. The INSERT is compiled
    // only after the CREATE has run, so it finds the table.
    while (!sql.empty()) {
      sqlite3_stmt* statement = nullptr;
      const char* tail = nullptr;
      int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, &tail);
      if (rc != SQLITE_OK) FailDatabase(db, rc, doing);
      const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(statement,
                                                                            sqlite3_finalize);
      const std::size_t used = tail == nullptr ? 0 : static_cast<std::size_t>(tail - sql.data());
      // Without progress the loop would not end, and remove_prefix must not go past the end of the
      // text.
      if (used == 0 || used > sql.size()) {
        Fail(kErrDataDatabase, doing + ": SQLite reads none of the SQL from \"" +
                                   std::string(sql.substr(0, 40)) + "\" on");
      }
      sql.remove_prefix(used);
      if (statement == nullptr) continue;  // only blanks or a comment
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) FailDatabase(db, rc, doing);
    }
  } catch (...) {
    // A file this call made for SQL that failed is not left behind.
    closer.reset();
    // The connection is closed by now, so it no longer holds the files. The suffixes name the
    // database itself, its rollback journal, and the write-ahead log with its shared memory. A
    // file that existed before stays, with whatever earlier statements committed.
    if (!existed) {
      for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(OpenedPath(file, naming) + suffix, ignored);
    }
    throw;
  }
}

void SqliteTable::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

// Opened without SQLITE_OPEN_CREATE, so a missing file is an error. When a later step throws, db_
// is already built and closes the connection.
SqliteTable::SqliteTable(const std::string& file, std::string_view table, FileNaming naming)
    : file_(file), db_(Open(file, SQLITE_OPEN_READWRITE, naming)) {
  if (table.size() > kTableNameMax) {
    Fail(kErrDataTableNotFound, "no table of " + file + " has a name of more than " +
                                    std::to_string(kTableNameMax) + " characters");
  }
  sqlite3* db = db_.get();
  {
    // NOCASE lets "ITEMS" find a table "items"; table_ then takes the schema's spelling, which the
    // later statements and error texts use.
    Statement find(
        db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
        "reading the tables of " + file);
    find.BindText(1, table);
    if (!find.Step()) {
      Fail(kErrDataTableNotFound, "no table named " + std::string(table) + " in " + file);
    }
    table_ = find.Text(0);
  }
  quotedTable_ = Quoted(table_);
  {
    Statement columns(db, "SELECT name, type FROM pragma_table_info(?1)",
                      "reading the columns of " + table_);
    // Here the table name is an argument of a function and can be bound; after FROM or UPDATE it
    // cannot, hence quotedTable_.
    columns.BindText(1, table_);
    while (columns.Step()) {
      TableColumn column{columns.Text(0), columns.Text(1), 0};
      column.fieldType = FieldTypeOfDeclaredType(column.declaredType);
      columns_.push_back(std::move(column));
    }
  }
  rowid_ = RowIdName(columns_);
  if (rowid_.empty()) {
    Fail(kErrDataDatabase, "the records of " + table_ +
                               " cannot be told apart: its columns take the names rowid, "
                               "_rowid_ and oid");
  }
  const std::string rowid(rowid_);
  // This list fixes the positions: a row added later gets none, and a row deleted later keeps its
  // position but fails when read. A WITHOUT ROWID table is refused here, as SQLite cannot compile
  // the query.
  Statement rows(db, "SELECT " + rowid + " FROM " + quotedTable_ + " ORDER BY " + rowid,
                 "reading the records of " + table_);
  while (rows.Step())
    rowids_.push_back(rows.Integer(0));
}

SqliteTable::~SqliteTable() = default;

std::int64_t SqliteTable::RowId(std::int64_t position) const {
  // Positions start at 1, so position 3 is rowids_[2]; 0 and Count() + 1 are refused.
  if (position < 1 || position > Count()) {
    Fail(kErrDataNoCurrentRecord, "no record " + std::to_string(position) + " in " + table_);
  }
  return rowids_[static_cast<std::size_t>(position - 1)];
}

std::string SqliteTable::Where(std::int64_t position) const {
  return "record " + std::to_string(position) + " of " + table_;
}

std::vector<ColumnValue> SqliteTable::ReadRecord(std::int64_t position) {
  const std::int64_t rowid = RowId(position);
  std::string sql = "SELECT ";
  // The columns are selected in the order of columns_, so result column i belongs to columns_[i].
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += Quoted(columns_[i].name);
  }
  sql += " FROM " + quotedTable_ + " WHERE " + std::string(rowid_) + " = ?1";
  Statement read(db_.get(), sql, "reading " + Where(position));
  read.BindInteger(1, rowid);
  if (!read.Step()) Fail(kErrDataNoCurrentRecord, Where(position) + " no longer exists");
  std::vector<ColumnValue> values;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    values.push_back(read.Value(static_cast<int>(i)));
  return values;
}

void SqliteTable::WriteRecord(std::int64_t position, const std::vector<FieldChange>& changes) {
  // With no changes the position is not checked either.
  if (changes.empty()) return;
  const std::int64_t rowid = RowId(position);
  sqlite3* db = db_.get();
  const std::string doing = "writing " + Where(position);
  for (const FieldChange& change : changes) {
    // at() throws for an index outside the columns before a transaction starts; the plain indexing
    // further down relies on this.
    const TableColumn& column = columns_.at(change.column);
    PlainDecimal number;
    // Only the verdict counts, number itself is not used: "12.50" passes, "12,50" is refused.
    if (IsNumericFieldType(column.fieldType) && !ParsePlainDecimal(change.text, &number)) {
      Fail(kErrDataNotExact, "column " + column.name + " of " + table_ + " (" +
                                 column.declaredType + ") holds numbers: " + change.text +
                                 " is not a number with \".\" as its point");
    }
  }
  // IMMEDIATE takes the write lock now, so another connection's lock is reported here and not
  // halfway through. It stands outside the try because a failed BEGIN leaves nothing to roll back.
  Run(db, "BEGIN IMMEDIATE", doing);
  try {
    std::string sql = "UPDATE " + quotedTable_ + " SET ";
    // Two changes give: UPDATE "t" SET "a" = ?1, "b" = ?2 WHERE rowid = ?3.
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += Quoted(columns_.at(changes[i].column).name) + " = ?" + std::to_string(i + 1);
    }
    sql += " WHERE " + std::string(rowid_) + " = ?" + std::to_string(changes.size() + 1);
    {
      // The inner block finalizes the update before the transaction is committed or rolled back.
      Statement update(db, sql, doing);
      for (std::size_t i = 0; i < changes.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        double real = 0;
        // A REAL column gets the double that the text reads as, rounded correctly here.
        if (columns_[changes[i].column].fieldType == kFieldDouble &&
            ReadDouble(changes[i].text, &real)) {
          update.BindReal(index, real);
        } else {
          // The column's affinity may convert this text as it is stored; the comparison below
          // finds out whether the value survived.
          update.BindText(index, changes[i].text);
        }
      }
      update.BindInteger(static_cast<int>(changes.size() + 1), rowid);
      update.Step();
    }
    // No changed row means that the rowid is gone since the table was opened.
    if (sqlite3_changes(db) == 0)
      Fail(kErrDataNoCurrentRecord, Where(position) + " no longer exists");
    // The same connection sees its own uncommitted update, so this reads what a commit would keep.
    const std::vector<ColumnValue> stored = ReadRecord(position);
    for (const FieldChange& change : changes) {
      const TableColumn& column = columns_[change.column];
      const std::string readBack = ExchangeText(stored[change.column]);
      // In a DECIMAL column "12.50" is kept as a REAL and reads back as "12.5", the same value, so
      // it passes. A fraction of 20 significant digits comes back with fewer and is refused. In a
      // text column the two texts must be identical.
      if (!SameFieldValue(change.text, readBack, column.fieldType)) {
        Fail(kErrDataNotExact, "column " + column.name + " of " + table_ + " (" +
                                   (column.declaredType.empty() ? "no type" : column.declaredType) +
                                   ") would read " + change.text + " back as " + readBack +
                                   ": keep exact decimals in a column of TEXT affinity");
      }
    }
    Run(db, "COMMIT", doing);
  } catch (...) {
    // After some errors SQLite has already rolled back by itself, and autocommit is on again; a
    // ROLLBACK would then fail. Its result is ignored so that the first error is the one rethrown.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::string SqliteTable::ExchangeText(const ColumnValue& value) {
  switch (value.kind) {
    case ColumnValue::Kind::Integer:
      return std::to_string(value.integer);
    case ColumnValue::Kind::Real: {
      char text[kShortestPlainSize];
      // The writer's return value is the length, so the buffer needs no terminator.
      return std::string(text, WriteShortestPlain(value.real, text));
    }
    case ColumnValue::Kind::Text:
    case ColumnValue::Kind::Blob:
      return value.bytes;
    // NULL leaves the switch for the empty string, so in exchange text it looks the same as an
    // empty text.
    case ColumnValue::Kind::Null:
      break;
  }
  return std::string();
}

}  // namespace tarvex::formhost
