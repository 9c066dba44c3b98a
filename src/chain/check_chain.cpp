#include "chain/check_chain.h"

#include <array>
#include <cstdint>
#include <vector>

#include "config/load_config.h"
#include "config/time_value.h"
#include "console/output.h"
#include "main/end_program.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"

namespace {

constexpr const char* kKeys[] = {"Name", "CmdS", "Size", "Time"};

// The four texts of one slot, exactly as a run reads them.
struct Slot {
  std::string section;
  std::string name, cmdS, size, time;
};

// The mode that a text names once letter case and blanks are set aside;
// Other when there is none.
Mode MeantMode(const std::string& size) {
  std::string_view text = size;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return ModeOf(AsciiLowered(text));
}

std::string ShowStateText(Mode mode) {
  switch (mode) {
    case Mode::Hide: return "hidden";
    case Mode::Normal: return "shown";
    case Mode::Min: return "minimised";
    case Mode::Max: return "maximised";
    case Mode::Wait:
    case Mode::Other: break;
  }
  return "shown normally";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Seconds(std::int32_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What a run does with a filled slot, in one line.
std::string WhatARunDoes(const Slot& slot) {
  Mode mode = ModeOf(slot.size);
  std::string line;
  if (mode == Mode::Wait) {
    line = "run " + CommandLine(slot.name, slot.cmdS) + " and wait for its end";
  } else {
    line = "open " + slot.name;
    if (!slot.cmdS.empty()) line += " with parameters " + slot.cmdS;
    line += " without waiting, " + ShowStateText(mode);
  }
  std::int32_t pause = ParseTimeValue(slot.time);
  return line + (pause > 0 ? ", then pause " + Seconds(pause) : ", no pause");
}

class Findings {
 public:
  // One line: the section, the key and its text (when there is one), what is
  // wrong and what a run does with it.
  void Add(const std::string& section, const std::string& key, const std::string& text,
           const std::string& message) {
    std::string line = "[" + section + "]";
    if (!key.empty()) line += " " + key;
    if (!text.empty()) line += " " + text;
    lines_.push_back(line + ": " + message);
  }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

void CheckModeWord(const Slot& slot, Findings& findings) {
  if (slot.size.empty() || ModeOf(slot.size) != Mode::Other) return;
  Mode meant = MeantMode(slot.size);
  std::string message = "not a mode word";
  if (meant != Mode::Other) message += "; \"" + std::string(ModeWord(meant)) + "\" was probably meant";
  if (meant == Mode::Wait) {
    message += ". A run does not wait for this entry: it opens it without waiting, shown normally";
  } else {
    message += ". A run opens this entry without waiting, shown normally";
  }
  findings.Add(slot.section, "Size", Quoted(slot.size), message);
}

void CheckPause(const Slot& slot, Findings& findings) {
  std::int32_t pause = 0;
  if (!slot.time.empty() && !IsTimeValue(slot.time, pause)) {
    findings.Add(slot.section, "Time", Quoted(slot.time),
                 "not a whole number of seconds. A run takes it as 0 and makes no pause");
  } else if (pause < 0) {
    findings.Add(slot.section, "Time", Quoted(slot.time), "negative. A run makes no pause");
  }
}

void CheckTarget(const Slot& slot, Findings& findings) {
  if (ModeOf(slot.size) == Mode::Wait) {
    if (!platform::ProgramFound(slot.name)) {
      findings.Add(slot.section, "Name", Quoted(slot.name),
                   "no such program. A run cannot start it and prints \"failed!\"");
    }
  } else if (!platform::PathExists(slot.name) && !platform::ProgramFound(slot.name) &&
             !IsUrl(slot.name)) {
    findings.Add(slot.section, "Name", Quoted(slot.name),
                 "no such file or program, and no URL. The shell may not find it");
  }
}

// The number of a chain section name (File1 to File11), or 0.
int ChainSlotOf(const std::string& section) {
  for (int slot = 1; slot <= kChainSlots; ++slot) {
    if (SameAsciiName(section, "File" + std::to_string(slot))) return slot;
  }
  return 0;
}

bool IsKnownKey(const std::string& key) {
  for (const char* known : kKeys) {
    if (SameAsciiName(key, known)) return true;
  }
  return false;
}

// One line of a chain section: a line without '=', another key, a repeated
// key, a value the reader cuts. keysSeen collects the keys read so far.
void CheckLine(const std::string& section, const ProfileLine& line,
               std::vector<std::string>& keysSeen, Findings& findings) {
  if (!line.hasEquals) {
    findings.Add(section, Quoted(line.key), "", "a line without \"=\". A run ignores it");
    return;
  }
  std::string text = Quoted(line.value);
  if (!IsKnownKey(line.key)) {
    findings.Add(section, line.key, text,
                 "not a key of a chain entry (Name, CmdS, Size, Time). A run ignores it");
    return;
  }
  for (const std::string& key : keysSeen) {
    if (SameAsciiName(key, line.key)) {
      findings.Add(section, line.key, text,
                   "a second " + line.key + " in this section. A run reads only the first");
      return;
    }
  }
  keysSeen.push_back(line.key);
  std::string_view value = Unquote(line.value);
  if (value.size() > kMaxProfileValue) {
    findings.Add(section, line.key, Quoted(std::string(value.substr(0, 20)) + "..."),
                 std::to_string(value.size()) + " bytes long. A run cuts it to its first " +
                     std::to_string(kMaxProfileValue));
  }
}

// What the reader passes over: other sections, repeated sections, the lines
// of each chain section, and chain sections whose Name is empty.
void CheckSections(const ProfileReader& reader, const std::array<Slot, kChainSlots>& slots,
                   Findings& findings) {
  std::vector<std::string> seen;
  for (const std::string& section : reader.SectionNames()) {
    int slot = ChainSlotOf(section);
    if (slot == 0) {
      findings.Add(section, "", "", "not a chain section (File1 to File11). A run ignores it");
      continue;
    }
    bool repeated = false;
    for (const std::string& earlier : seen) repeated = repeated || SameAsciiName(earlier, section);
    if (repeated) {
      findings.Add(section, "", "",
                   "a second section of this name. A run reads only the first one");
      continue;
    }
    seen.push_back(section);
    std::vector<ProfileLine> lines = reader.SectionLines(section);
    std::vector<std::string> keysSeen;
    for (const ProfileLine& line : lines) CheckLine(section, line, keysSeen, findings);
    if (!lines.empty() && slots[slot - 1].name.empty()) {
      findings.Add(section, "Name", Quoted(""),
                   "empty, while the section has other keys. A run skips this slot");
    }
  }
}

void PrintPlural(std::int32_t count, const char* one, const char* many, std::string& out) {
  out += std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void RunCheck(const std::string& argument) {
  std::string path = ConfigPath(platform::LocateProgram().directory, argument);
  PrintLine({Bullet(), Text("Configuration file: "), Text(path)});
  platform::OpenedConfig config = platform::OpenConfigFile(path);
  if (!config.reader) ReportMissingConfig(path, config);
  int findings = CheckChain(*config.reader);
  config.reader.reset();
  EndProgram(findings == 0 ? kExitOk : kExitCheckFindings);
}

int CheckChain(const ProfileReader& reader) {
  std::array<Slot, kChainSlots> slots;
  for (int number = 1; number <= kChainSlots; ++number) {
    Slot& slot = slots[number - 1];
    slot.section = "File" + std::to_string(number);
    slot.name = reader.Value(slot.section, "Name");
    slot.cmdS = reader.Value(slot.section, "CmdS");
    slot.size = reader.Value(slot.section, "Size");
    slot.time = reader.Value(slot.section, "Time");
  }
  Findings findings;
  for (const Slot& slot : slots) {
    if (slot.name.empty()) continue;
    CheckModeWord(slot, findings);
    CheckPause(slot, findings);
    CheckTarget(slot, findings);
  }
  CheckSections(reader, slots, findings);

  std::int32_t entries = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name.empty()) continue;
    ++entries;
    PrintLine({Bullet(), Text("Slot "), Number(static_cast<std::int32_t>(i + 1)),
               Text(": "), Text(WhatARunDoes(slots[i]))});
  }
  for (const std::string& line : findings.Lines()) PrintLine({Bullet(), Text(line)});
  std::string summary;
  PrintPlural(entries, "entry", "entries", summary);
  summary += ", ";
  PrintPlural(static_cast<std::int32_t>(findings.Lines().size()), "finding", "findings", summary);
  PrintLine({Bullet(), Text(summary)});
  return static_cast<int>(findings.Lines().size());
}
