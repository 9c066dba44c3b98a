#include "chain/check_logon.h"

#include "chain/start_decision.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"

namespace {

// The separators of a path on this build.
constexpr const char* kSeparators = kWindowsBuild ? "\\/:" : "/";

// The file a logon start's program is: a path as written, or a name found
// as a start finds it.
std::string ProgramFile(const std::string& program) {
  std::string found = FindProgram(program, "", SystemFacts(), kWindowsBuild);
  return found.empty() ? program : found;
}

// Whether a logon start runs Ordovan on the chain file at configPath: its
// program is an ordovan, and its first argument (or none) names that file as
// Ordovan finds it, beside the program unless it is a full path.
bool RunsThisChain(const CommandWords& command, const std::string& configPath) {
  std::string program = ProgramFile(command[0]);
  ProgramLocation location = SplitAfterLastSeparator(program, kSeparators);
  std::string name = kWindowsBuild ? AsciiLowered(location.fileName) : location.fileName;
  if (name != "ordovan" && name != "ordovan.exe") return false;
  std::string argument = command.size() > 1 ? command[1] : "";
  if (argument.starts_with("-")) return false;  // --check and the like run no chain
  std::string chain = IsAbsolutePath(argument, kWindowsBuild)
                          ? argument
                          : location.directory + (argument.empty() ? "ordovan.ini" : argument);
  return platform::SameFile(chain, configPath);
}

std::string Listed(const std::vector<std::string>& places) {
  std::string text;
  for (std::size_t i = 0; i < places.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + places[i];
  }
  return text;
}

}  // namespace

void CheckLogonPlaces(const std::string& configPath, const Chain& chain,
                      std::vector<Finding>& findings, std::vector<std::string>& unreadable) {
  platform::LogonPlaces places = platform::ReadLogonPlaces();
  unreadable = places.unreadable;
  std::vector<std::string> thisChain;
  std::vector<const platform::LogonStart*> others;
  for (const platform::LogonStart& start : places.starts) {
    if (RunsThisChain(start.command, configPath)) {
      thisChain.push_back(start.place);
    } else {
      others.push_back(&start);
    }
  }
  if (thisChain.size() > 1) {
    findings.push_back(
        {0, "this chain is started at logon by " + std::to_string(thisChain.size()) + " places: " +
                Listed(thisChain) + ". Each runs every program of the chain again: keep one"});
  }
  for (const ChainEntry& entry : chain.slots) {
    if (!entry.Starts()) continue;
    std::string program = ProgramFile(entry.name);
    for (const platform::LogonStart* start : others) {
      if (!platform::SameFile(program, ProgramFile(start->command[0]))) continue;
      findings.push_back(
          {entry.Line(ChainKey::Name),
           FindingText(entry.Section(), "Name", "\"" + entry.Value(ChainKey::Name) + "\"",
                       "also started at logon by " + start->place +
                           ", so it runs twice. Start it from one place only")});
    }
  }
}
