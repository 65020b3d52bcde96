// JSON text for vrdtool's --format json: strings quoted and escaped.
#pragma once

#include <string>
#include <string_view>

namespace vrd::tool {

// `utf8` as a JSON string: quotes, backslashes and control characters escaped.
std::string json_string(std::string_view utf8);

}  // namespace vrd::tool
