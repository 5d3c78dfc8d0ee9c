// Properties as a form program names and gives them: found by name in the host's model, Lua
// values turned into the host's property values and back.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/form_host.hpp"

namespace tarvex::formrunner {

enum class PropertyKind { Text, Number, Boolean, Enumeration };

struct PropertyRef {
  std::string name;
  std::uint32_t order = 0;  // the property index; Enabled after all of them
  const formhost::PropertyDescription* description = nullptr;  // none for Enabled
  PropertyKind kind = PropertyKind::Number;
};

// The property of that name: the control's own, a standard one the host names, or Enabled.
std::optional<PropertyRef> FindProperty(const formhost::FormHost& host, std::string_view name);
// As FindProperty; none is the host's error 422 naming control.name.
PropertyRef RequireProperty(const formhost::FormHost& host, const std::string& control,
                            std::string_view name);
// The Lua value at index as the property's value; what a program could not have meant is a
// type mismatch (13), as the host's language reports it, and an enumeration text the property
// does not have is an invalid property value (380).
formhost::PropertyValue ToPropertyValue(lua_State* L, int index, const PropertyRef& ref,
                                        const std::string& control);
// Texts as strings, Booleans as true and false, the rest as integers.
void PushPropertyValue(lua_State* L, const PropertyRef& ref, const formhost::PropertyValue& value);
// The property table at index (nil for none), in property-index order.
std::vector<std::pair<PropertyRef, formhost::PropertyValue>> PropertyList(
    lua_State* L, int index, const formhost::FormHost& host, const std::string& control);

}  // namespace tarvex::formrunner
