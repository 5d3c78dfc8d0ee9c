// A data source over a table of an SQLite file that each test makes: the field types of the
// columns, loads and stores through bound controls, exact round trips, SQLite's affinity, and
// every failure of the database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formhost/host_errors.hpp"
#include "formhost/sqlite_table.hpp"
#include "host/ctl_errors.hpp"
#include "host/data_access.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using formhost::ColumnValue;
using formhost::DataSource;
using formhost::ExecuteSql;
using formhost::FieldTypeOfDeclaredType;

// Exercises a data source that joins a form's controls to the rows of an SQLite table. Two tests
// call the type mapping and the value comparison alone; the rest use a fixture that makes a small
// table, binds controls to its columns and opens it through the form. Opening or moving loads a
// row into the bound controls. A changed control is written back before a move or by an update,
// and a failed write leaves the row, the position and the change as they were. A second connection
// reads the results, so the checks see what reached the file.
TEST(TableColumns, DeclaredTypesGiveFieldTypes) {
  struct Row {
    const char* declared;
    std::uint16_t type;
  };
  // SQLite gives DECIMAL, MONEY, DATE and BOOLEAN the same NUMERIC affinity, but here they lead to
  // three different field types, so affinity alone does not decide. An empty declaration counts as
  // binary, like BLOB.
  const Row rows[] = {
      {"INTEGER", kFieldLong},
      {"BIGINT", kFieldLong},
      {"TEXT", kFieldText},
      {"VARCHAR(20)", kFieldText},
      {"CLOB", kFieldText},
      {"BLOB", kFieldBinary},
      {"", kFieldBinary},
      {"REAL", kFieldDouble},
      {"DOUBLE PRECISION", kFieldDouble},
      {"FLOAT", kFieldDouble},
      {"DECIMAL(10,2)", kFieldLocaleDecimal},
      {"numeric", kFieldLocaleDecimal},
      {"MONEY", kFieldLocaleDecimal},
      {"DATE", kFieldDate},
      {"DATETIME", kFieldDate},
      {"BOOLEAN", kFieldBoolean},
      {"CHARINT", kFieldLong},  // SQLite's rules in their order: INT first
  };
  for (const Row& row : rows)
    EXPECT_EQ(FieldTypeOfDeclaredType(row.declared), row.type) << row.declared;
}

// For number types, zeros that do not change the value are ignored, so 007 equals 7, but the sign
// of a zero counts and an exponent is not worked out: 1e3 is not 1000. For a text field the
// characters themselves must match, so 12.50 differs from 12.5.
TEST(TableColumns, SameFieldValue) {
  EXPECT_TRUE(formhost::SameFieldValue("12.50", "12.5", kFieldLocaleDecimal));
  EXPECT_TRUE(formhost::SameFieldValue("007", "7", kFieldLong));
  EXPECT_TRUE(formhost::SameFieldValue("0.00", "0", kFieldDouble));
  EXPECT_FALSE(formhost::SameFieldValue("-0.00", "0", kFieldLong));
  EXPECT_FALSE(formhost::SameFieldValue("12.50", "12.5", kFieldText));
  EXPECT_FALSE(formhost::SameFieldValue("1.5", "1.50001", kFieldDouble));
  EXPECT_FALSE(formhost::SameFieldValue("1e3", "1000", kFieldDouble));
}

// An SQLite file in the temporary folder, removed with the test.
class TempDatabase {
 public:
  TempDatabase() {
    // googletest gives a null here when no test is running, so an object of this class must be
    // made within a test, as a fixture member is.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterized test's name ends in a slash and a number. Left in, the slash would be taken
    // as a folder that does not exist.
    std::string name = test->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterized test's number
    path_ = (std::filesystem::temp_directory_path() /
             ("tarvex-" + name + "-" + std::to_string(::getpid()) + ".db"))
                .string();
    // Clears what a broken-off run with the same test name and process number may have left, so
    // the tables can be created afresh.
    Remove();
  }
  ~TempDatabase() { Remove(); }
  // A copy would remove the same file a second time, while the first object may still be using it.
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  const std::string& path() const { return path_; }

 private:
  // Removes the database and the side files SQLite puts next to it. A journal left behind could
  // otherwise be applied to a new database of the same name. The error code keeps a missing file
  // from throwing, which matters because the destructor calls this.
  void Remove() {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
      std::filesystem::remove(path_ + suffix, ignored);
  }
  std::string path_;
};

