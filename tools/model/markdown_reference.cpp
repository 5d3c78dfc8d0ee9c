#include "tools/model/markdown_reference.hpp"

#include <cstdio>
#include <string_view>

#include "host/model/model_tables.hpp"

namespace tarvex::modeltool {
namespace {

using formhost::EventDescription;
using formhost::ModelDescription;
using formhost::PropertyDescription;

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string Code(std::string_view text) {
  return text.empty() ? std::string() : std::string("`").append(text).append("`");
}

// "1, 2, 3": the host versions whose list holds an entry at `index` with the same meaning.
template <typename Entry, typename Same>
std::string Versions(std::span<const ModelDescription> models, std::size_t index,
                     const std::vector<Entry> ModelDescription::*list, Same same) {
  std::string out;
  for (const ModelDescription& m : models) {
    const std::vector<Entry>& entries = m.*list;
    if (index < entries.size() && same(entries[index])) {
      if (!out.empty()) out += ", ";
      out += std::to_string(m.hostVersion >> 8);
    }
  }
  return out;
}

std::string DefaultValue(const PropertyDescription& p) {
  switch (static_cast<model::PropertyType>(p.dataType)) {
    case model::PropertyType::String:
      return "\"\"";
    case model::PropertyType::Boolean:
      return p.defaultValue != 0 ? "True" : "False";
    case model::PropertyType::Color:
      return Hex(p.defaultValue, 8);
    case model::PropertyType::Enumeration:
      if (p.defaultValue < p.enumTexts.size()) return "\"" + p.enumTexts[p.defaultValue] + "\"";
      return std::to_string(p.defaultValue);
    case model::PropertyType::Integer:
      break;
  }
  return std::to_string(static_cast<std::int32_t>(p.defaultValue));
}

std::string Yes(bool value) {
  return value ? "yes" : "no";
}

std::string PropertyName(const PropertyDescription& p) {
  if (!p.IsStandard()) return Code(p.name);
  const std::string_view known = formhost::StandardPropertyName(p.standardCode);
  return (known.empty() ? std::string("host property") : Code(known)) + " (host " +
         Hex(p.standardCode, 4) + ")";
}

std::string EventName(const EventDescription& e) {
  if (!e.IsStandard()) return Code(e.name);
  const std::string_view known = formhost::StandardEventName(e.standardCode);
  return (known.empty() ? std::string("host event") : Code(known)) + " (host " +
         Hex(e.standardCode, 4) + ")";
}

}  // namespace

std::string MarkdownReference(std::span<const ModelDescription> models) {
  const ModelDescription& full = models.back();
  std::string out;
  out +=
      "# Properties and events\n"
      "\n"
      "Generated from the control's model tables by `tarvex-model --markdown > "
      "docs/properties-and-events.md`;\n"
      "a test checks that this file matches them, so do not edit it by hand.\n"
      "\n"
      "Index: the property or event index a host uses. Host versions: the host versions (1, 2, 3)\n"
      "whose property or event list holds the entry. The host's standard properties and events\n"
      "are listed by their code: the control lists them, the host gives them their meaning.\n"
      "\n"
      "## The control's properties\n"
      "\n"
      "Saved: stored with the form. Design: offered in the design-time property list. Program\n"
      "sets: a program may set it at run time.\n"
      "\n"
      "| Index | Name | Type | Default | Saved | Design | Program sets | Host versions |\n"
      "|---|---|---|---|---|---|---|---|\n";
  std::string enumerations;
  for (const PropertyDescription& p : full.properties) {
    if (p.IsStandard()) continue;
    const auto sameName = [&p](const PropertyDescription& q) { return q.name == p.name; };
    out += "| " + std::to_string(p.index) + " | " + PropertyName(p) + " | " +
           std::string(formhost::PropertyTypeName(p.dataType)) + " | " + DefaultValue(p) + " | " +
           Yes(p.Has(model::kPropSaved)) + " | " + Yes(!p.Has(model::kPropNotInDesignList)) +
           " | " + Yes(!p.Has(model::kPropNoRuntimeSet)) + " | " +
           Versions(models, p.index, &ModelDescription::properties, sameName) + " |\n";
    if (!p.enumTexts.empty()) {
      enumerations += "- " + Code(p.name) + ":";
      for (std::size_t i = 0; i < p.enumTexts.size(); ++i)
        enumerations += (i == 0 ? " " : ", ") + Code(p.enumTexts[i]);
      enumerations += "\n";
    }
  }
  out += "\nThe values of the enumerations:\n\n" + enumerations;

  out +=
      "\n## The host's standard properties\n"
      "\n"
      "| Index | Property | Host versions |\n"
      "|---|---|---|\n";
  for (const PropertyDescription& p : full.properties) {
    if (!p.IsStandard()) continue;
    const auto sameCode = [&p](const PropertyDescription& q) {
      return q.standardCode == p.standardCode;
    };
    out += "| " + std::to_string(p.index) + " | " + PropertyName(p) + " | " +
           Versions(models, p.index, &ModelDescription::properties, sameCode) + " |\n";
  }

  out +=
      "\n## Events\n"
      "\n"
      "| Index | Event | Parameters | Host versions |\n"
      "|---|---|---|---|\n";
  for (const EventDescription& e : full.events) {
    const auto same = [&e](const EventDescription& f) {
      return f.standardCode == e.standardCode && f.name == e.name;
    };
    out += "| " + std::to_string(e.index) + " | " + EventName(e) + " | " +
           (e.IsStandard()      ? ""
            : e.profile.empty() ? "none"
                                : Code(e.profile)) +
           " | " + Versions(models, e.index, &ModelDescription::events, same) + " |\n";
  }

  out += "\n## Defaults of the model\n\n";
  for (const ModelDescription& m : models) {
    const auto label = [&m](std::uint8_t index) {
      return index < m.properties.size() ? PropertyName(m.properties[index]) : std::string("none");
    };
    out += "- Host version " + std::to_string(m.hostVersion >> 8) + ": " +
           std::to_string(m.properties.size()) + " properties, " + std::to_string(m.events.size()) +
           " events; default property " + label(m.defaultProperty) + ", value property " +
           (m.HasValueProperty() ? label(m.valueProperty) : std::string("none")) +
           ", default event " +
           (m.defaultEvent < m.events.size() ? EventName(m.events[m.defaultEvent])
                                             : std::to_string(m.defaultEvent)) +
           ".\n";
  }
  return out;
}

}  // namespace tarvex::modeltool
