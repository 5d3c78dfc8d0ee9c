/*
 * Translates property names and values between a Lua program and the host. A name is looked up in
 * the host's model first, which gives a PropertyRef, and its kind then steers the conversion in
 * both directions. PropertyList does lookup and conversion for a whole table before it returns, so
 * one bad entry means no list at all. Failures are thrown as ProgramError or NamedHostError, which
 * Guarded turns into Lua errors, so the calls that can fail belong inside a Guarded body.
 */
#include "tools/form/property_values.hpp"

#include <algorithm>
#include <cctype>

#include "formhost/names.hpp"
#include "host/model_tables/model_tables.hpp"
#include "tools/form/lua_bridge.hpp"

namespace tarvex::formrunner {

using formhost::FormHost;
using formhost::PropertyDescription;
using formhost::PropertyValue;
using formhost::SameIgnoringCase;

namespace {

// The host language's error for a value of the wrong kind.
constexpr int kErrTypeMismatch = 13;

// An enumeration's value by its text: "1 - Truncate" or "Truncate".
std::optional<std::int64_t> EnumerationValue(const PropertyDescription* p, std::string_view text) {
  // FindProperty sets a description for every property but Enabled, whose kind is Boolean, so a
  // reference from there does not get here with null.
  if (p == nullptr) return std::nullopt;
  // The result is the position in enumTexts, counted from 0, not the digit read from the text, so
  // the order of the texts matters. With "0 - None" and "1 - Truncate" in the list, "1 - Truncate"
  // and "truncate" both give 1, while "1" alone matches neither form.
  for (std::size_t i = 0; i < p->enumTexts.size(); ++i) {
    const std::string_view whole = p->enumTexts[i];
    const std::size_t dash = whole.find(" - ");
    // Steps over the three characters of " - ": in "1 - Truncate" it is found at 1, so the short
    // name starts at 4.
    const std::string_view shortName =
        dash == std::string_view::npos ? whole : whole.substr(dash + 3);
    if (SameIgnoringCase(text, whole) || SameIgnoringCase(text, shortName)) {
      return static_cast<std::int64_t>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

// Names must match in case here, unlike enumeration texts. The description in the result points at
// an entry of the model's property list, so it is valid only as long as that entry stays in place.
std::optional<PropertyRef> FindProperty(const FormHost& host, std::string_view name) {
  // Enabled is the host's own, kept with the window rather than in the model.
  if (name == "Enabled") return PropertyRef{"Enabled", 0x10000, nullptr, PropertyKind::Boolean};
  for (const PropertyDescription& p : host.Model().properties) {
    const std::string_view pname =
        p.IsStandard() ? formhost::StandardPropertyName(p.standardCode) : std::string_view(p.name);
    // Without the test for an empty name, a program asking for "" would match an entry that has no
    // name.
    if (pname.empty() || pname != name) continue;
    // The kind starts as Number and stays so unless a branch below changes it, so a data type not
    // listed there takes whole numbers only.
    PropertyRef ref{std::string(pname), p.index, &p, PropertyKind::Number};
    if (p.IsStandard()) {
      if (p.standardCode == model::kStdPropText || p.standardCode == model::kStdPropDataField) {
        ref.kind = PropertyKind::Text;
      } else if (p.standardCode == model::kStdPropBorderStyle) {
        ref.kind = PropertyKind::Enumeration;
      }
    } else if (p.dataType == 1) {
      ref.kind = PropertyKind::Text;
    } else if (p.dataType == 4) {
      ref.kind = PropertyKind::Boolean;
    } else if (p.dataType == 6) {
      ref.kind = PropertyKind::Enumeration;
    }
    return ref;
  }
  return std::nullopt;
}

PropertyRef RequireProperty(const FormHost& host, const std::string& control,
                            std::string_view name) {
  std::optional<PropertyRef> ref = FindProperty(host, name);
  if (!ref) {
    throw NamedHostError{formhost::kErrPropertyNotFound, "Property not found",
                         control + "." + std::string(name)};
  }
  return *ref;
}

PropertyValue ToPropertyValue(lua_State* L, int index, const PropertyRef& ref,
                              const std::string& control) {
  const std::string where = control + "." + ref.name;
  // Builds the error and leaves the throw to the caller. A number's digits are added to its type,
  // so a refused 2.5 can be seen in the message.
  auto mismatch = [&](const char* expected) {
    std::string given = TypeName(L, index);
    if (lua_type(L, index) == LUA_TNUMBER) {
      lua_pushvalue(L, index);  // lua_tolstring converts a number in place: work on a copy
      given += std::string(" ") + lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    return NamedHostError{kErrTypeMismatch, "Type mismatch",
                          where + " takes " + expected + ", not " + given};
  };
  const int type = lua_type(L, index);
  // A Boolean or Enumeration value that is not of the kind's own Lua type leaves the switch and
  // gets the whole-number test at the end, so -1 is taken as well as true.
  switch (ref.kind) {
    case PropertyKind::Text: {
      // Numbers are written as Lua writes them; a program that means exact digits gives a text.
      if (type != LUA_TSTRING && type != LUA_TNUMBER) throw mismatch("a string");
      std::size_t length = 0;
      lua_pushvalue(L, index);  // lua_tolstring converts a number in place: work on a copy
      const char* text = lua_tolstring(L, -1, &length);
      // The characters belong to the copy on the Lua stack, so they are copied out before the pop.
      std::string value(text, length);
      lua_pop(L, 1);
      // The host hands a text to the control as a C string, which would end at the NUL.
      if (const std::size_t nul = value.find('\0'); nul != std::string::npos) {
        throw NamedHostError{formhost::kErrInvalidPropertyValue, "Invalid property value",
                             where + " holds a NUL byte at character " + std::to_string(nul + 1)};
      }
      return value;
    }
    case PropertyKind::Boolean:
      if (type == LUA_TBOOLEAN) return std::int64_t{lua_toboolean(L, index) ? -1 : 0};
      break;
    case PropertyKind::Enumeration:
      // lua_type tells a string from a number even if it holds digits, so "1" is looked up as a
      // text and not converted.
      if (type == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        const std::optional<std::int64_t> value =
            EnumerationValue(ref.description, std::string_view(text, length));
        if (!value) {
          throw NamedHostError{formhost::kErrInvalidPropertyValue, "Invalid property value",
                               where + " has no value \"" + std::string(text, length) + "\""};
        }
        return *value;
      }
      break;
    case PropertyKind::Number:
      break;
  }
  const char* expected = ref.kind == PropertyKind::Boolean ? "a boolean or a whole number"
                         : ref.kind == PropertyKind::Enumeration
                             ? "a whole number or one of its value names"
                             : "a whole number";
  // The type is tested first because lua_tointegerx would also accept a string such as "3".
  if (type != LUA_TNUMBER) throw mismatch(expected);
  int isInteger = 0;
  // A float with a whole value passes, so 3.0 gives 3; 2.5, or a value beyond 64 bits such as
  // 1e300, leaves isInteger at 0.
  const lua_Integer value = lua_tointegerx(L, index, &isInteger);
  if (!isInteger) throw mismatch(expected);
  return std::int64_t{value};
}

// The value's own type is asked before the kind, so a text is pushed as a string whatever ref
// says. An enumeration reads back as its number, even if it was set by name.
void PushPropertyValue(lua_State* L, const PropertyRef& ref, const PropertyValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    lua_pushlstring(L, text->data(), text->size());
    return;
  }
  const std::int64_t number = std::get<std::int64_t>(value);
  if (ref.kind == PropertyKind::Boolean) {
    lua_pushboolean(L, number != 0);
  } else {
    lua_pushinteger(L, number);
  }
}

std::vector<std::pair<PropertyRef, PropertyValue>> PropertyList(lua_State* L, int index,
                                                                const FormHost& host,
                                                                const std::string& control) {
  std::vector<std::pair<PropertyRef, PropertyValue>> list;
  if (lua_isnoneornil(L, index)) return list;
  if (lua_type(L, index) != LUA_TTABLE) {
    throw ProgramError{"bad argument #" + std::to_string(index) +
                       " (properties): table expected, got " + TypeName(L, index)};
  }
  // index has to count from the bottom of the stack: a negative one would point at another slot
  // once this nil is pushed.
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // Tested before lua_tolstring, which would turn a number key into a string in place and
    // confuse the next lua_next.
    if (lua_type(L, -2) != LUA_TSTRING) {
      throw ProgramError{"properties of " + control + " are named by strings, not " +
                         TypeName(L, -2)};
    }
    std::size_t length = 0;
    const char* name = lua_tolstring(L, -2, &length);
    PropertyRef ref = RequireProperty(host, control, std::string_view(name, length));
    PropertyValue value = ToPropertyValue(L, lua_gettop(L), ref, control);
    list.emplace_back(std::move(ref), std::move(value));
    // Pops the value only; lua_next needs the key to find the next entry.
    lua_pop(L, 1);
  }
  // lua_next visits a table in no set order, so without the sort the properties could be applied
  // differently from run to run.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
  return list;
}

}  // namespace tarvex::formrunner
