#pragma once

#include <string>
#include <string_view>

class Exception;

// The two-line report of an error that ended the run, without its line end.
std::string ErrorReport(const Exception& error, const std::string& moduleName);

// The whole run: banner, configuration, chain, closing line and final title,
// then the end of the program. Errors that end the run are reported here.
// Never returns.
[[noreturn]] void RunProgram();