// A connection of its own, as another program would hold one.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& file) {
    // Without the CREATE flag a missing file is an error, so the database must have been made
    // before this connection opens.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  // sqlite3_close_v2 accepts a null handle, so this also holds when the open failed.
  ~OtherConnection() { sqlite3_close_v2(db_); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  void Run(const char* sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    // sqlite3_exec allocates the message, so it must go back through sqlite3_free, which does
    // nothing for a null.
    sqlite3_free(error);
  }
  // The first column of the first row as text, "NULL" for a null.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // Stays in place when the query finds nothing, so a missing row can be told from a null value.
    std::string text = "no row";
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      // The text is copied here because SQLite's pointer is no longer valid once the statement is
      // finalized.
      text = value == nullptr ? "NULL" : value;
    }
    // Finalizing also ends the read, so this connection keeps no lock that would stand in the way
    // of the data source's next write.
    sqlite3_finalize(statement);
    return text;
  }
  // typeof tells how SQLite stored this one value, which may differ from the declared column type:
  // an INTEGER column can hold a real.
  std::string Type(const std::string& column, const std::string& table, int rowid) {
    return Text("SELECT typeof(\"" + column + "\") FROM \"" + table +
                "\" WHERE rowid = " + std::to_string(rowid));
  }
  // Reads the stored double itself, not a text of it, so that tests can compare with ==. A result
  // of -1 means there was no row.
  double Real(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    double value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Items: a text, an integer, a real, a decimal and a date column; a trigger counts the writes.
constexpr char kItems[] = R"(
  CREATE TABLE Items (Name TEXT, Price TEXT, Qty INTEGER CHECK (Qty >= 0), Rate REAL,
                      Amount DECIMAL(10,2), Made DATE);
  CREATE TABLE Writes (n INTEGER);
  CREATE TRIGGER CountWrites AFTER UPDATE ON Items BEGIN INSERT INTO Writes VALUES (1); END;
  INSERT INTO Items VALUES ('Bolt', '12.345', 3, 0.29, 1234.5, '2024-01-01');
  INSERT INTO Items VALUES ('Nut', '1234567890123456789012345678901234567.1234567890123456789012345678901234567', 5, 0.1, 0.05, NULL);
  INSERT INTO Items VALUES ('Gear', '-7', 7, 12.5, -3, NULL);
)";

// Base of the database tests: a number form, a fresh database holding kItems, and a second
// connection to look at it from outside. The host options are passed through so that derived
// fixtures can run the same table under another locale.
class TableSource : public NumberForm {
 protected:
  explicit TableSource(HostOptions options = {}) : NumberForm(std::move(options)) {
    // Creates the file with its tables. It must come before the second connection, which does not
    // create one.
    ExecuteSql(db.path(), kItems);
    other = std::make_unique<OtherConnection>(db.path());
  }

  // Adds a control and binds it to a column. Digits and rounding are set before DataField, because
  // with a table already open the binding loads the current record at once and would otherwise use
  // the default format.
  Control& Bound(const std::string& name, const std::string& field, int before, int after,
                 bool round = true) {
    Control& c = Add(name);
    c.Set("DigitsBeforeDP", std::int64_t{before});
    c.Set("DigitsAfterDP", std::int64_t{after});
    // True is written as -1 in this property, false as 0.
    c.Set("Round", std::int64_t{round ? -1 : 0});
    c.Set("DataField", field);
    return c;
  }
  DataSource& Open(const std::string& table = "Items") {
    return form.OpenTable("Data1", db.path(), table);
  }
  // This flag tells the data source which controls to write back. Loading leaves it clear, and a
  // successful write clears it again.
  bool Changed(const Control& c) const {
    return (host.ControlFlags(c) & kControlFlagValueChanged) != 0;
  }
  // The trigger adds a row for each updated record, however many columns changed, so this counts
  // record writes and not fields. Updates made through the second connection count as well.
  std::string Writes() { return other->Text("SELECT count(*) FROM Writes"); }
  std::string Column(const std::string& column, int rowid) {
    return other->Text("SELECT \"" + column +
                       "\" FROM Items WHERE rowid = " + std::to_string(rowid));
  }

  // Declared before the connection, so it is destroyed after it: the connection closes first, then
  // the file is removed.
  TempDatabase db;
  std::unique_ptr<OtherConnection> other;
};

TEST_F(TableSource, OpeningLoadsTheFirstRecordIntoEachFieldType) {
  Control& price = Bound("Price", "Price", 37, 37);
  Control& qty = Bound("Qty", "qty", 5, 0);  // names match whatever their case
  Control& rate = Bound("Rate", "Rate", 5, 2, false);
  Control& amount = Bound("Amount", "Amount", 9, 2);
  DataSource& data = Open();
  EXPECT_EQ(data.Count(), 3);
  EXPECT_EQ(data.Position(), 1);
  EXPECT_EQ(price.GetString("ValueString"), "12.345" + std::string(34, '0'));
  EXPECT_EQ(qty.GetString("ValueString"), "3");
  EXPECT_EQ(rate.GetString("ValueString"), "0.29");  // a REAL 0.29, not cut to 0.28
  EXPECT_EQ(amount.GetString("ValueString"), "1234.50");
  // Loading is not a user's change; if it set the flag, plain browsing would write records back.
  for (const Control* c : {&price, &qty, &rate, &amount})
    EXPECT_FALSE(Changed(*c)) << c->name();
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(price.GetString("ValueString"),
            "1234567890123456789012345678901234567.1234567890123456789012345678901234567");
  EXPECT_EQ(rate.GetString("ValueString"), "0.10");
  EXPECT_EQ(amount.GetString("ValueString"), "0.05");
}

