#include "tools/model/markdown_reference.hpp"

#include <cstdio>
#include <string_view>

#include "host/model_tables/model_tables.hpp"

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

// What each of the control's own properties and events is for; the tables give the rest.
struct Meaning {
  std::string_view name;
  std::string_view text;
};
constexpr Meaning kPropertyMeanings[] = {
    {"AutoRefresh", "the display follows every change of the number"},
    {"NumID", "the registry slot (1 to 20) that holds the control's number; 0 none"},
    {"DigitsAfterDP", "fraction digits of the number, 0 to 37"},
    {"DigitsBeforeDP", "integer digits of the number, 0 to 37 (at least one digit in all)"},
    {"ArrayDimension", "element count of an array number; 0 a scalar"},
    {"ArrayBase", "index of the first element, 0 to 20000"},
    {"ValueString", "the value as text, with the `DV` decimal point"},
    {"Mask", "the edit attribute text that formats the display, e.g. `[3S,][NB(][NA)]`"},
    {"Operation", "setting it runs the named operation (\"add12\", \"sorta\", ...)"},
    {"ArrayElement", "the element of an array number the control shows"},
    {"NumID1", "first operand slot of `Operation`"},
    {"NumID2", "second operand slot of `Operation`"},
    {"Round", "operations round half up instead of truncating"},
    {"CompareResult", "result of the last test operation"},
    {"OverflowError", "withdrawn; setting it on a control with a number is an error"},
    {"FirstPass", "the one-time defaults of a new control have been applied"},
    {"(About)", "the About entry of the design-time property list"},
    {"SelStart", "selection start in the display text"},
    {"SelLength", "selection length"},
    {"SelText", "the selected text; setting it replaces the selection"},
    {"EditProtect", "typing is refused"},
    {"ActiveBackColor", "background colour while the control has the focus"},
    {"OverflowKey", "what a typed key that overflows the digits does"},
    {"OverflowCode", "what a value set by the program that overflows does"},
    {"ParmString", "literal operand of `Operation`, a number text"},
    {"Appearance", "flat or three-dimensional frame"},
    {"ValueError", "what a `ValueString` that is no number does"},
    {"ParmError", "what a `ParmString` that is no number does"},
};
constexpr Meaning kEventMeanings[] = {
    {"ValueChange", "the value changed"},
    {"TextChange", "the display text changed"},
    {"OverflowKey", "a typed key would overflow and `OverflowKey` is 4 - GenEvent"},
    {"OverflowCode",
     "a value set by the program would overflow and `OverflowCode` is 4 - GenEvent"},
    {"ValueError", "a `ValueString` that is no number, with `ValueError` 1 - Event"},
    {"ParmError", "a `ParmString` that is no number, with `ParmError` 1 - Event"},
};

std::string_view MeaningOf(std::span<const Meaning> meanings, std::string_view name) {
  for (const Meaning& m : meanings) {
    if (m.name == name) return m.text;
  }
  return {};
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
      "Default: the model table's default. A newly drawn control then takes its own starting\n"
      "values (for instance 9 integer and 2 fraction digits, `AutoRefresh` and `Round` True).\n"
      "Saved: stored with the form. Design: offered in the design-time property list. Program\n"
      "sets: a program may set it at run time.\n"
      "\n"
      "| Index | Name | Type | Default | Saved | Design | Program sets | Host versions | What it "
      "is |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  std::string enumerations;
  for (const PropertyDescription& p : full.properties) {
    if (p.IsStandard()) continue;
    const auto sameName = [&p](const PropertyDescription& q) { return q.name == p.name; };
    out += "| " + std::to_string(p.index) + " | " + PropertyName(p) + " | " +
           std::string(formhost::PropertyTypeName(p.dataType)) + " | " + DefaultValue(p) + " | " +
           Yes(p.Has(model::kPropSaved)) + " | " + Yes(!p.Has(model::kPropNotInDesignList)) +
           " | " + Yes(!p.Has(model::kPropNoRuntimeSet)) + " | " +
           Versions(models, p.index, &ModelDescription::properties, sameName) + " | " +
           std::string(MeaningOf(kPropertyMeanings, p.name)) + " |\n";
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
      "| Index | Event | Parameters | Host versions | When |\n"
      "|---|---|---|---|---|\n";
  for (const EventDescription& e : full.events) {
    const auto same = [&e](const EventDescription& f) {
      return f.standardCode == e.standardCode && f.name == e.name;
    };
    out += "| " + std::to_string(e.index) + " | " + EventName(e) + " | " +
           (e.IsStandard()      ? ""
            : e.profile.empty() ? "none"
                                : Code(e.profile)) +
           " | " + Versions(models, e.index, &ModelDescription::events, same) + " | " +
           std::string(e.IsStandard() ? std::string_view() : MeaningOf(kEventMeanings, e.name)) +
           " |\n";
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
