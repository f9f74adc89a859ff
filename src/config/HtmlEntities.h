#pragma once

#include <string_view>

namespace orbeko {

// The character of an HTML 4 named character entity (the 252 of HTML 4 plus apos), or 0 when the name
// is not one. Names match case-insensitively; where two entities differ only in case (Eacute, eacute)
// the one written exactly so wins.
char32_t LookupHtmlEntity(std::u16string_view name);

// Longest entity name.
inline constexpr std::size_t kMaxHtmlEntityName = 9;

}  // namespace orbeko