TEST_F(TableSource, FieldsThatCannotBeLoaded) {
  // These two rows become records 4 and 5. A blob stays a blob even in a TEXT column, and its
  // bytes here would read as the number 12, so the refusal must come from the storage type and not
  // from the content.
  other->Run("INSERT INTO Items (Name, Price) VALUES ('Blob', x'3132')");
  other->Run("INSERT INTO Items (Name, Price) VALUES ('Nul', CAST(x'31003233' AS TEXT))");
  Control& made = Bound("Made", "Made", 5, 0);
  DataSource& data = Open();  // a date cannot be loaded; the table opens all the same
  ASSERT_TRUE(data.LoadError());
  EXPECT_EQ(data.LoadError()->number, 3259);
  EXPECT_EQ(data.LoadError()->text,
            "Made cannot load field Made of record 1 of Items: Invalid field data type");
  EXPECT_EQ(data.Position(), 1);
  // Its field can never load, so leaving it bound would make the later moves fail for the wrong
  // reason.
  form.RemoveControl(made);
  Control& price = Bound("Price", "Price", 5, 2);  // loads the current record at once
  EXPECT_EQ(price.GetString("ValueString"), "12.35");
  // This change belongs to record 1 and is stored there as 8.00 before the failing moves begin. It
  // is the single write counted at the end.
  price.Set("ValueString", std::string("8"));
  data.Update();
  // Unlike a move to a deleted record, a move whose field cannot be loaded still takes place: the
  // error is raised, yet the position is 4 and the control is cleared.
  EXPECT_EQ(RaisedError([&] { data.Move(4); }), 3259);  // a blob
  EXPECT_EQ(data.Position(), 4);
  EXPECT_EQ(price.GetString("ValueString"), "0.00");    // nothing of a record it cannot load
  EXPECT_EQ(RaisedError([&] { data.Move(5); }), 3259);  // a text with a NUL byte
  EXPECT_EQ(price.GetString("ValueString"), "0.00");
  price.Set("ValueString", std::string("9"));
  data.Update();  // a change of a record the control did not load is no change of it
  EXPECT_EQ(Column("Price", 1), "8.00");
  EXPECT_EQ(Column("Price", 4), "12");
  // The two inserts are not counted, as the trigger fires on updates.
  EXPECT_EQ(Writes(), "1");
}

TEST_F(TableSource, ANullLoadsAsZero) {
  Control& made = Bound("Name", "Name", 5, 2);
  // Record 1 holds the text Bolt, which no number control can load, so the null is put there
  // before the table is opened.
  other->Run("UPDATE Items SET Name = NULL WHERE rowid = 1");
  Open();
  EXPECT_EQ(made.GetString("ValueString"), "0.00");
}

TEST_F(TableSource, BrowsingWritesNothing) {
  Control& price = Bound("Price", "Price", 37, 2, false);  // 12.345 shows as 12.34
  Control& amount = Bound("Amount", "Amount", 9, 0);       // 1234.5 shows as 1235
  DataSource& data = Open();
  EXPECT_EQ(price.GetString("ValueString"), "12.34");
  EXPECT_EQ(amount.GetString("ValueString"), "1235");
  EXPECT_TRUE(data.Next());
  EXPECT_TRUE(data.Next());
  // A step past either end returns false without an error and leaves the position alone. The same
  // goes for Move outside 1 to 3.
  EXPECT_FALSE(data.Next());
  EXPECT_EQ(data.Position(), 3);
  EXPECT_TRUE(data.Previous());
  EXPECT_TRUE(data.First());
  EXPECT_FALSE(data.Previous());
  EXPECT_TRUE(data.Last());
  EXPECT_TRUE(data.Move(1));
  EXPECT_FALSE(data.Move(0));
  EXPECT_FALSE(data.Move(4));
  EXPECT_EQ(data.Position(), 1);
  data.Update();
  EXPECT_EQ(Writes(), "0");
  EXPECT_EQ(Column("Price", 1), "12.345");
  EXPECT_EQ(Column("Amount", 1), "1234.5");
}

TEST_F(TableSource, AChangeIsWrittenBeforeTheMoveAndOnUpdate) {
  Control& qty = Bound("Qty", "Qty", 5, 0);
  Control& amount = Bound("Amount", "Amount", 9, 2);
  DataSource& data = Open();
  qty.Set("ValueString", std::string("30"));
  // The move first stores the change into record 1, then loads record 2.
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(Writes(), "1");
  EXPECT_EQ(Column("Qty", 1), "30");
  EXPECT_EQ(Column("Amount", 1), "1234.5");  // the field nobody changed keeps its value
  // The control hands over the text 30; in the INTEGER column it ends up as a real integer, not as
  // text.
  EXPECT_EQ(other->Type("Qty", "Items", 1), "integer");
  amount.Set("ValueString", std::string("19.99"));
  data.Update();
  EXPECT_EQ(Writes(), "2");
  EXPECT_EQ(Column("Amount", 2), "19.99");
  EXPECT_EQ(Column("Qty", 2), "5");
  // The update before cleared the flags, so a second one finds nothing to write and the count
  // stays at 2.
  data.Update();
  EXPECT_EQ(Writes(), "2");
  EXPECT_FALSE(Changed(qty));
  EXPECT_FALSE(Changed(amount));
}

