// The property and event reference as Markdown, read from the models a host is given: one table
// of properties (with the host versions that list each), one of events.
#pragma once

#include <span>
#include <string>

#include "formhost/model_reader/model_reader.hpp"

namespace tarvex::modeltool {

// `models` in host-version order; the reference lists every entry of the last (fullest) one and
// notes the versions whose lists hold it.
std::string MarkdownReference(std::span<const formhost::ModelDescription> models);

}  // namespace tarvex::modeltool
