// A form for the tests of the Operation property: numbers made on controls from short texts
// ("5" a scalar, "[5,7,9]" an array of base 1 showing its first element), and the elements of
// an array number read back as value texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/array/rt_array.hpp"
#include "engine/rt_state.hpp"
#include "registry/number_registry.hpp"
#include "tests/registry/number_form.hpp"
#include "text/number_to_text.hpp"

namespace tarvex::testing {

inline bool IsArrayText(const std::string& values) {
  return !values.empty() && values.front() == '[';
}

inline std::vector<std::string> SplitElements(const std::string& values) {
  std::vector<std::string> elements;
  std::string inner = values.substr(1, values.size() - 2);
  std::size_t from = 0;
  for (std::size_t comma; (comma = inner.find(',', from)) != std::string::npos; from = comma + 1) {
    elements.push_back(inner.substr(from, comma - from));
  }
  elements.push_back(inner.substr(from));
  return elements;
}

class OperationForm : public NumberForm {
 protected:
  // A control with 9 integer digits and the given decimals holding values. Only the controls
  // made with logged set write their events to the log.
  Control& MakeNumber(const std::string& name, const std::string& values, int decimals,
                      bool logged = false, int integerDigits = 9) {
    Control& c = logged ? Add(name) : form.AddControl(name);
    c.Set("DigitsBeforeDP", std::int64_t{integerDigits});
    c.Set("DigitsAfterDP", std::int64_t{decimals});
    if (IsArrayText(values)) {
      const std::vector<std::string> elements = SplitElements(values);
      c.Set("ArrayDimension", static_cast<std::int64_t>(elements.size()));
      c.Set("ArrayBase", std::int64_t{1});
      for (std::size_t i = 0; i < elements.size(); ++i) {
        c.Set("ArrayElement", static_cast<std::int64_t>(i + 1));
        c.Set("ValueString", elements[i]);
      }
      c.Set("ArrayElement", std::int64_t{1});
    } else {
      c.Set("ValueString", values);
    }
    return c;
  }

  // "[e1,e2,...]": the value text of each element of the control's array number.
  static std::string ElementTexts(Control& c) {
    const NumberSlot* slot = SlotAt(static_cast<int>(c.GetNumber("NumID")));
    if (slot == nullptr || slot->array == nullptr) return "(no array)";
    RtArray* array = slot->array;
    std::string out = "[";
    for (int i = 0; i < array->Dimension; ++i) {
      RtObject view{};
      AIXI(&view, static_cast<std::int16_t>(array->Base + i), array);
      char text[kValueTextMax + 1] = "";
      NOUP(&view, text, sizeof text);
      NumDestroy(&view);
      out += (i > 0 ? "," : "") + std::string(text);
    }
    Rt().LastError = 0;
    return out + "]";
  }

  static std::int64_t NumIDOf(Control& c) { return c.GetNumber("NumID"); }

  // Runs an operation as a program assigns it: the error number raised, 0 when none.
  static int Run(Control& c, const std::string& operation, std::string* text = nullptr) {
    return RaisedError([&] { c.Set("Operation", operation); }, text);
  }
};

}  // namespace tarvex::testing
