// A data source control on a form: the current record it holds, the notices it sends the
// controls bound to it, and its answers to their requests for a field's type and value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formhost/host_strings.hpp"
#include "host/handles.hpp"

namespace tarvex::formhost {

class Form;
class FormHost;

// A field of a data source's current record: its name, its field type code and its text.
struct DataFieldValue {
  std::string name;
  std::uint16_t type = 10;  // text
  std::string text;
};

// The form's controls whose DataField names one of its fields are bound to it.
class DataSource {
 public:
  const std::string& name() const { return name_; }
  ControlHandle handle() const { return handle_; }
  // Moves to a record: every bound control is told that a value is available.
  void MoveTo(std::vector<DataFieldValue> record);
  // Before the record is stored: every bound control is asked for its changed value.
  void Update();
  const std::vector<DataFieldValue>& Record() const { return record_; }

 private:
  friend class FormHost;
  friend class Form;
  DataSource() = default;
  void Notify(std::uint16_t message);
  // A bound control's request (HostMsgDataGet, HostMsgDataPut) with its DataAccessBlock: 0, or
  // the error that the field is not in the record.
  std::int32_t Answer(std::uint16_t message, LongParam block, HostStringTable& strings);

  FormHost* host_ = nullptr;
  Form* form_ = nullptr;
  std::string name_;
  ControlHandle handle_ = 0;
  std::vector<DataFieldValue> record_;
};

}  // namespace tarvex::formhost
