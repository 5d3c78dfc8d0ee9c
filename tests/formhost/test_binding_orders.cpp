// The orders in which a program opens a data source over an SQLite file, makes its controls,
// binds them, sets their values and moves: after each, every value of the file is read back
// through SQLite's C API, byte for byte, and only the fields that a control loaded from their
// record and that were then changed may differ from what the file held before.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formhost/host_errors.hpp"
#include "formhost/sqlite_table.hpp"
#include "tests/registry/number_form.hpp"

namespace tarvex::testing {
namespace {

using formhost::DataSource;
using formhost::ExecuteSql;

// The result is "r" followed by the value's raw bytes, so two reals are equal here only if their
// bits are. The table of orders names an expected real with the same function, as in
// RealValue(0.25), which gives both sides of the comparison one form.
std::string RealValue(double value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  return "r" + std::string(bytes, sizeof bytes);
}

// One value as SQLite stores it: its storage class and its bytes (a real's eight bytes as they
// are, so that no conversion hides a change).
std::string StoredValue(sqlite3_stmt* statement, int column) {
  // The leading letter keeps the storage classes apart: the integer 13 gives "i13" and the text
  // '13' gives "t13", so a value rewritten in another class counts as a difference.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return "i" + std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return RealValue(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
      // SQLite may return null for a value of no bytes, hence the empty literal, which with length
      // 0 gives plain "t". The length comes from SQLite, so zero bytes inside a value are kept.
      return "t" + std::string(text == nullptr ? "" : text,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, column));
      return "b" + std::string(blob == nullptr ? "" : blob,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    default:
      // No other value can produce this, since the rest begin with a small letter.
      return "NULL";
  }
}

// Every value of the table, by "rowid.column".
using FileValues = std::map<std::string, std::string>;

// Reads through its own read-only connection, so it sees what has reached the file and not what a
// data source still holds. A failed open or prepare is recorded as a test failure, and the map
// comes back empty.
FileValues ReadFile(const std::string& path) {
  FileValues values;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(
      sqlite3_prepare_v2(db, "SELECT rowid, * FROM items ORDER BY rowid", -1, &statement, nullptr),
      SQLITE_OK);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::string row = std::to_string(sqlite3_column_int64(statement, 0));
    // Column 0 is the rowid, used for the key; the table's own columns start at 1.
    for (int i = 1; i < sqlite3_column_count(statement); ++i)
      values[row + "." + sqlite3_column_name(statement, i)] = StoredValue(statement, i);
  }
  sqlite3_finalize(statement);
  sqlite3_close_v2(db);
  return values;
}

// The rows get the rowids 1, 2 and 3, on which keys such as "2.price" rest. Record 1's price has
// 37 digits on each side of the point, more than a double can hold, so a pass through floating
// point would show. Record 3 is all NULL, which tells a NULL left alone from a zero written.
constexpr char kItems[] = R"(
  CREATE TABLE items (qty INTEGER, price TEXT, rate REAL, note TEXT);
  INSERT INTO items VALUES (12, '1234567890123456789012345678901234567.1234567890123456789012345678901234567', 0.1, NULL);
  INSERT INTO items VALUES (1234, '0.125', 2.5, 'x');
  INSERT INTO items VALUES (NULL, NULL, NULL, NULL);
)";

struct OrderRow;

// Each test gets a newly made file. The process id in the name keeps parallel runs apart, but the
// tests of one process use the same name in turn, which is why the constructor removes the file
// before filling it.
class Orders : public NumberForm, public ::testing::WithParamInterface<OrderRow> {
 public:
  Orders() {
    path = (std::filesystem::temp_directory_path() /
            ("tarvex-orders-" + std::to_string(::getpid()) + ".db"))
               .string();
    Remove();
    ExecuteSql(path, kItems);
    before = ReadFile(path);
  }
  ~Orders() override { Remove(); }

  // A control with a number of that shape; the sets fire ValueChange, as at creation.
  Control& Make(const std::string& name, int digitsBefore, int digitsAfter) {
    Control& c = Add(name);
    c.Set("DigitsBeforeDP", std::int64_t{digitsBefore});
    c.Set("DigitsAfterDP", std::int64_t{digitsAfter});
    return c;
  }
  // With a record current this loads the field at once; without one the load waits for Open().
  void Bind(Control& c, const std::string& field) { c.Set("DataField", field); }
  void Value(Control& c, const std::string& text) { c.Set("ValueString", text); }
  DataSource& Open() {
    data = &form.OpenTable("Data1", path, "items");
    return *data;
  }
  // Visits every record and back to the first: a person browsing.
  void Browse() {
    // A move is an occasion for bound controls to store, so a value wrongly held as changed would
    // reach the file here.
    while (data->Next()) {
    }
    data->First();
  }