// 74 digits are far beyond what a double or a 64-bit integer holds, so this works only because a
// TEXT column keeps the characters as they are.
TEST_F(TableSource, ValuesComeBackExactFromATextColumn) {
  Control& price = Bound("Price", "Price", 37, 37);
  DataSource& data = Open();
  const std::string nines = std::string(37, '9') + "." + std::string(37, '9');
  const std::string values[] = {
      "1234567890123456789012345678901234567.1234567890123456789012345678901234567",
      nines,        // the largest
      "-" + nines,  // the smallest
      "0." + std::string(36, '0') + "1",
  };
  for (const std::string& value : values) {
    price.Set("ValueString", value);
    ASSERT_EQ(price.GetString("ValueString"), value);
    ASSERT_TRUE(data.Next());  // writes record 1
    // Next has loaded record 2 into the control, so coming back shows a value read from the table
    // and not one left over from the Set.
    ASSERT_TRUE(data.First());
    EXPECT_EQ(Column("Price", 1), value);
    EXPECT_EQ(price.GetString("ValueString"), value) << "loaded again";
  }
}

TEST_F(TableSource, ANegativeZeroIsStoredAsItIs) {
  Control& price = Bound("Price", "Price", 3, 2);
  // With three digits before the point, truncating -1000 keeps the last three, 000, and the minus
  // sign stays: -0.00.
  price.Set("OverflowCode", std::int64_t{1});  // Truncate: -1000 leaves a negative zero
  DataSource& data = Open();
  price.Set("ValueString", std::string("-1000"));
  ASSERT_EQ(price.GetString("ValueString"), "-0.00");
  data.Update();
  EXPECT_EQ(Column("Price", 1), "-0.00");
}

TEST_F(TableSource, NumbersRoundTripThroughIntegerAndRealColumns) {
  Control& qty = Bound("Qty", "Qty", 19, 0);
  Control& rate = Bound("Rate", "Rate", 5, 5, false);
  DataSource& data = Open();
  // The largest signed 64-bit integer. One more would no longer fit SQLite's integer storage.
  qty.Set("ValueString", std::string("9223372036854775807"));
  rate.Set("ValueString", std::string("0.1"));
  data.Update();
  EXPECT_EQ(Column("Qty", 1), "9223372036854775807");
  // Compared without a tolerance: the stored double must be the very one that 0.1 stands for in
  // C++.
  EXPECT_EQ(other->Real("SELECT Rate FROM Items WHERE rowid = 1"), 0.1);
  rate.Set("ValueString", std::string("0.00029"));
  data.Next();
  EXPECT_EQ(other->Real("SELECT Rate FROM Items WHERE rowid = 1"), 0.00029);
  data.First();
  EXPECT_EQ(rate.GetString("ValueString"), "0.00029");
  EXPECT_EQ(qty.GetString("ValueString"), "9223372036854775807");
}

// Price would accept 77, but Amount has 38 digits and a REAL keeps about 16, so the whole record
// is refused. After Amount is corrected to 12.5 one update stores both fields, and the trigger
// counts one write.
TEST_F(TableSource, AValueThatWouldNotReadBackExactlyIsRefusedAndNothingIsWritten) {
  Control& name = Bound("Price", "Price", 5, 0);
  Control& amount = Bound("Amount", "Amount", 37, 1);
  DataSource& data = Open();
  name.Set("ValueString", std::string("77"));
  amount.Set("ValueString", std::string("1234567890123456789012345678901234567.5"));
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.Next(); }, &text), formhost::kErrDataNotExact);
  EXPECT_EQ(text,
            "column Amount of Items (DECIMAL(10,2)) would read "
            "1234567890123456789012345678901234567.5 back as "
            "1234567890123456800000000000000000000: keep exact decimals in a column of TEXT "
            "affinity");
  // The write comes before the move, so its failure also keeps the data source on record 1.
  EXPECT_EQ(data.Position(), 1);
  EXPECT_EQ(Writes(), "0");
  EXPECT_EQ(Column("Price", 1), "12.345");
  EXPECT_TRUE(Changed(name));  // both are still to be written
  EXPECT_TRUE(Changed(amount));
  amount.Set("ValueString", std::string("12.5"));
  data.Update();
  EXPECT_EQ(Column("Price", 1), "77");
  EXPECT_EQ(Column("Amount", 1), "12.5");
  EXPECT_EQ(Writes(), "1");
}

