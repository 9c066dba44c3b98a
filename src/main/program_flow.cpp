#include "main/program_flow.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "chain/adopt_starts.h"
#include "chain/check_chain.h"
#include "chain/restore_starts.h"
#include "chain/run_chain.h"
#include "config/chain_folder.h"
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

// The missing-file lines: an empty line, the fixed text, and the path
// looked for with the reason; for a name that looks like a mistyped option,
// the options there are.
void ReportMissingConfig(const LoadedConfig& config, const std::string& argument) {
  PrintLine({});
  PrintLine({Bullet(), Text("Configuration file not specified or not found!")});
  PrintLine({Bullet(), Text(config.path), Text(": "), Text(MissingReason(config))});
  if (LooksLikeAnOption(argument)) PrintLine({Bullet(), Text(OptionsLine())});
  // An installed program's first run: where chains go, and where to start from.
  if (ChainFolder chains = FindChainFolder(); chains.installed) {
    PrintLine({Bullet(), Text("Ordovan is installed: its chains are in "), Text(chains.folder),
               Text(". An example to copy there: "), Text(chains.example)});
  }
}

// ordovan --check [CONFIG]: finds the file as a run does, checks it, and
// gives the status: 0 nothing found, 4 findings, 2 no file.
int RunCheck(const std::vector<std::string>& arguments) {
  std::string argument = arguments.size() > 1 ? arguments[1] : "";
  std::string extra = arguments.size() > 2 ? arguments[2] : "";
  std::string directory = FindChainFolder().folder;
  PrintLine({Bullet(), Text("Configuration file: "), Text(ConfigPath(directory, argument))});
  LoadedConfig config = LoadConfig(argument, directory);
  if (!config.chain) {
    ReportMissingConfig(config, argument);
    return kExitConfigMissing;
  }
  int findings = CheckChain(*config.chain, {config.path, extra, true});
  return findings == 0 ? kExitOk : kExitCheckFindings;
}

// ordovan --adopt [CONFIG] and --restore [CONFIG]: 0 every change made, 3
// one could not be; --restore 2 without the file.
int RunLogonChange(Command command, const std::vector<std::string>& arguments) {
  std::string argument = arguments.size() > 1 ? arguments[1] : "";
  LoadedConfig config = LoadConfig(argument, FindChainFolder().folder);
  PrintLine({Bullet(), Text("Configuration file: "), Text(config.path)});
  if (command == Command::Restore && !config.chain) {
    ReportMissingConfig(config, argument);
    return kExitConfigMissing;
  }
  LogonChangeResult result = command == Command::Adopt ? AdoptLogonStarts(config) : RestoreLogonStarts(config);
  return result.everyChangeMade ? kExitOk : kExitStartFailed;
}

// A run of the chain: the status it ends with.
int RunTheChain(const std::vector<std::string>& arguments) {
  std::string argument = arguments.empty() ? "" : arguments[0];
  LoadedConfig config = LoadConfig(argument, FindChainFolder().folder);
  if (!config.chain) {
    ReportMissingConfig(config, argument);
    return kExitConfigMissing;
  }
  ChainResult chain = RunChain(*config.chain);
  PrintLine({Bullet(), Text("Done.")});
  SetTitle("Ordovan [done]");
  return !chain.everyStartSucceeded ? kExitStartFailed
         : !chain.everyConditionMet ? kExitNotReady
                                    : kExitOk;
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
    std::vector<std::string> arguments = platform::Arguments();
    Command command = CommandOf(arguments.empty() ? "" : arguments[0]);
    switch (command) {
      case Command::Help:
        PrintHelp();
        EndProgram(kExitOk);
      case Command::Version:
        PrintVersion();
        EndProgram(kExitOk);
      case Command::Check:
      case Command::Adopt:
      case Command::Restore:
      case Command::Run:
        break;
    }
    PrintLine({Text(BannerLine())});
    PrintLine({Text(NoticeLine())});
    status = command == Command::Check                                  ? RunCheck(arguments)
             : command == Command::Adopt || command == Command::Restore ? RunLogonChange(command, arguments)
                                                                        : RunTheChain(arguments);
  } catch (const Exception& error) {
    ReportAndEnd(error);
  } catch (const std::bad_alloc&) {
    ReportAndEnd(EOutOfMemory(0));
  }
  EndProgram(status);
}