  std::string path;
  FileValues before;
  DataSource* data = nullptr;

 private:
  // The error_code overload keeps a file that is not there from raising an exception.
  void Remove() {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal"})
      std::filesystem::remove(path + suffix, ignored);
  }
};

struct OrderRow {
  friend void PrintTo(const OrderRow& row, std::ostream* os) { *os << row.what; }
  const char* what;
  std::function<void(Orders&)> program;
  FileValues changed;  // the values that differ afterwards, as StoredValue writes them
  int error = 0;       // the error the program's last step raises
};

const OrderRow kOrders[] = {
    {"open, make, bind while a record is current, browse",
     [](Orders& o) {
       o.Open();
       Control& qty = o.Make("Qty", 5, 0);
       Control& price = o.Make("Price", 37, 37);
       o.Bind(qty, "qty");
       o.Bind(price, "price");
       EXPECT_EQ(qty.GetString("ValueString"), "12");
       o.data->First();
       o.Browse();
       o.data->Update();
     },
     {}},
    {"make, bind, open, browse",
     [](Orders& o) {
       o.Bind(o.Make("Qty", 5, 0), "qty");
       o.Bind(o.Make("Price", 37, 37), "price");
       o.Open();
       o.Browse();
       o.data->Update();
     },
     {}},
    {"a value set before binding, then open",
     [](Orders& o) {
       Control& qty = o.Make("Qty", 5, 0);
       // Open() loads 12 over this 77, which was set before the load and so must not be written.
       o.Value(qty, "77");
       o.Bind(qty, "qty");
       o.Open();
       o.Browse();
     },
     {}},
    {"a value set before binding while a record is current",
     [](Orders& o) {
       o.Open();
       Control& qty = o.Make("Qty", 5, 0);
       o.Value(qty, "77");
       o.Bind(qty, "qty");
       o.Browse();
     },
     {}},
    {"a move before any control loaded",
     [](Orders& o) {
       o.Open();
       Control& qty = o.Make("Qty", 5, 0);
       o.Value(qty, "77");
       // Qty has no field yet, so its 77 has nowhere to go; the binding below then loads record
       // 2's 1234.
       o.data->Next();
       o.Bind(qty, "qty");
       o.data->Update();
     },
     {}},
    {"changed after the load, then a move",
     [](Orders& o) {
       Control& qty = o.Make("Qty", 5, 0);
       o.Bind(qty, "qty");
       o.Open();
       o.Value(qty, "30");
       o.data->Next();
       o.Browse();
     },
     {{"1.qty", "i30"}}},
    {"bound after a move, then changed and stored",
     [](Orders& o) {
       o.Open();
       o.data->Next();
       Control& price = o.Make("Price", 5, 3);
       o.Bind(price, "price");
       // Three digits after the point make this 0.500, and the TEXT column keeps it as written.
       o.Value(price, "0.5");
       o.data->Update();
     },
     {{"2.price", "t0.500"}}},
    {"a new shape after the load is no change",
     [](Orders& o) {
       // 37 digits before the point let record 1's price load when the table opens.
       Control& price = o.Make("Price", 37, 3);
       o.Bind(price, "price");
       o.Open();
       o.data->Next();
       price.Set("DigitsAfterDP", std::int64_t{1});  // 0.125 shows as 0.1
       o.data->Update();
       o.Browse();
     },
     {}},
    {"another field given after a change stores the change first",
     [](Orders& o) {
       Control& c = o.Make("C", 5, 2);
       o.Bind(c, "rate");
       o.Open();
       o.Value(c, "0.25");
       o.Bind(c, "qty");
       EXPECT_EQ(c.GetString("ValueString"), "12.00");
       o.Browse();
     },
     {{"1.rate", RealValue(0.25)}}},
    {"a load that does not fit, then typing",
     [](Orders& o) {
       Control& qty = o.Make("Qty", 3, 0);
       o.Bind(qty, "qty");
       o.Open();
       EXPECT_EQ(RaisedError([&] { o.data->Next(); }),
                 formhost::kErrOverflow);  // 1234 into three digits
       EXPECT_EQ(qty.GetString("ValueString"), "0");
       // Record 2's quantity was not loaded, so neither the typed 5 nor the 0 may replace its
       // 1234.
       qty.Type("5");
       o.data->Update();
       o.data->Last();
     },
     {}},
    {"a load that did not fit, then one that did, then a change",
     [](Orders& o) {
       Control& qty = o.Make("Qty", 3, 0);
       o.Bind(qty, "qty");
       o.Open();
       EXPECT_EQ(RaisedError([&] { o.data->Next(); }), formhost::kErrOverflow);
       // Set after a failed load, so First() leaves it behind; the 8 below follows a good load of
       // record 1 and is stored.
       o.Value(qty, "9");
       o.data->First();
       o.Value(qty, "8");
       o.data->Update();
     },
     {{"1.qty", "i8"}}},
    {"two controls on one column, one changed",
     [](Orders& o) {
       Control& a = o.Make("A", 5, 0);
       Control& b = o.Make("B", 5, 2);
       o.Bind(a, "qty");
       o.Bind(b, "qty");
       o.Open();
       o.Value(b, "13");
       o.data->Update();
       EXPECT_EQ(a.GetString("ValueString"), "13");  // shows what was written
       o.Browse();
     },
     {{"1.qty", "i13"}}},
    {"two controls on one column changed to one value",
     [](Orders& o) {
       Control& a = o.Make("A", 5, 0);
       Control& b = o.Make("B", 5, 2);
       o.Bind(a, "qty");
       o.Bind(b, "qty");
       o.Open();
       o.Value(a, "14");
       // One control has no digits after the point and the other has two, yet both hold the same
       // number, so there is no conflict.
       o.Value(b, "14");
       o.data->Update();
     },
     {{"1.qty", "i14"}}},
    {"two controls on one column changed differently",
     [](Orders& o) {
       Control& a = o.Make("A", 5, 0);
       Control& b = o.Make("B", 5, 2);
       Control& price = o.Make("Price", 37, 37);
       o.Bind(a, "qty");
       o.Bind(b, "qty");
       o.Bind(price, "price");
       o.Open();
       // This change is valid by itself, but the conflict over qty must keep it out of the file
       // too: the whole update is refused.
       o.Value(price, "1");
       o.Value(a, "14");
       o.Value(b, "15");
       o.data->Update();
     },
     {},
     formhost::kErrDataConflict},
    {"NULLs browsed stay NULL",
     [](Orders& o) {
       for (const char* field : {"qty", "price", "rate", "note"})
         o.Bind(o.Make(field, 5, 2), field);
       o.Open();  // record 1's price is too wide for its control: kept in LoadError()
       EXPECT_TRUE(o.data->LoadError());
       for (const std::int64_t position : {2, 3, 1, 3, 2}) {
         // The raised errors are dropped here; what counts is that a failed load leads to no
         // write.
         RaisedError([&] { o.data->Move(position); });  // record 2's note is no number
       }
       o.data->Update();
     },
     {}},
    {"a NULL changed, the others not",
     [](Orders& o) {
       Control& note = o.Make("Note", 5, 2);
       Control& rate = o.Make("Rate", 5, 2);
       o.Bind(note, "note");
       o.Bind(rate, "rate");
       o.Open();
       o.data->Last();
       // A zero put over a NULL is a change and is stored as 0.00; rate, loaded as NULL and left
       // alone, must not turn into a zero.
       o.Value(note, "0");
       o.data->First();
     },
     {{"3.note", "t0.00"}}},
};

TEST_P(Orders, NothingIsWrittenThatWasNotLoadedAndChanged) {
  const OrderRow& row = GetParam();
  std::string text;
  EXPECT_EQ(RaisedError([&] { row.program(*this); }, &text), row.error) << text;
  FileValues expected = before;
  for (const auto& [cell, value] : row.changed) {
    // A misspelled cell would otherwise add a new key to the expected values.
    ASSERT_TRUE(expected.count(cell)) << cell;
    expected[cell] = value;
  }
  // The maps are compared whole, so a lost or added record fails as well.
  EXPECT_EQ(ReadFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(ProgramOrders, Orders, ::testing::ValuesIn(kOrders));

}  // namespace
}  // namespace tarvex::testing
