#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// lang-check [--dump] FILE...: loads each language file as the program does and reports the keys that
// are missing or empty and a str_msg2 without exactly one %s (exit 1 when any); --dump also prints
// every key and its text in loader order, one "key<TAB>text" line each.
int RunLangCheck(CtlContext& context, const std::vector<std::string>& args);

// The same with the streams given: findings go to `out`, or to `err` when dumping, so the dump stays
// clean.
int LangCheck(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace orbeko::ctl
