// Random tables of an SQLite database (declared types and values, NULLs, blobs, texts that are
// no numbers, numbers too wide for a control) and random program orders over them: controls
// made, bound, unbound, reshaped, given values and typed into, the data source opened, moved,
// updated and its changes discarded, in any order. After each step every value of the table is
// read back through SQLite's C API, and a value that changed must have been written by a store
// of the record that was current, with the value of a control bound to that column which the
// program changed after the control last loaded that record, which could hold the record's
// value whole, and which no other control on that column contradicted.
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/record_table.hpp"
#include "fuzz/fuzz_bytes.hpp"
#include "host/data_access.hpp"
#include "host/module.hpp"

namespace {

using namespace tarvex;
using formhost::Control;
using formhost::DataSource;
using formhost::FormHost;
using formhost::HostRuntimeError;
using fuzzing::Check;
using fuzzing::FuzzBytes;

// Up to max characters of a number-like alphabet.
std::string Text(FuzzBytes& in, std::size_t max) {
  static constexpr std::string_view kAlphabet = "0123456789.-,x 9";
  std::string text;
  const std::size_t length = in.Next() % (max + 1);
  for (std::size_t i = 0; i < length; ++i)
    text += kAlphabet[in.Next() % kAlphabet.size()];
  return text;
}

constexpr const char* kDeclaredTypes[] = {"INTEGER", "TEXT", "REAL", "DECIMAL(10,2)", "", "DATE"};
constexpr int kColumns = 3;
constexpr int kControls = 3;

// A value as SQLite holds it, for comparison and for reading as a number.
struct Cell {
  int type = SQLITE_NULL;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;
  bool operator==(const Cell& o) const {
    if (type != o.type) return false;
    if (type == SQLITE_FLOAT) return std::memcmp(&real, &o.real, sizeof real) == 0;
    return integer == o.integer && bytes == o.bytes;
  }
};

// The number a value text stands for, in plain decimal notation ("." as the point).
std::optional<formhost::PlainDecimal> Plain(const std::string& text) {
  formhost::PlainDecimal d;
  if (!formhost::ParsePlainDecimal(text, &d)) return std::nullopt;
  if (d.integer.empty() && d.fraction.empty()) d.negative = false;  // "-0" is zero here
  return d;
}

// True when the stored value is the number of the value text.
bool SameNumber(const Cell& cell, const std::string& valueText, std::string& scratch) {
  switch (cell.type) {
    case SQLITE_INTEGER:
      scratch = std::to_string(cell.integer);
      break;
    case SQLITE_FLOAT: {
      double read = 0;
      const auto [end, error] =
          std::from_chars(valueText.data(), valueText.data() + valueText.size(), read);
      if (error == std::errc() && end == valueText.data() + valueText.size() && read == cell.real)
        return true;
      char text[kShortestPlainSize];
      scratch.assign(text, WriteShortestPlain(cell.real, text));
      break;
    }
    case SQLITE_TEXT:
      scratch = cell.bytes;
      break;
    default:
      return false;
  }
  const auto a = Plain(scratch);
  const auto b = Plain(valueText);
  return a && b && *a == *b;
}

// The integer digits of a value as a load sees it, or nothing when that cannot be told simply
// (not a plain number, or a value whose rounding might add a digit).
std::optional<int> IntegerDigits(const Cell& cell) {
  std::string text;
  if (cell.type == SQLITE_INTEGER) text = std::to_string(cell.integer);
  if (cell.type == SQLITE_TEXT) text = cell.bytes;
  if (cell.type == SQLITE_NULL) return 0;
  if (cell.type == SQLITE_FLOAT) {
    char plain[kShortestPlainSize];
    text.assign(plain, WriteShortestPlain(cell.real, plain));
  }
  const auto d = Plain(text);
  if (!d || d->fraction.find_first_not_of('9') == std::string_view::npos) return std::nullopt;
  return static_cast<int>(d->integer.size());
}

class Session {
 public:
  explicit Session(FuzzBytes& in) : host_(TarvexModuleImage(), {.moveRecords = true}) {
    host_.Windows().SetAudibleBell(false);
    form_ = &host_.CreateForm("Form1");
    static int serial = 0;
    uri_ = "file:tarvex-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
           "?mode=memory&cache=shared";
    Check(sqlite3_open_v2(uri_.c_str(), &keeper_,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                          nullptr) == SQLITE_OK,
          "the in-memory database opens");
    MakeTable(in);
    cells_ = ReadCells();
  }
  ~Session() {
    for (Bound& b : controls_) {
      if (b.control != nullptr) form_->RemoveControl(*b.control);
    }
    sqlite3_close_v2(keeper_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Step(FuzzBytes& in) {
    const std::uint8_t op = in.Next() % 10;
    Bound& b = controls_[in.Next() % kControls];
    const std::int64_t positionBefore = data_ != nullptr ? data_->Position() : 0;
    // A store writes the values the controls held before the step's loads.
    std::vector<Prior> prior;
    for (const Bound& each : controls_) {
      prior.push_back(Prior{
          each, each.control != nullptr ? each.control->GetString("ValueString") : std::string()});
    }
    bool stores = false;
    try {
      switch (op) {
        case 0:  // make a control of some shape, its DV "." whatever the locale
          if (b.control == nullptr) {
            b = Bound{};
            b.control = &form_->AddControl("C" + std::to_string(&b - controls_));
            b.control->Set("DigitsBeforeDP", std::int64_t{in.Next() % 8});
            b.control->Set("DigitsAfterDP", std::int64_t{in.Next() % 4});
            b.control->Set("Mask", std::string("[DV.]"));
          }
          break;
        case 1:  // bind it to a column (or unbind it)
          if (b.control != nullptr) {
            const int column = in.Next() % (kColumns + 1);
            const std::string field =
                column == kColumns ? std::string() : "c" + std::to_string(column);
            const Bound before = b;
            stores = true;
            try {
              Loads(b, column == kColumns ? -1 : column,
                    [&] { b.control->Set("DataField", field); });
            } catch (...) {
              // Refused before the change (the old field's store, or another control's reload
              // after it, failed): the control is still bound as it was.
              if (b.control->GetString("DataField") != field) b = before;
              throw;
            }
          }
          break;
        case 2:  // a program's value
          if (b.control != nullptr) {
            b.control->Set("ValueString", Text(in, 10));
            b.touched = true;
          }
          break;
        case 3:  // a person's keystroke
          if (b.control != nullptr) {
            const char key = "0123456789.-"[in.Next() % 12];
            b.control->Type(std::string(1, key));
            b.touched = true;
          }
          break;
        case 4:  // a new shape
          if (b.control != nullptr) {
            Loads(
                b, b.column, [&] { b.control->Set("DigitsAfterDP", std::int64_t{in.Next() % 4}); },
                /*onlyUnchanged=*/true);
          }
          break;
        case 5:
          if (data_ == nullptr) {
            LoadsAll(
                [&] { data_ = &form_->OpenTable("Data1", uri_, "t", formhost::FileNaming::Uri); });
          }
          break;
        case 6:
        case 7:
          if (data_ != nullptr) {
            const std::int64_t position = in.Next() % (rows_ + 2);
            stores = true;
            LoadsAll([&] { data_->Move(position); });
          }
          break;
        case 8:
          if (data_ != nullptr) {
            stores = true;
            data_->Update();
          }
          break;
        case 9:
          if (data_ != nullptr) {
            LoadsAll([&] { data_->Discard(); });
            for (Bound& each : controls_)
              each.touched = false;
          }
          break;
      }
    } catch (const HostRuntimeError&) {
      // Refusals are answers; what they wrote is checked below.
    }
    CheckWrites(stores, positionBefore, prior);
  }

 private:
  struct Bound {
    Control* control = nullptr;
    int column = -1;            // the column its DataField names, or -1
    std::int64_t loadedAt = 0;  // the record it last loaded, 0 for none
    bool fits = false;          // that record's value fits its integer digits, as far as known
    bool touched = false;       // changed by the program since that load
  };
  struct Prior {
    Bound state;
    std::string value;
  };

  void MakeTable(FuzzBytes& in) {
    std::string sql = "CREATE TABLE t (";
    for (int i = 0; i < kColumns; ++i) {
      sql += (i > 0 ? ", c" : "c") + std::to_string(i) + " " +
             kDeclaredTypes[in.Next() % std::size(kDeclaredTypes)];
    }
    Run(sql + ")");
    rows_ = 1 + in.Next() % 4;
    for (int r = 0; r < rows_; ++r) {
      sqlite3_stmt* insert = nullptr;
      sqlite3_prepare_v2(keeper_, "INSERT INTO t VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
      for (int c = 1; c <= kColumns; ++c) {
        switch (in.Next() % 5) {
          case 0:
            break;  // NULL
          case 1:
            sqlite3_bind_int64(insert, c, static_cast<std::int8_t>(in.Next()) * 37);
            break;
          case 2:
            sqlite3_bind_double(insert, c, static_cast<std::int8_t>(in.Next()) / 8.0);
            break;
          case 3: {
            const std::string text = Text(in, 12);
            sqlite3_bind_text(insert, c, text.c_str(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
          }
          default:
            sqlite3_bind_blob(insert, c, "\x01\x00", 2, SQLITE_TRANSIENT);
            break;
        }
      }
      sqlite3_step(insert);
      sqlite3_finalize(insert);
    }
  }

  void Run(const std::string& sql) {
    Check(sqlite3_exec(keeper_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK,
          "the table is made");
  }

  std::vector<Cell> ReadCells() {
    std::vector<Cell> cells;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(keeper_, "SELECT * FROM t ORDER BY rowid", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
      for (int c = 0; c < kColumns; ++c) {
        Cell cell;
        cell.type = sqlite3_column_type(select, c);
        cell.integer = cell.type == SQLITE_INTEGER ? sqlite3_column_int64(select, c) : 0;
        cell.real = cell.type == SQLITE_FLOAT ? sqlite3_column_double(select, c) : 0;
        if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, c));
          cell.bytes.assign(bytes == nullptr ? "" : bytes,
                            static_cast<std::size_t>(sqlite3_column_bytes(select, c)));
        }
        cells.push_back(cell);
      }
    }
    sqlite3_finalize(select);
    return cells;
  }

  // After a step that may load: a control bound to a column of a current record has loaded it,
  // its changes before are no changes of it.
  void NoteLoad(Bound& b, int column) {
    b.column = column;
    b.touched = false;
    b.loadedAt = 0;
    if (b.control == nullptr || column < 0 || data_ == nullptr || data_->Position() == 0) return;
    b.loadedAt = data_->Position();
    const Cell& cell = cells_[static_cast<std::size_t>((b.loadedAt - 1) * kColumns + column)];
    const std::optional<int> digits = IntegerDigits(cell);
    // Only a value known to be too wide is held against a write.
    b.fits = !digits || *digits <= b.control->GetNumber("DigitsBeforeDP");
  }
  template <typename Body>
  void Loads(Bound& b, int column, Body body, bool onlyUnchanged = false) {
    const bool keep = onlyUnchanged && b.touched;
    try {
      body();
    } catch (...) {
      if (!keep) NoteLoad(b, column);
      throw;
    }
    if (!keep) NoteLoad(b, column);
  }
  template <typename Body>
  void LoadsAll(Body body) {
    const std::int64_t before = data_ != nullptr ? data_->Position() : -1;
    auto note = [&] {
      if (data_ == nullptr || data_->Position() == before) return;
      for (Bound& each : controls_)
        NoteLoad(each, each.column);
    };
    try {
      body();
    } catch (...) {
      note();
      throw;
    }
    note();
  }

  void CheckWrites(bool stores, std::int64_t current, const std::vector<Prior>& prior) {
    const std::vector<Cell> now = ReadCells();
    Check(now.size() == cells_.size(), "no record is added or deleted");
    std::string scratch;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] == cells_[i]) continue;
      const std::int64_t record = static_cast<std::int64_t>(i / kColumns) + 1;
      const int column = static_cast<int>(i % kColumns);
      Check(stores, "a value changes only when the program stores");
      Check(record == current, "only the current record is written");
      bool explained = false;
      for (const Prior& p : prior) {
        const Bound& b = p.state;
        if (b.control == nullptr || b.column != column || b.loadedAt != record || !b.touched ||
            !b.fits) {
          continue;
        }
        if (SameNumber(now[i], p.value, scratch)) explained = true;
      }
      Check(explained, "a value written is one a control loaded from the record and changed");
    }
    cells_ = now;
    for (Bound& b : controls_) {
      // A store that took the value leaves the control unchanged since: it loaded what it wrote.
      if (b.control != nullptr && b.touched &&
          (host_.ControlFlags(*b.control) & kControlFlagValueChanged) == 0 && stores) {
        b.touched = false;
      }
    }
  }

  FormHost host_;
  formhost::Form* form_ = nullptr;
  sqlite3* keeper_ = nullptr;
  std::string uri_;
  int rows_ = 0;
  std::vector<Cell> cells_;
  Bound controls_[kControls];
  DataSource* data_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  Session session(in);
  for (int steps = 0; !in.Empty() && steps < 100; ++steps)
    session.Step(in);
  return 0;
}
