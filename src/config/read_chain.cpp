/*
 * Builds a Chain by taking each slot from 1 to kChainSlots in turn. For each slot it reads every
 * key of the key table through the reader, finds the section's header line and the first line of
 * each key in the prepared text, and calls WorkOutEntry. WorkOutEntry derives the mode, pause and
 * flags, and the texts a start uses. Under Expand, variables are taken from the environment in the
 * build's syntax, and unset names are collected on the entry. Full joins relative Dir and file:
 * paths by plain concatenation, so programDirectory must end in its separator.
 */
#include "config/read_chain.h"

#include <algorithm>

#include "config/time_value.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/expand_variables.h"
#include "text/posix_command.h"

namespace {

// The lambda asks the platform for each name at the time it is expanded.
VariableLookup Lookup() {
  return [](const std::string& name) { return platform::EnvironmentVariable(name); };
}

// The expanded text, its unset names noted once each.
std::string Noted(const Expanded& out, std::vector<std::string>& unset) {
  for (const std::string& name : out.unset) {
    if (std::find(unset.begin(), unset.end(), name) == unset.end()) unset.push_back(name);
  }
  return out.text;
}

std::string Expand(const std::string& text, std::vector<std::string>& unset) {
  return Noted(kWindowsBuild ? ExpandPercentVariables(text, Lookup()) : ExpandDollarVariables(text, Lookup()),
               unset);
}

std::string Full(const std::string& path, const std::string& programDirectory) {
  return IsAbsolutePath(path, kWindowsBuild) ? path : programDirectory + path;
}

}  // namespace

// Can run again on the same entry: unset, until and untilPath are reset first, so nothing piles up
// from an earlier run.
void WorkOutEntry(ChainEntry& entry, const std::string& programDirectory) {
  entry.mode = ModeOf(entry.Value(ChainKey::Size));
  entry.pause = ParseTimeValue(entry.Value(ChainKey::Time));
  // The comparison is exact, so "Yes" does not switch expansion on.
  entry.expand = entry.Value(ChainKey::Expand) == kExpandYes;
  entry.skipRunning = entry.Value(ChainKey::Skip) == kSkipRunning;
  entry.unset.clear();
  auto text = [&](ChainKey key) {
    return entry.expand ? Expand(entry.Value(key), entry.unset) : entry.Value(key);
  };
  entry.name = text(ChainKey::Name);
  const std::string& cmdS = entry.Value(ChainKey::CmdS);
  if (kWindowsBuild) {
    // A value stays within the argument its variable stands in.
    entry.cmdS = entry.expand ? Noted(ExpandPercentInCommandLine(cmdS, Lookup()), entry.unset) : cmdS;
    entry.arguments = SplitParameters(entry.cmdS);  // only for POSIX rules, which tests use here too
  } else {
    entry.cmdS = text(ChainKey::CmdS);
    // The text is split first and then expanded argument by argument, so a variable's value does
    // not add arguments.
    entry.arguments = entry.expand ? ExpandArguments(SplitParameters(cmdS), Lookup(), entry.unset)
                                   : SplitParameters(cmdS);
  }
  std::string dir = text(ChainKey::Dir);
  // An empty Dir stays empty rather than becoming the program directory.
  entry.dir = dir.empty() ? std::string() : Full(dir, programDirectory);
  // A condition's argument is expanded on its own, so that file:~/flag is
  // the file in the home folder.
  const std::string& until = entry.Value(ChainKey::Until);
  // Only the first colon counts. "file:$HOME/flag" keeps "file:" as written and expands
  // "$HOME/flag" on its own.
  std::size_t colon = until.find(':');
  // Without a colon, or without Expand, the condition is treated like the other texts.
  entry.untilText = !entry.expand || colon == std::string::npos
                        ? text(ChainKey::Until)
                        : until.substr(0, colon + 1) + Expand(until.substr(colon + 1), entry.unset);
  entry.until = ParsedCondition{};
  entry.untilPath.clear();
  if (!entry.untilText.empty()) {
    entry.until = ParseCondition(entry.untilText);
    // Only a valid file: condition gets a full path; an invalid or other condition leaves
    // untilPath empty.
    if (entry.until.valid && entry.until.condition.kind == ConditionKind::File) {
      entry.untilPath = Full(entry.until.condition.argument, programDirectory);
    }
  }
}

Chain ReadChain(const ProfileReader& reader, const std::string& programDirectory) {
  Chain chain;
  chain.text = PrepareProfile(reader.Text());
  for (int number = 1; number <= kChainSlots; ++number) {
    ChainEntry& entry = chain.slots[number - 1];
    entry.number = number;
    const std::string section = entry.Section();
    for (const ChainKeyRow& row : kChainKeys) {
      // Each key is read in every slot, whether or not the section exists, which gives slots times
      // keys reader calls.
      entry.values[static_cast<std::size_t>(row.key)].text = reader.Value(section, std::string(row.name));
    }
    // The first header that matches in ASCII letter case wins. sectionLine stays 0 when no header
    // matches.
    for (const ProfileSection& header : chain.text.sections) {
      if (SameAsciiName(header.name, section)) {
        entry.sectionLine = header.line;
        break;
      }
    }
    // The first line of each key in the first section of that name, as the
    // reader takes it.
    for (const ProfileLine& line : ProfileSectionLines(chain.text, section)) {
      const ChainKeyRow* row = line.hasEquals ? FindChainKey(line.key) : nullptr;
      if (row == nullptr) continue;
      KeyValue& value = entry.values[static_cast<std::size_t>(row->key)];
      if (value.line != 0) continue;
      value.line = line.line;
      // Keeps the CmdS text as written on that line.
      if (row->key == ChainKey::CmdS) entry.writtenCmdS = line.value;
    }
    WorkOutEntry(entry, programDirectory);
  }
  return chain;
}