TEST_F(TableSource, OtherValuesTheColumnsWouldChange) {
  struct Row {
    const char* field;
    int before;
    int after;
    const char* value;
  };
  // Each value fits the control but not the column. The first cannot be typed directly and comes
  // from truncating -1000 to three digits; the second has 23 digits and the third 18 after the
  // point.
  const Row rows[] = {
      {"Qty", 3, 2, "-0.00"},                     // an integer column keeps no negative zero
      {"Qty", 25, 0, "12345678901234567890123"},  // past 64 bits: a REAL
      {"Rate", 1, 18, "0.123456789012345678"},    // more digits than a double holds
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    Control& c = Bound("C", row.field, row.before, row.after);
    c.Set("OverflowCode", std::int64_t{1});
    DataSource& data = Open();
    c.Set("ValueString", std::string(row.value[0] == '-' ? "-1000" : row.value));
    // Makes sure the control itself holds the value unharmed, so the refusal that follows is due
    // to the column.
    ASSERT_EQ(c.GetString("ValueString"), row.value);
    EXPECT_EQ(RaisedError([&] { data.Update(); }), formhost::kErrDataNotExact);
    EXPECT_EQ(Writes(), "0");
    // The next pass adds a control of the same name, bound to another column or format.
    form.RemoveControl(c);
  }
}

// Price 5 is valid and Qty -1 breaks the CHECK. Both fields belong to one record write, so the
// valid one must not get through alone, and its change stays marked for a later try.
TEST_F(TableSource, AConstraintFailureWritesNothing) {
  Control& name = Bound("Price", "Price", 5, 0);
  Control& qty = Bound("Qty", "Qty", 5, 0);
  DataSource& data = Open();
  name.Set("ValueString", std::string("5"));
  qty.Set("ValueString", std::string("-1"));
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.Update(); }, &text), formhost::kErrDataConstraint);
  EXPECT_EQ(text, "writing record 1 of Items: CHECK constraint failed: Qty >= 0");
  EXPECT_EQ(Column("Price", 1), "12.345");
  EXPECT_EQ(Writes(), "0");
  EXPECT_TRUE(Changed(name));
}

TEST_F(TableSource, ALockedDatabaseIsReportedAndTheChangeKept) {
  Control& qty = Bound("Qty", "Qty", 5, 0);
  DataSource& data = Open();
  qty.Set("ValueString", std::string("9"));
  // Takes SQLite's write lock at once without writing anything, so the data source's update finds
  // the database locked.
  other->Run("BEGIN IMMEDIATE");
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.Update(); }, &text), formhost::kErrDataLocked);
  EXPECT_EQ(text, "writing record 1 of Items: database is locked");
  EXPECT_TRUE(Changed(qty));
  other->Run("ROLLBACK");
  // The same change goes through now without being entered again, because the failed update kept
  // its flag.
  data.Update();
  EXPECT_EQ(Column("Qty", 1), "9");
}

// Records keep the numbers they had when the table was opened. After record 2 is deleted, Next
// reports it as gone instead of sliding on to the former third record, and the position stays at
// 1.
TEST_F(TableSource, ARecordDeletedMeanwhile) {
  Control& qty = Bound("Qty", "Qty", 5, 0);
  DataSource& data = Open();
  other->Run("DELETE FROM Items WHERE rowid = 2");
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.Next(); }, &text), formhost::kErrDataNoCurrentRecord);
  EXPECT_EQ(text, "record 2 of Items no longer exists");
  EXPECT_EQ(data.Position(), 1);
  qty.Set("ValueString", std::string("4"));
  other->Run("DELETE FROM Items WHERE rowid = 1");
  EXPECT_EQ(RaisedError([&] { data.Update(); }, &text), formhost::kErrDataNoCurrentRecord);
  EXPECT_EQ(text,
            "record 1 of Items no longer exists: the changes of Qty cannot be stored; discard "
            "them to move on");
  // Moving away would first have to store the change, and its record is gone, so each move fails
  // until the change is discarded.
  EXPECT_EQ(RaisedError([&] { data.First(); }), formhost::kErrDataNoCurrentRecord);  // stuck
  data.Discard();                                                                    // the way on
  EXPECT_FALSE(Changed(qty));
  EXPECT_TRUE(data.Last());
  EXPECT_EQ(qty.GetString("ValueString"), "7");
}

