#include "chain/check_findings.h"

#include <cstdint>

#include "chain/start_plan.h"
#include "config/time_value.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/posix_command.h"
#include "text/ready_condition.h"

namespace {

constexpr const char* kKeys[] = {"Name", "CmdS", "Size", "Time", "Dir", "Expand", "Skip", "Until"};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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

std::string Seconds(std::int32_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// A POSIX shell start of something that is no program: a document for the opener.
bool PosixDocument(const CheckedSlot& slot) {
  return !kWindowsBuild && ModeOf(slot.size) != Mode::Wait && !platform::ProgramFound(slot.name);
}

// The arguments a program gets from CmdS, as a run splits them.
std::vector<std::string> ArgumentsOf(const std::string& cmdS) {
  if (!kWindowsBuild) return SplitParameters(cmdS);
  std::vector<std::string> items = CommandLineItems("x " + cmdS);
  items.erase(items.begin());
  return items;
}

void Add(std::vector<Finding>& findings, int line, const std::string& text) {
  findings.push_back({line, text});
}

void CheckModeWord(const CheckedSlot& slot, std::vector<Finding>& findings) {
  if (slot.size.empty() || ModeOf(slot.size) != Mode::Other) return;
  Mode meant = MeantMode(slot.size);
  std::string message = "not a mode word";
  if (meant != Mode::Other) message += "; \"" + std::string(ModeWord(meant)) + "\" was probably meant";
  if (meant == Mode::Wait) {
    message += ". A run does not wait for this entry: it opens it without waiting, shown normally";
  } else {
    message += ". A run opens this entry without waiting, shown normally";
  }
  Add(findings, slot.sizeLine, FindingText(slot.section, "Size", Quoted(slot.size), message));
}

void CheckPause(const CheckedSlot& slot, std::vector<Finding>& findings) {
  std::int32_t pause = 0;
  std::string message;
  if (slot.time.empty() || IsTimeValue(slot.time, pause)) {
    if (pause < 0) message = "negative. A run makes no pause";
  } else if (IsOutOfRangeNumber(slot.time)) {
    message = "out of range (-2147483648 to 2147483647). A run takes it as 0 and makes no pause";
  } else {
    message = "not a whole number of seconds. A run takes it as 0 and makes no pause";
  }
  if (!message.empty()) {
    Add(findings, slot.timeLine, FindingText(slot.section, "Time", Quoted(slot.time), message));
  }
}

// A path with a folder part that a start resolves from the current directory.
bool RelativeWithFolder(const std::string& name) {
  bool folder = name.find_first_of(kWindowsBuild ? "\\/:" : "/") != std::string::npos;
  return folder && !IsAbsolutePath(name, kWindowsBuild);
}

void CheckWaitTarget(const CheckedSlot& slot, std::vector<Finding>& findings) {
  auto add = [&](const std::string& message) {
    Add(findings, slot.nameLine, FindingText(slot.section, "Name", Quoted(slot.name), message));
  };
  if (RelativeWithFolder(slot.name)) {
    add("a path relative to the current directory, which at logon is not this one (often the home "
        "folder or " + std::string(kWindowsBuild ? "System32" : "/") +
        "): what a run finds there is unknown. Write the full path, such as " +
        platform::FullPath(slot.name));
  }
  std::string path = platform::ProgramPath(slot.name);
  if (path.empty()) {
    add("no such program. A run cannot start it and prints \"failed!\"");
    return;
  }
  switch (platform::KindOfProgram(path)) {
    case platform::ProgramKind::Runnable:
      break;
    case platform::ProgramKind::NotExecutable:
      add("not executable. A run cannot start it and prints \"failed!\"; make it executable "
          "(chmod +x) or start it with a shell mode word");
      break;
    case platform::ProgramKind::NoFormat:
      add("neither a program nor a script with #! on its first line. A run fails with \"Exec "
          "format error\" and prints \"failed!\"");
      break;
    case platform::ProgramKind::Document:
      add("a document; use a shell mode word to open it. A run cannot start it with \"wait\" and "
          "prints \"failed!\"");
      break;
  }
}

void CheckShellTarget(const CheckedSlot& slot, std::vector<Finding>& findings) {
  auto add = [&](int line, const std::string& key, const std::string& text, const std::string& message) {
    Add(findings, line, FindingText(slot.section, key, text, message));
  };
  bool url = IsUrl(slot.name);
  if (!platform::PathExists(slot.name) && !platform::ProgramFound(slot.name) && !url) {
    add(slot.nameLine, "Name", Quoted(slot.name),
        std::string("no such file or program, and no URL. ") +
            (kWindowsBuild ? "The shell cannot open it: a run prints \"failed!\""
                      : "A run cannot hand it to xdg-open and prints \"failed!\""));
    return;
  }
  if (!PosixDocument(slot)) return;
  if (!platform::OpenerFound()) {
    add(slot.nameLine, "Name", Quoted(slot.name),
        "a document, and there is no xdg-open to hand it to. A run prints \"failed!\"; install "
        "xdg-utils");
  }
  if (slot.name.starts_with('-')) {
    add(slot.nameLine, "Name", Quoted(slot.name),
        "begins with \"-\": xdg-open would take it for an option. Write \"./" + slot.name + "\"");
  }
  if (!slot.cmdS.empty()) {
    add(slot.cmdSLine, "CmdS", Quoted(slot.cmdS),
        "parameters for a document: a run hands the document to xdg-open alone and drops them");
  }
}

void CheckQuotedCmdS(const CheckedSlot& slot, std::vector<Finding>& findings) {
  const std::string& written = slot.writtenCmdS;
  if (written.size() < 2 || (written.front() != '"' && written.front() != '\'') ||
      written.back() != written.front() || PosixDocument(slot)) {
    return;
  }
  std::vector<std::string> arguments = ArgumentsOf(slot.cmdS);
  if (arguments.size() < 2) return;
  std::string list;
  for (const std::string& argument : arguments) list += (list.empty() ? "" : ", ") + argument;
  std::string one = kWindowsBuild ? "'\"" + slot.cmdS + "\"'" : "\"'" + slot.cmdS + "'\"";
  Add(findings, slot.cmdSLine,
      FindingText(slot.section, "CmdS", written,
                  "quoted as a whole: the reader drops the outer quotation marks, so the program "
                  "gets " + std::to_string(arguments.size()) + " arguments (" + list +
                      "). To pass one, write CmdS=" + one));
}

// Until: a condition this build can tell, and a Time to wait for it.
void CheckUntil(const CheckedSlot& slot, std::vector<Finding>& findings) {
  if (slot.until.empty()) return;
  auto add = [&](const std::string& message) {
    Add(findings, slot.untilLine, FindingText(slot.section, "Until", Quoted(slot.until), message));
  };
  StartPlan plan = PlanStart(EntryOf(slot), "");
  ParsedCondition parsed = ParseCondition(plan.until);
  if (!parsed.valid) {
    add(parsed.problem + (parsed.meant.empty() ? "" : "; \"" + parsed.meant + "\" was probably meant") +
        ". A run cannot tell it: it waits the whole Time and says \"Not ready\"");
  } else if (!ConditionAvailable(parsed.condition.kind, kWindowsBuild)) {
    add("a condition of Windows only, which this system cannot tell. A run waits the whole Time "
        "and says \"Not ready\"");
  }
  if (ParseTimeValue(slot.time) <= 0) {
    add("no Time to wait for it. A run waits for nothing; give the longest wait in Time, such as Time=60");
  }
}

// Expand and Skip: known values only.
void CheckOptionalKeys(const CheckedSlot& slot, std::vector<Finding>& findings) {
  struct Key {
    const char* key;
    const std::string& value;
    int line;
    std::string_view word;  // the one value that does something, if any
    const char* otherwise;  // what a run does with any other value
  };
  const Key keys[] = {
      {"Dir", slot.dir, slot.dirLine, {}, ""},
      {"Expand", slot.expand, slot.expandLine, kExpandYes, "leaves the texts as written"},
      {"Skip", slot.skip, slot.skipLine, kSkipRunning, "starts the entry as usual"},
  };
  for (const Key& key : keys) {
    if (key.line == 0) continue;
    if (slot.name.empty()) continue;  // the slot's own finding names the key
    if (key.word.empty() || key.value.empty() || key.value == key.word) continue;
    std::string_view text = key.value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    std::string lowered = AsciiLowered(text);
    bool meant = lowered == key.word || (key.word == kExpandYes && (lowered == "true" || lowered == "1" ||
                                                                    lowered == "on")) ||
                 (key.word == kSkipRunning && (lowered == "yes" || lowered == "true" || lowered == "1"));
    std::string message = "not \"" + std::string(key.word) + "\"";
    if (meant) message += ", which was probably meant";
    Add(findings, key.line,
        FindingText(slot.section, key.key, Quoted(key.value),
                    message + ". A run " + key.otherwise));
  }
}

// What Dir, Expand and Skip make of the slot.
void CheckPlan(const CheckedSlot& slot, const StartPlan& plan, std::vector<Finding>& findings) {
  for (const std::string& name : plan.unset) {
    int line = slot.expandLine;
    Add(findings, line,
        FindingText(slot.section, "Expand", Quoted(slot.expand),
                    "the variable " + name + " is not set here. A run leaves it as written"));
  }
  if (!plan.dir.empty() && !platform::PathExists(plan.dir)) {
    Add(findings, slot.dirLine,
        FindingText(slot.section, "Dir", Quoted(slot.dir),
                    "no such folder (" + plan.dir + "). A run cannot start the entry there and "
                    "prints \"failed!\""));
  }
  if (plan.skipWhenRunning) {
    std::string program = platform::ProgramPath(plan.name);
    if (program.empty() || platform::KindOfProgram(program) != platform::ProgramKind::Runnable) {
      Add(findings, slot.skipLine,
          FindingText(slot.section, "Skip", Quoted(slot.skip),
                      "the entry is no program but a document or URL, which nothing tells "
                      "running or not. A run starts it as usual"));
    }
  }
}

}  // namespace

std::string FindingText(const std::string& section, const std::string& key,
                        const std::string& text, const std::string& message) {
  std::string line = "[" + section + "]";
  if (!key.empty()) line += " " + key;
  if (!text.empty()) line += " " + text;
  return line + ": " + message;
}

CheckedSlots ReadCheckedSlots(const ProfileReader& reader, const PreparedProfile& text) {
  CheckedSlots slots;
  for (int number = 1; number <= kChainSlots; ++number) {
    CheckedSlot& slot = slots[number - 1];
    slot.number = number;
    slot.section = "File" + std::to_string(number);
    slot.name = reader.Value(slot.section, "Name");
    slot.cmdS = reader.Value(slot.section, "CmdS");
    slot.size = reader.Value(slot.section, "Size");
    slot.time = reader.Value(slot.section, "Time");
    slot.dir = reader.Value(slot.section, "Dir");
    slot.expand = reader.Value(slot.section, "Expand");
    slot.skip = reader.Value(slot.section, "Skip");
    slot.until = reader.Value(slot.section, "Until");
    for (const ProfileSection& section : text.sections) {
      if (SameAsciiName(section.name, slot.section)) {
        slot.sectionLine = section.line;
        break;
      }
    }
    // The first line of each key in the first section of that name, as a run reads it.
    std::pair<const char*, int*> keys[] = {
        {"Name", &slot.nameLine}, {"CmdS", &slot.cmdSLine},     {"Size", &slot.sizeLine},
        {"Time", &slot.timeLine}, {"Dir", &slot.dirLine},       {"Expand", &slot.expandLine},
        {"Skip", &slot.skipLine}, {"Until", &slot.untilLine}};
    for (const ProfileLine& line : ProfileSectionLines(text, slot.section)) {
      for (auto& [key, where] : keys) {
        if (line.hasEquals && *where == 0 && SameAsciiName(line.key, key)) {
          *where = line.line;
          if (key == std::string_view("CmdS")) slot.writtenCmdS = line.value;
        }
      }
    }
  }
  return slots;
}

ChainEntry EntryOf(const CheckedSlot& slot) {
  return {slot.name,     slot.cmdS,   slot.size, ParseTimeValue(slot.time),
          slot.dir,      slot.expand, slot.skip, slot.until};
}

void CheckSlots(const CheckedSlots& slots, std::vector<Finding>& findings) {
  for (const CheckedSlot& slot : slots) {
    CheckOptionalKeys(slot, findings);
    CheckUntil(slot, findings);
    if (slot.name.empty()) continue;
    CheckModeWord(slot, findings);
    CheckPause(slot, findings);
    // What the run starts: Name and CmdS with their variables expanded.
    StartPlan plan = PlanStart(EntryOf(slot), platform::LocateProgram().directory);
    CheckedSlot started = slot;
    started.name = plan.name;
    started.cmdS = plan.cmdS;
    if (ModeOf(slot.size) == Mode::Wait) {
      CheckWaitTarget(started, findings);
    } else {
      CheckShellTarget(started, findings);
    }
    CheckQuotedCmdS(started, findings);
    CheckPlan(slot, plan, findings);
  }
}

namespace {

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
               std::vector<std::string>& keysSeen, std::vector<Finding>& findings) {
  if (!line.hasEquals) {
    Add(findings, line.line,
        FindingText(section, Quoted(line.key), "", "a line without \"=\". A run ignores it"));
    return;
  }
  std::string text = Quoted(line.value);
  if (!IsKnownKey(line.key)) {
    Add(findings, line.line,
        FindingText(section, line.key, text,
                    "not a key of a chain entry (Name, CmdS, Size, Time, Dir, Expand, Skip, Until). "
                    "A run ignores it"));
    return;
  }
  for (const std::string& key : keysSeen) {
    if (SameAsciiName(key, line.key)) {
      Add(findings, line.line,
          FindingText(section, line.key, text,
                      "a second " + line.key + " in this section. A run reads only the first"));
      return;
    }
  }
  keysSeen.push_back(line.key);
  std::string_view value = Unquote(line.value);
  if (value.size() > kMaxProfileValue) {
    Add(findings, line.line,
        FindingText(section, line.key, Quoted(std::string(value.substr(0, 20)) + "..."),
                    std::to_string(value.size()) + " bytes long. A run cuts it to its first " +
                        std::to_string(kMaxProfileValue)));
  }
}

}  // namespace

