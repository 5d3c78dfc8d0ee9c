// A data source control on a form: the current record it holds, the notices it sends the
// controls bound to it, and its answers to their requests for a field's type and value.
//
// A data source holds a record given in memory (MoveTo), or the records of a table of an
// SQLite file (Form::OpenTable): then it moves between them by position, asks the bound
// controls to store their changed values before it moves or when asked to, and writes what they
// stored in one transaction. A write that fails leaves the record as it was and the controls
// changed, so that nothing is written half and nothing changed is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formhost/host_strings.hpp"
#include "formhost/record_table.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

class Form;
class FormHost;

// A field of a data source's current record: its name, its field type code and its text.
struct DataFieldValue {
  std::string name;
  std::uint16_t type = kFieldText;
  std::string text;
  bool stored = false;  // a bound control stored this text since the record was loaded
};

// The form's controls whose DataField is set are bound to it.
class DataSource {
 public:
  ~DataSource();
  const std::string& name() const { return name_; }
  ControlHandle handle() const { return handle_; }
  // Moves to a record: every bound control is told that a value is available.
  void MoveTo(std::vector<DataFieldValue> record);
  // Every bound control is asked for its changed value; a table's record is then written.
  void Update();
  const std::vector<DataFieldValue>& Record() const { return record_; }

  // ---- over a table ----
  bool HasTable() const { return table_ != nullptr; }
  const RecordTable& Table() const;
  std::int64_t Count() const;
  // The current record's position, 1..Count(); 0 when there is none.
  std::int64_t Position() const { return position_; }
  // Update, then the move. False, without either, when there is no such record.
  bool Move(std::int64_t position);
  bool First() { return Move(1); }
  bool Last() { return Move(Count()); }
  bool Next() { return Move(position_ + 1); }
  bool Previous() { return position_ > 1 && Move(position_ - 1); }
  // The current record as the table holds it now, column by column.
  std::vector<std::pair<std::string, ColumnValue>> Current();

 private:
  friend class FormHost;
  friend class Form;
  DataSource() = default;
  void Notify(std::uint16_t message);
  // A bound control's request (HostMsgDataGet, HostMsgDataPut) with its DataAccessBlock: 0, or
  // the error that the field is not in the record.
  std::int32_t Answer(std::uint16_t message, LongParam block, HostStringTable& strings);
  // The fields of a table's record as the bound controls exchange them.
  std::vector<DataFieldValue> ExchangeRecord(const std::vector<ColumnValue>& values) const;
  // The controls whose stored values were not written are changed again.
  void MarkStorersChanged();

  FormHost* host_ = nullptr;
  Form* form_ = nullptr;
  std::string name_;
  ControlHandle handle_ = 0;
  std::vector<DataFieldValue> record_;
  std::vector<ControlHandle> storers_;  // the controls that stored a value in this update
  std::unique_ptr<RecordTable> table_;
  std::int64_t position_ = 0;
};

}  // namespace tarvex::formhost
