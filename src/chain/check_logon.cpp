/*
 * Decides, for --check, whether a logon start runs Ordovan or this very chain file, and reports
 * starts that would run the chain or one of its programs twice. RunsOrdovan and RunsThisChain
 * resolve a start's program the way a start finds it and compare its file name. For the chain,
 * they then rebuild the chain path from the folder beside that program and compare files.
 * CheckLogonPlaces splits the logon starts into those that run this chain and all the others. For
 * each starting slot it then checks every other start, by the place its From= names or by the
 * program file.
 */
#include "chain/check_logon.h"

#include "chain/start_decision.h"
#include "config/chain_folder.h"
#include "config/from_place.h"
#include "config/load_config.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"

namespace {

// The separators of a path on this build.
constexpr const char* kSeparators = kWindowsBuild ? "\\/:" : "/";

// The file a logon start's program is: a path as written, or a name found
// as a start finds it.
std::string ProgramFile(const std::string& program) {
  // An empty result means no program was found, so the text as written stands as the file.
  std::string found = FindProgram(program, "", SystemFacts(), kWindowsBuild);
  return found.empty() ? program : found;
}

ProgramLocation OrdovanLocation(const CommandWords& command) {
  return SplitAfterLastSeparator(ProgramFile(command[0]), kSeparators);
}

}  // namespace

bool RunsOrdovan(const CommandWords& command) {
  if (command.empty()) return false;
  std::string name = OrdovanLocation(command).fileName;
  // Windows file names compare without case, so "Ordovan.EXE" matches there; other builds need the
  // exact bytes.
  if (kWindowsBuild) name = AsciiLowered(name);
  return name == "ordovan" || name == "ordovan.exe";
}

// Its program is an ordovan, and its first argument (or none) names that
// file as Ordovan finds it, beside the program unless it is a full path.
bool RunsThisChain(const CommandWords& command, const std::string& configPath) {
  if (!RunsOrdovan(command)) return false;
  ProgramLocation location = OrdovanLocation(command);
  // With no argument the empty text goes to ConfigPath, which resolves it the way Ordovan does
  // when started without one.
  std::string argument = command.size() > 1 ? command[1] : "";
  if (argument.starts_with("-")) return false;  // --check and the like run no chain
  // The chain folder is derived from the directory the ordovan program sits in, so a bare file
  // name is looked up beside that program.
  std::string chain = ConfigPath(ChainFolderFor(location.directory).folder, argument);
  // Compares the files themselves, so two different spellings of one path still count as the same
  // chain.
  return platform::SameFile(chain, configPath);
}

namespace {

std::string Listed(const std::vector<std::string>& places) {
  std::string text;
  for (std::size_t i = 0; i < places.size(); ++i) {
    // Joins with commas and a final "and": {"a"} gives "a", {"a","b"} gives "a and b",
    // {"a","b","c"} gives "a, b and c".
    text += (i == 0 ? "" : i + 1 == places.size() ? " and " : ", ") + places[i];
  }
  return text;
}

}  // namespace

void CheckLogonPlaces(const std::string& configPath, const Chain& chain, const platform::LogonPlaces& places,
                      std::vector<Finding>& findings) {
  std::vector<std::string> thisChain;
  // Pointers into places.starts, valid only while places lives.
  std::vector<const platform::LogonStart*> others;
  for (const platform::LogonStart& start : places.starts) {
    if (RunsThisChain(start.command, configPath)) {
      thisChain.push_back(start.place);
    } else {
      others.push_back(&start);
    }
  }
  // One logon place for the chain is expected; only a second or more is a finding.
  if (thisChain.size() > 1) {
    findings.push_back(
        {0, "this chain is started at logon by " + std::to_string(thisChain.size()) + " places: " +
                Listed(thisChain) + ". Each runs every program of the chain again: keep one"});
  }
  for (const ChainEntry& entry : chain.slots) {
    // Gates start nothing, so only slots that start a program are compared.
    if (!entry.Starts()) continue;
    std::string program = ProgramFile(entry.name);
    for (const platform::LogonStart* start : others) {
      // An adopted entry's From= names the place it came from; if that place still starts
      // something, it was switched on again there.
      bool adoptedFromIt = ParseFrom(entry.Value(ChainKey::From)).place == start->place;
      if (!adoptedFromIt && !platform::SameFile(program, ProgramFile(start->command[0]))) continue;
      // The adopted case is reported against the From line and skips the Name finding, so one
      // start yields one finding.
      if (adoptedFromIt) {
        findings.push_back(
            {entry.Line(ChainKey::From),
             FindingText(entry.Section(), "From", "\"" + start->place + "\"",
                         "switched on again there, so it runs twice. Switch it off there, or run "
                         "ordovan --restore to give it back its place")});
        continue;
      }
      // Otherwise the other start runs the same program file, and the finding points at the slot's
      // Name line.
      findings.push_back(
          {entry.Line(ChainKey::Name),
           FindingText(entry.Section(), "Name", "\"" + entry.Value(ChainKey::Name) + "\"",
                       "also started at logon by " + start->place +
                           ", so it runs twice. Start it from one place only")});
    }
  }
}