void CheckSections(const PreparedProfile& text, const CheckedSlots& slots,
                   std::vector<Finding>& findings) {
  std::vector<std::string> seen;
  for (const ProfileSection& section : text.sections) {
    if (section.name.empty()) continue;
    int slot = ChainSlotOf(section.name);
    if (slot == 0) {
      Add(findings, section.line,
          FindingText(section.name, "", "", "not a chain section (File1 to File11). A run ignores it"));
      continue;
    }
    bool repeated = false;
    for (const std::string& earlier : seen) repeated = repeated || SameAsciiName(earlier, section.name);
    if (repeated) {
      Add(findings, section.line,
          FindingText(section.name, "", "",
                      "a second section of this name. A run reads only the first one"));
      continue;
    }
    seen.push_back(section.name);
    std::vector<ProfileLine> lines = ProfileSectionLines(text, section.name);
    std::vector<std::string> keysSeen;
    for (const ProfileLine& line : lines) CheckLine(section.name, line, keysSeen, findings);
    if (!lines.empty() && slots[slot - 1].name.empty() && slots[slot - 1].until.empty()) {
      std::string keys;
      for (const std::string& key : keysSeen) keys += (keys.empty() ? "" : ", ") + key;
      Add(findings, section.line,
          FindingText(section.name, "Name", Quoted(""),
                      "empty, while the section has other keys" +
                          (keys.empty() ? std::string() : " (" + keys + ")") +
                          ". A run skips this slot, and they have no use"));
    }
  }
}