TEST_F(TableSource, FilesAndTablesThatCannotBeOpened) {
  std::string text;
  EXPECT_EQ(RaisedError([&] { form.OpenTable("D", db.path() + ".missing", "Items"); }, &text),
            formhost::kErrDataFileNotFound);
  EXPECT_EQ(text, "cannot open " + db.path() + ".missing: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(db.path() + ".missing"));  // never created

  EXPECT_EQ(RaisedError([&] { Open("Nope"); }, &text), formhost::kErrDataTableNotFound);
  EXPECT_EQ(text, "no table named Nope in " + db.path());
  // The length of 7 keeps the NUL and the x in the name. Cut at the NUL it would read Items and
  // wrongly match the existing table.
  EXPECT_EQ(RaisedError([&] { Open(std::string("Items\0x", 7)); }),
            formhost::kErrDataTableNotFound);
  EXPECT_EQ(RaisedError([&] { Open(std::string(300, 'I')); }), formhost::kErrDataTableNotFound);
  EXPECT_EQ(RaisedError([&] { Open("Writes2"); }), formhost::kErrDataTableNotFound);

  const std::string garbage = db.path() + ".txt";
  // SQLite opens such a file without complaint and notices the content at the first read, which is
  // why the message speaks of reading the tables and not of opening.
  std::ofstream(garbage) << std::string(4096, 'x');
  EXPECT_EQ(RaisedError([&] { form.OpenTable("D", garbage, "Items"); }, &text),
            formhost::kErrDataDatabase);
  EXPECT_EQ(text, "reading the tables of " + garbage + ": file is not a database");
  std::filesystem::remove(garbage);
}

TEST_F(TableSource, ATableNameMatchesWhateverItsCase) {
  Control& qty = Bound("Qty", "Qty", 5, 0);
  DataSource& data = Open("ITEMS");  // as SQL itself takes it
  EXPECT_EQ(data.Table().table(), "Items");
  EXPECT_EQ(qty.GetString("ValueString"), "3");
}

// The bound column is looked up while the table is being opened, so the failure leaves no data
// source. Once the field name is corrected, opening under the same name works.
TEST_F(TableSource, AMissingColumnLeavesNoDataSource) {
  Control& c = Bound("Colour", "Colour", 5, 0);
  std::string text;
  EXPECT_EQ(RaisedError([&] { Open(); }, &text), formhost::kErrDataFieldNotFound);
  EXPECT_EQ(text,
            "Colour cannot load field Colour of record 1 of Items: no field named Colour in Items");
  c.Set("DataField", std::string("Qty"));
  Open();  // the first attempt left nothing bound behind
  EXPECT_EQ(c.GetString("ValueString"), "3");
}

// Both controls fail to load, for different reasons. The error of the one added first is reported,
// and the later failure must not overwrite its number or text.
TEST_F(TableSource, TheFirstControlsErrorKeepsItsText) {
  Bound("Colour", "Colour", 5, 0);
  Bound("Name", "Name", 5, 0);  // "Bolt" is refused after the missing column
  std::string text;
  EXPECT_EQ(RaisedError([&] { Open(); }, &text), formhost::kErrDataFieldNotFound);
  EXPECT_EQ(text,
            "Colour cannot load field Colour of record 1 of Items: no field named Colour in Items");
}

// The table name contains a double quote and a DROP statement, the column name a quote. SQL needs
// the quotes doubled inside a quoted name, while Open and DataField take the plain names. Items
// still having three rows shows that the name was not run as SQL.
TEST_F(TableSource, HostileNamesStayNames) {
  const std::string table = "x\"; DROP TABLE Items; --";
  ExecuteSql(db.path(), R"(CREATE TABLE "x""; DROP TABLE Items; --" ("a""b" TEXT);
                           INSERT INTO "x""; DROP TABLE Items; --" VALUES ('5');)");
  Control& c = Bound("C", "a\"b", 5, 0);
  DataSource& data = Open(table);
  EXPECT_EQ(data.Table().table(), table);
  EXPECT_EQ(c.GetString("ValueString"), "5");
  c.Set("ValueString", std::string("6"));
  data.Update();
  EXPECT_EQ(other->Text(R"(SELECT "a""b" FROM "x""; DROP TABLE Items; --")"), "6");
  EXPECT_EQ(other->Text("SELECT count(*) FROM Items"), "3");
}

TEST_F(TableSource, ColumnsNamedLikeTheRowidDoNotStandForTheRecord) {
  // SQLite's rowid goes by three names, and a column may take any of them for itself.
  ExecuteSql(db.path(), R"(CREATE TABLE Shadow (RowId TEXT, v TEXT);
                           INSERT INTO Shadow VALUES ('7', '1'), ('7', '2'), ('x', '3');
                           CREATE TABLE Hidden (rowid, _rowid_, OID, v TEXT);
                           INSERT INTO Hidden VALUES (1, 1, 1, '4');)");
  Control& c = Bound("V", "v", 5, 0);
  DataSource& data = Open("Shadow");
  // Two rows share the value 7 in the column RowId, so a data source that found its records
  // through that name would mix them up. It has to use one of the names the table leaves free.
  EXPECT_EQ(data.Count(), 3);
  EXPECT_EQ(c.GetString("ValueString"), "1");
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(c.GetString("ValueString"), "2");
  c.Set("ValueString", std::string("9"));
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(c.GetString("ValueString"), "3");
  // Exactly the middle row has changed. Sorting by _rowid_ works here because Shadow has no column
  // of that name.
  EXPECT_EQ(other->Text("SELECT group_concat(v, ' ') FROM (SELECT v FROM Shadow ORDER BY _rowid_)"),
            "1 9 3");
  std::string text;
  EXPECT_EQ(RaisedError([&] { form.OpenTable("H", db.path(), "Hidden"); }, &text),
            formhost::kErrDataDatabase);
  EXPECT_EQ(text,
            "the records of Hidden cannot be told apart: its columns take the names "
            "rowid, _rowid_ and oid");
}

TEST_F(TableSource, HostileFieldTextsAreRefusedByTheControl) {
  other->Run("UPDATE Items SET Name = '1''); DROP TABLE Items; --' WHERE rowid = 2");
  other->Run(
      ("UPDATE Items SET Name = '" + std::string(100000, '7') + "' WHERE rowid = 3").c_str());
  other->Run("UPDATE Items SET Name = '4' WHERE rowid = 1");
  Control& c = Bound("Name", "Name", 5, 0);
  DataSource& data = Open();
  EXPECT_EQ(c.GetString("ValueString"), "4");
  // The load fails but the position moves on to record 2, so the second Next reaches record 3 with
  // its 100000 digits.
  EXPECT_EQ(RaisedError([&] { data.Next(); }),
            CtlErrorNumber(CtlError::BadValueStringChar));  // not a number
  EXPECT_EQ(c.GetString("ValueString"), "0");               // cleared: it shows nothing of record 2
  EXPECT_EQ(RaisedError([&] { data.Next(); }),
            CtlErrorNumber(CtlError::BadValueStringChar));  // past what a value text holds
  EXPECT_EQ(c.GetString("ValueString"), "0");
  // The controls were cleared by the failed loads, which is no change by the user, so there is
  // nothing to write over the texts.
  data.Update();
  EXPECT_EQ(Writes(), "3");  // this test's own three
  EXPECT_EQ(other->Text("SELECT count(*) FROM Items"), "3");
  EXPECT_EQ(other->Text("SELECT length(Name) FROM Items WHERE rowid = 3"), "100000");
}

TEST_F(TableSource, TheCurrentRecordAsTheTableHoldsIt) {
  Bound("A", "Qty", 5, 0);
  DataSource& data = Open();
  // Gives the columns in table order with the values as SQLite stores them, including columns no
  // control is bound to. Index 2 is Qty, an integer, and index 3 is Rate, a real.
  const auto current = data.Current();
  ASSERT_EQ(current.size(), 6u);
  EXPECT_EQ(current[0].first, "Name");
  EXPECT_EQ(current[0].second.bytes, "Bolt");
  EXPECT_EQ(current[2].second.kind, ColumnValue::Kind::Integer);
  EXPECT_EQ(current[2].second.integer, 3);
  EXPECT_EQ(current[3].second.kind, ColumnValue::Kind::Real);
  EXPECT_EQ(current[3].second.real, 0.29);
  ExecuteSql(db.path(), "CREATE TABLE Empty (a TEXT)");
  form.RemoveControl(*form.Find("A"));
  Control& a = Bound("A", "a", 5, 0);
  DataSource& empty = form.OpenTable("E", db.path(), "Empty");
  a.Set("ValueString", std::string("3"));
  // An empty table opens without an error. Positions count from 1, so 0 means no record; moves
  // return false, and asking for the current record is an error.
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.Position(), 0);
  EXPECT_FALSE(empty.First());
  EXPECT_FALSE(empty.Last());
  EXPECT_FALSE(empty.Next());
  empty.Update();  // no record to store the change into: it waits in the control
  EXPECT_TRUE(Changed(a));
  EXPECT_EQ(RaisedError([&] { empty.Current(); }), formhost::kErrDataNoCurrentRecord);
}

