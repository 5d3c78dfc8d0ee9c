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
#include <optional>
#include <string>
#include <string_view>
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

// A bound control that could not load its field of the current record: the error it raised,
// its text naming the control, the field and the record.
struct LoadFailure {
  int number = 0;
  std::string text;
};

// The form's controls whose DataField is set are bound to it.
//
// A bound control's value is read from the record when the data source moves to it (a move,
// opening a table, giving a control its DataField while a record is current) and written back
// only when that control loaded the field of this record and was changed since: a store from a
// control that never loaded the record, or whose load failed, is no change of it.
class DataSource {
 public:
  ~DataSource();
  const std::string& name() const { return name_; }
  ControlHandle handle() const { return handle_; }
  // Moves to a record: every bound control is told that a value is available. The loads that
  // fail leave their controls cleared and unable to store; the first failure is raised once
  // every control was told, and kept in LoadError().
  void MoveTo(std::vector<DataFieldValue> record);
  // Every bound control is asked for its changed value; a table's record is then written.
  // Two controls that changed one field to different values are refused, and nothing is
  // written.
  void Update();
  // The bound controls' changes are dropped and the current record is loaded again (when it
  // still exists): the way on after a store that cannot succeed.
  void Discard();
  const std::vector<DataFieldValue>& Record() const { return record_; }
  // The first load failure of the last move, if any.
  const std::optional<LoadFailure>& LoadError() const { return loadError_; }

  // ---- over a table ----
  bool HasTable() const { return table_ != nullptr; }
  const RecordTable& Table() const;
  std::int64_t Count() const;
  // The current record's position, 1..Count(); 0 when there is none.
  std::int64_t Position() const { return position_; }
  // Update, then the move. False, without either, when there is no such record. The move is
  // made even when a control cannot load the new record (its error is raised).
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
  // The bound controls of the form, in their order on it.
  std::vector<ControlHandle> BoundControls() const;
  // Tells the controls that the current record is available; raises the first failure.
  void Load(const std::vector<ControlHandle>& controls);
  // Asks the controls that loaded the current record to store their changes.
  void RequestStores();
  // A control is given another DataField: its change of the field it loaded is stored first
  // (the whole record's, as before a move); then the current record is loaded into it at once.
  void BeforeBindingChange(ControlHandle control);
  void BindingChanged(ControlHandle control, bool load = true);
  // A control that loaded the current record and was not changed since has a new shape of its
  // number: it loads the field again, into that shape.
  void Reshaped(ControlHandle control);
  // The current record has a field of that name.
  bool HasField(std::string_view name) const;
  // A bound control's request (HostMsgDataGet, HostMsgDataPut) with its DataAccessBlock: 0, or
  // the error that the field is not in the record.
  std::int32_t Answer(std::uint16_t message, LongParam block, HostStringTable& strings);
  // The fields of a table's record as the bound controls exchange them.
  std::vector<DataFieldValue> ExchangeRecord(const std::vector<ColumnValue>& values) const;
  // The controls whose stored values were not written are changed again.
  void MarkStorersChanged();
  // "Price" for a control of the form.
  std::string ControlName(ControlHandle control) const;
  // "record 2 of Items", or "the record of Data1" for a record given in memory.
  std::string RecordName() const;

  // A control that loaded a field of the current record, and the field's name.
  struct LoadedField {
    ControlHandle control;
    std::string field;
  };
  const LoadedField* LoadedBy(ControlHandle control) const;

  FormHost* host_ = nullptr;
  Form* form_ = nullptr;
  std::string name_;
  ControlHandle handle_ = 0;
  std::vector<DataFieldValue> record_;
  bool hasRecord_ = false;  // a record was moved to
  std::vector<LoadedField> loaded_;
  std::vector<ControlHandle> storers_;       // the controls that stored a value in this update
  std::vector<ControlHandle> fieldStorers_;  // per field of record_: who stored it, or 0
  std::optional<LoadFailure> loadError_;
  std::unique_ptr<RecordTable> table_;
  std::int64_t position_ = 0;
};

}  // namespace tarvex::formhost
