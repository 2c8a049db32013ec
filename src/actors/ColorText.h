#pragma once
// RGBA colours on the automation console: shown and set as "#RRGGBBAA" (or any colour text
// the rich-text parser reads: "#RGB", "#RRGGBB", a colour name).
#include "platform/core/FieldTable.h"

#include <glm/vec4.hpp>
#include <string>
#include <vector>

std::string colorText(glm::vec4 c);
void colorField(tp::FieldTable& t, const std::string& name, glm::vec4* color);
// A read-only list of colours, shown as their texts separated by spaces.
void colorListField(tp::FieldTable& t, const std::string& name, const std::vector<glm::vec4>* colors);