// A user's locale with that decimal separator (and "." for thousands).
HostOptions LocaleWithSeparator(const std::string& name, const std::string& decimal) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tarvex-" + name + "-" + std::to_string(::getpid()) + ".ini"))
                               .string();
  // The quotes let an empty or unusual separator be read exactly as given. The temporary stream
  // closes with the statement, so the file is complete before a host reads it.
  std::ofstream(path) << "[Intl]\nsDecimal=\"" << decimal << "\"\nsThousand=.\n";
  HostOptions options;
  options.intlSettingsFile = path;
  return options;
}

// A user whose locale writes decimals with a comma.
class CommaLocaleTable : public TableSource {
 protected:
  // The argument is worked out before the base is built, so the settings file exists by the time
  // the host starts.
  CommaLocaleTable() : TableSource(LocaleWithSeparator("comma", ",")) {}
};

// Separators that are more or less than one character, and the decimal point (DV) a number
// then has.
struct OddSeparator {
  const char* separator;
  // The value text uses a single character: the first of the separator, or a point when the
  // separator is empty.
  const char* point;
  // googletest calls this to show the parameter in its messages; without it a struct is printed as
  // raw bytes.
  friend void PrintTo(const OddSeparator& s, std::ostream* os) { *os << '"' << s.separator << '"'; }
};

class OddSeparatorTable : public TableSource, public ::testing::WithParamInterface<OddSeparator> {
 protected:
  // GetParam is static, so it can be called here although the WithParamInterface base is built
  // after TableSource.
  OddSeparatorTable() : TableSource(LocaleWithSeparator("odd", GetParam().separator)) {}
};

// The control's text and the table meet in the middle: with "<>" the user sees 1234<50 and enters
// 98<76, yet the column receives 98.76. Reading it back must restore the user's form.
TEST_P(OddSeparatorTable, DecimalsReadBackThroughTheSeparator) {
  const std::string point = GetParam().point;
  Control& amount = Bound("Amount", "Amount", 9, 2);
  DataSource& data = Open();
  EXPECT_EQ(amount.GetString("ValueString"), "1234" + point + "50");
  amount.Set("ValueString", "98" + point + "76");
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(Column("Amount", 1), "98.76");
  ASSERT_TRUE(data.First());
  EXPECT_EQ(amount.GetString("ValueString"), "98" + point + "76");
}

