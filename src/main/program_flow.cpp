#include "main/program_flow.h"

#include <cstdio>
#include <new>

#include "chain/run_chain.h"
#include "chain/check_chain.h"
#include "config/load_config.h"
#include "console/errors.h"
#include "console/output.h"
#include "main/end_program.h"
#include "main/options.h"
#include "platform/platform.h"

namespace {

// The report goes to standard output, as every record of the run does; when
// that is what just failed, to standard error, so that it reaches someone.
void ReportAndEnd(const Exception& error) {
  std::string report = ErrorReport(error, platform::LocateProgram().fileName);
  if (!PrintReport(report)) platform::WriteStandardError(report + std::string(kLineEnd));
  EndProgram(kExitError);
}

}  // namespace

std::string ErrorReport(const Exception& error, const std::string& moduleName) {
  // The address in as many hexadecimal digits as a pointer has.
  char location[2 * sizeof(void*) + 1];
  std::snprintf(location, sizeof location, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(error.Location()));
  std::string report = "Exception " + error.Kind() + " in module " + moduleName + " at " +
                       location + ".\n" + error.Message();
  if (!error.Message().empty() && !error.Message().ends_with('.')) report += '.';
  return report;
}

void RunProgram() {
  int status = kExitOk;
  try {
    Command command = CommandOf(platform::FirstArgument());
    switch (command) {
      case Command::Help:
        PrintHelp();
        EndProgram(kExitOk);
      case Command::Version:
        PrintVersion();
        EndProgram(kExitOk);
      case Command::Check:
      case Command::Run:
        break;
    }
    PrintLine({Text(BannerLine())});
    PrintLine({Text(NoticeLine())});
    if (command == Command::Check) RunCheck(platform::SecondArgument(), platform::ThirdArgument());
    LoadConfig();
    ChainResult chain = RunChain();
    status = !chain.everyStartSucceeded ? kExitStartFailed
             : !chain.everyConditionMet ? kExitNotReady
                                        : kExitOk;
    PrintLine({Bullet(), Text("Done.")});
    SetTitle("Ordovan [done]");
  } catch (const Exception& error) {
    ReportAndEnd(error);
  } catch (const std::bad_alloc&) {
    ReportAndEnd(EOutOfMemory(0));
  }
  EndProgram(status);
}