namespace {

// What follows the start: a pause, a wait for a condition, or nothing.
std::string ThePause(const CheckedSlot& slot, const StartPlan& plan) {
  std::int32_t pause = ParseTimeValue(slot.time);
  if (pause <= 0) return ", no pause";
  if (plan.until.empty()) return ", then pause " + Seconds(pause);
  return ", then wait until " + plan.until + " holds, at most " + Seconds(pause);
}

}  // namespace

std::string WhatARunDoes(const CheckedSlot& written) {
  // The texts as a run has them, variables expanded.
  StartPlan plan = PlanStart(EntryOf(written), platform::LocateProgram().directory);
  CheckedSlot slot = written;
  slot.name = plan.name;
  slot.cmdS = plan.cmdS;
  Mode mode = ModeOf(slot.size);
  std::string line;
  if (slot.name.empty()) {
    line = "start nothing";
    return line + ThePause(slot, plan);
  }
  if (mode == Mode::Wait) {
    line = "run " + Quoted(slot.name) + (slot.cmdS.empty() ? "" : " " + slot.cmdS) +
           " and wait for its end";
  } else if (kWindowsBuild) {
    line = "open " + slot.name;
    if (!slot.cmdS.empty()) line += " with parameters " + slot.cmdS;
    line += " without waiting, " + ShowStateText(mode);
  } else if (PosixDocument(slot)) {
    line = "hand " + slot.name + " to xdg-open without waiting";
  } else {
    line = "start " + slot.name + (slot.cmdS.empty() ? "" : " " + slot.cmdS) +
           " detached, without waiting" + (mode == Mode::Hide ? ", with no output" : "");
  }
  if (!plan.dir.empty()) line += ", in " + plan.dir;
  if (plan.skipWhenRunning) line += ", unless it is already running";
  return line + ThePause(slot, plan);
}