INSTANTIATE_TEST_SUITE_P(Separators, OddSeparatorTable,
                         ::testing::Values(OddSeparator{"", "."}, OddSeparator{",.", ","},
                                           OddSeparator{"<>", "<"}));

TEST_F(CommaLocaleTable, DecimalsGoThroughTheLocaleSeparator) {
  Control& amount = Bound("Amount", "Amount", 9, 2);
  amount.Set("Mask", std::string("[DV.]"));  // a point in the value text all the same
  Control& rate = Bound("Rate", "Rate", 5, 2, false);
  DataSource& data = Open();
  // Record gives the field as text in the user's locale, while Current gives the stored value. The
  // control then turns 1234,5 into 1234.50, as its own mask asks for a point.
  EXPECT_EQ(data.Record()[4].text, "1234,5");  // as the user writes it
  EXPECT_EQ(amount.GetString("ValueString"), "1234.50");
  EXPECT_EQ(rate.GetString("ValueString"), "0,29");
  amount.Set("ValueString", std::string("98.76"));
  rate.Set("ValueString", std::string("0,31"));
  data.Update();
  EXPECT_EQ(Column("Amount", 1), "98.76");
  // Had the locale's comma reached the DECIMAL column, SQLite would have kept a text; the type
  // shows it got a number.
  EXPECT_EQ(other->Type("Amount", "Items", 1), "real");
  EXPECT_EQ(other->Real("SELECT Rate FROM Items WHERE rowid = 1"), 0.31);
}

// The file is the same for every user: a number kept as text has "." as its point, and a control
// whose point is the user's "," loads it and writes it back through the separator.
TEST_F(CommaLocaleTable, ANumberInATextColumnKeepsItsPoint) {
  other->Run("UPDATE Items SET Price = NULL WHERE rowid = 3");
  Control& price = Bound("Price", "Price", 37, 3);
  DataSource& data = Open();
  EXPECT_EQ(price.GetString("ValueString"), "12,345");
  price.Set("ValueString", std::string("0,4"));
  // Writes 0,4 to record 1 as 0.400, with the control's three decimals, before it loads the null.
  ASSERT_TRUE(data.Move(3));  // a NULL: an empty number, written with a point too
  price.Set("ValueString", std::string("-7,5"));
  data.Update();
  EXPECT_EQ(Column("Price", 1), "0.400");
  EXPECT_EQ(Column("Price", 3), "-7.500");
  other->Run("UPDATE Items SET Price = 'n/a' WHERE rowid = 2");  // a text that is no number
  EXPECT_EQ(RaisedError([&] { data.Move(2); }), CtlErrorNumber(CtlError::BadValueStringChar));
  EXPECT_EQ(Column("Price", 2), "n/a");
}

// An INTEGER column also holds reals, so 5,5 is stored as 5.5. Given the text 5,50, SQLite could
// not convert it and would keep it as text in a column of numbers.
TEST_F(CommaLocaleTable, AnIntegerColumnGetsTheNumberNotTheLocaleText) {
  other->Run("UPDATE Items SET Qty = 7.25 WHERE rowid = 2");
  Control& qty = Bound("Qty", "Qty", 5, 2);
  DataSource& data = Open();
  EXPECT_EQ(qty.GetString("ValueString"), "3,00");
  qty.Set("ValueString", std::string("5,5"));
  ASSERT_TRUE(data.Next());
  EXPECT_EQ(qty.GetString("ValueString"), "7,25");  // a real the column holds
  EXPECT_EQ(other->Type("Qty", "Items", 1), "real");
  EXPECT_EQ(other->Real("SELECT Qty FROM Items WHERE rowid = 1"), 5.5);
  ASSERT_TRUE(data.First());
  EXPECT_EQ(qty.GetString("ValueString"), "5,50");
}

// The mask makes the value text 5,50 while the locale expects a point, so no conversion takes
// place and the text is no number. The data source has to refuse it itself: SQLite would store it
// as text, and the CHECK would let it pass because SQLite ranks texts above numbers.
TEST_F(TableSource, ANumericColumnIsNeverGivenATextThatIsNoNumber) {
  Control& qty = Bound("Qty", "Qty", 5, 2);
  qty.Set("Mask", std::string("[DV,]"));  // a comma in the value text, a point in the locale
  DataSource& data = Open();
  qty.Set("ValueString", std::string("5,5"));
  std::string text;
  EXPECT_EQ(RaisedError([&] { data.Update(); }, &text), formhost::kErrDataNotExact);
  EXPECT_EQ(text,
            "column Qty of Items (INTEGER) holds numbers: 5,50 is not a number with "
            "\".\" as its point");
  EXPECT_EQ(Column("Qty", 1), "3");
  EXPECT_EQ(Writes(), "0");
  EXPECT_TRUE(Changed(qty));
}

}  // namespace
}  // namespace tarvex::testing
