#pragma once
// The constants a resource script may use without defining them: window,
// dialog and control styles, common-control styles, dialog button ids,
// virtual keys, menu flags, version-resource flags, resource types and
// language ids.

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::uint32_t> LookupRcBuiltinSymbol(std::string_view name);
