/*
 * Checks a chain's profile text and its entries and turns each mistake into a finding: a line
 * number plus a text that also says what a run does instead. CheckSections walks the raw sections
 * and lines, flagging unknown or repeated sections, lines without "=", unknown, repeated or
 * overlong keys, and slots that have keys but no Name. CheckEntry runs the per-entry checks in a
 * fixed order, and the checks that need a StartDecision are skipped when it is null. A few remarks
 * are sent to a separate hints list rather than to the findings. FindingText gives every message
 * the same "[section] key text: message" shape, and WhatARunDoes describes a slot's start and
 * pause in one sentence.
 */
#include "chain/check_findings.h"

#include <cstdint>

#include "config/time_value.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/command_line.h"
#include "text/expand_variables.h"
#include "text/ready_condition.h"

namespace {

// Wraps the text in double quotes without escaping any quote inside it, so a value holding quotes
// shows them as they stand.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The mode that a text names once letter case and blanks are set aside;
// Other when there is none.
Mode MeantMode(const std::string& size) { return ModeOf(AsciiLowered(TrimBlanks(size))); }

// Wait and Other fall through to "shown normally", which matches what CheckModeWord tells the user
// a run does with a Size it cannot use.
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

// Only exactly 1 is singular. Seconds(1) gives "1 second", while Seconds(0) and Seconds(5) give "0
// seconds" and "5 seconds".
std::string Seconds(std::int32_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

void Add(std::vector<Finding>& findings, int line, const std::string& text) {
  findings.push_back({line, text});
}

// Finds the line the key was read from in this entry and names the key by its row name, so callers
// pass only the key and the texts.
void Add(std::vector<Finding>& findings, const ChainEntry& entry, ChainKey key, const std::string& text,
         const std::string& message) {
  Add(findings, entry.Line(key), FindingText(entry.Section(), std::string(RowOf(key).name), text, message));
}

// Reports only when Size has text yet the entry's mode came out Other. MeantMode then retries with
// case and blanks set aside, to suggest the word that was probably meant.
void CheckModeWord(const ChainEntry& entry, std::vector<Finding>& findings) {
  const std::string& size = entry.Value(ChainKey::Size);
  if (size.empty() || entry.mode != Mode::Other) return;
  Mode meant = MeantMode(size);
  std::string message = "not a mode word";
  if (meant != Mode::Other) message += "; \"" + std::string(ModeWord(meant)) + "\" was probably meant";
  // A Wait word gets its own wording because the user expected a wait that a run will not make.
  if (meant == Mode::Wait) {
    message += ". A run does not wait for this entry: it opens it without waiting, shown normally";
  } else {
    message += ". A run opens this entry without waiting, shown normally";
  }
  Add(findings, entry, ChainKey::Size, Quoted(size), message);
}

// An empty Time leaves pause at 0 and gives no finding. IsTimeValue fills pause, so a negative
// number is reported separately from text that is no number at all. The out-of-range test comes
// before the general one so that a too-large number gets the more exact message.
void CheckPause(const ChainEntry& entry, std::vector<Finding>& findings) {
  const std::string& time = entry.Value(ChainKey::Time);
  std::int32_t pause = 0;
  std::string message;
  if (time.empty() || IsTimeValue(time, pause)) {
    if (pause < 0) message = "negative. A run makes no pause";
  } else if (IsOutOfRangeNumber(time)) {
    message = "out of range (-2147483648 to 2147483647). A run takes it as 0 and makes no pause";
  } else {
    message = "not a whole number of seconds. A run takes it as 0 and makes no pause";
  }
  if (!message.empty()) Add(findings, entry, ChainKey::Time, Quoted(time), message);
}

// A variable written in Name or Dir without Expand=yes: a run takes the text
// as it stands, which is rarely what was meant. Returns whether Name has one.
bool CheckUnexpanded(const ChainEntry& entry, std::vector<Finding>& findings) {
  // With Expand on, the texts are expanded by a run, so there is nothing to report and Name counts
  // as having no variable.
  if (entry.expand) return false;
  bool inName = false;
  for (ChainKey key : {ChainKey::Name, ChainKey::Dir}) {
    const std::string& text = entry.Value(key);
    // The lookup reads the environment of the process doing the check, so the "would be" text
    // shows this machine's values, not necessarily those at logon.
    VariableLookup lookup = [](const std::string& name) { return platform::EnvironmentVariable(name); };
    // Percent syntax on Windows builds, dollar syntax elsewhere. A text that comes back unchanged
    // names no variable and is passed over.
    Expanded out = kWindowsBuild ? ExpandPercentVariables(text, lookup) : ExpandDollarVariables(text, lookup);
    if (out.text == text) continue;
    // Only a variable in Name matters to the caller. CheckStart uses it to hold back the
    // relative-path finding, since the path changes once it is expanded.
    inName = inName || key == ChainKey::Name;
    Add(findings, entry, key, Quoted(text),
        "names an environment variable, which a run takes as written without Expand=yes (here it "
        "would be " + out.text + "). Add Expand=yes to the section");
  }
  return inName;
}

// What the start decision says cannot work, each with what a run does.
void CheckStart(const ChainEntry& entry, const StartDecision& decision, bool variableInName,
                std::vector<Finding>& findings) {
  // These helpers fix the key and the quoted text, so each case below passes only its message.
  auto name = [&](const std::string& message) {
    Add(findings, entry, ChainKey::Name, Quoted(entry.name), message);
  };
  auto dir = [&](const std::string& what) {
    Add(findings, entry, ChainKey::Dir, Quoted(entry.Value(ChainKey::Dir)),
        what + " (" + entry.dir + "). A run cannot start the entry there and prints \"failed!\"");
  };
  // Without Dir a relative path is relative to wherever Ordovan was started.
  if (decision.way == StartWay::Wait && entry.dir.empty() && !variableInName &&
      HasFolderPart(entry.name, kWindowsBuild) && !IsAbsolutePath(entry.name, kWindowsBuild)) {
    // The full path meant is most likely the file beside the program or in
    // the folder --check runs in; with neither, Dir names the folder.
    std::string beside = JoinPath(platform::LocateProgram().directory, entry.name, kWindowsBuild);
    std::string here = platform::FullPath(entry.name);
    // The suggested full path prefers the program's own folder, then the folder the check runs in,
    // and otherwise points to Dir.
    std::string fix = platform::PathExists(beside) ? "Write the full path, such as " + beside
                      : platform::PathExists(here) ? "Write the full path, such as " + here
                                                   : "Write the full path, or give its folder in Dir";
    name("a path relative to the current directory, which at logon is not this one (often the home "
         "folder or " + std::string(kWindowsBuild ? "System32" : "/") +
         "): what a run finds there is unknown. " + fix);
  }
  // A decision carries one problem, and each problem maps to a single finding: on Name, or on Dir
  // for the folder cases.
  switch (decision.problem) {
    case StartProblem::None: break;
    case StartProblem::NoSuchProgram:
      name("no such program. A run cannot start it and prints \"failed!\"");
      break;
    case StartProblem::NotExecutable:
      name("not executable. A run cannot start it and prints \"failed!\"; make it executable "
           "(chmod +x) or start it with a shell mode word");
      break;
    case StartProblem::NoFormat:
      name("neither a program nor a script with #! on its first line. A run fails with \"Exec "
           "format error\" and prints \"failed!\"");
      break;
    case StartProblem::DocumentForWait:
      name("a document; use a shell mode word to open it. A run cannot start it with \"wait\" and "
           "prints \"failed!\"");
      break;
    case StartProblem::NoSuchFile:
      name(std::string("no such file or program, and no URL. ") +
           (kWindowsBuild ? "The shell cannot open it: a run prints \"failed!\""
                          : "A run cannot hand it to xdg-open and prints \"failed!\""));
      break;
    case StartProblem::NoOpener:
      name("a document, and there is no xdg-open to hand it to. A run prints \"failed!\"; install "
           "xdg-utils");
      break;
    case StartProblem::DirMissing: dir("no such folder"); break;
    case StartProblem::DirNotFolder: dir("not a folder but a file"); break;
    case StartProblem::DirNotEnterable: dir("a folder this user may not enter"); break;
  }
  // The checks below apply only to documents handed to xdg-open. A missing file has already been
  // reported above and needs no more.
  if (decision.way != StartWay::Opener || decision.problem == StartProblem::NoSuchFile) return;
  // For example, a Name of "-notes.txt" gets the advice to write "./-notes.txt".
  if (entry.name.starts_with('-')) {
    name("begins with \"-\": xdg-open would take it for an option. Write \"./" + entry.name + "\"");
  }
  if (!entry.cmdS.empty()) {
    Add(findings, entry, ChainKey::CmdS, Quoted(entry.cmdS),
        "parameters for a document: a run hands the document to xdg-open alone and drops them");
  }
}

// writtenCmdS is the text as it stood in the file, before the reader dropped any outer quotes;
// cmdS is what remains.
void CheckQuotedCmdS(const ChainEntry& entry, const StartDecision& decision, std::vector<Finding>& findings) {
  const std::string& written = entry.writtenCmdS;
  // Goes on only when the written text is at least two characters long and begins and ends with
  // the same quote mark. Opener entries drop CmdS anyway, and CheckStart already reports that.
  if (written.size() < 2 || (written.front() != '"' && written.front() != '\'') ||
      written.back() != written.front() || decision.way == StartWay::Opener) {
    return;
  }
  // An outer pair around a value that is quoted itself ("" ... "") is there
  // to keep the inner one, as --adopt writes it: no mistake.
  const std::string& value = entry.Value(ChainKey::CmdS);
  auto quote = [](char c) { return c == '"' || c == '\''; };
  // For example, a written "'a b'" leaves 'a b' as the value; its inner quotes still group the
  // words, so nothing is reported.
  if (value.size() >= 2 && quote(value.front()) && quote(value.back())) return;
  // On Windows, "x " goes in front so that the text is split the way the tail of a full command
  // line is split. Other builds reuse the arguments already stored on the entry.
  std::vector<std::string> arguments = kWindowsBuild ? ArgumentsOfCommandLine("x " + entry.cmdS) : entry.arguments;
  // With a single argument, dropping the outer quotes changes nothing that matters, so there is no
  // finding.
  if (arguments.size() < 2) return;
  std::string list;
  for (const std::string& argument : arguments) list += (list.empty() ? "" : ", ") + argument;
  // Suggests nesting quotes of the other kind. Elsewhere, a cmdS of a b gives CmdS="'a b'"; on
  // Windows the double quotes go inside.
  std::string one = kWindowsBuild ? "'\"" + entry.cmdS + "\"'" : "\"'" + entry.cmdS + "'\"";
  Add(findings, entry, ChainKey::CmdS, written,
      "quoted as a whole: the reader drops the outer quotation marks, so the program gets " +
          std::to_string(arguments.size()) + " arguments (" + list + "). To pass one, write CmdS=" + one);
}

// Until: a condition this build can tell, and a Time to wait for it.
void CheckUntil(const ChainEntry& entry, const StartDecision* decision, std::vector<Finding>& findings) {
  // Without an Until value, none of the checks below apply.
  if (entry.Value(ChainKey::Until).empty()) return;
  auto add = [&](const std::string& message) {
    Add(findings, entry, ChainKey::Until, Quoted(entry.Value(ChainKey::Until)), message);
  };
  const ParsedCondition& parsed = entry.until;
  // An unreadable condition reports the parser's problem, plus its suggestion when it has one.
  if (!parsed.valid) {
    add(parsed.problem + (parsed.meant.empty() ? "" : "; \"" + parsed.meant + "\" was probably meant") +
        ". A run cannot tell it: it waits the whole Time and says \"Not ready\"");
  } else if (!ConditionAvailable(parsed.condition.kind, kWindowsBuild)) {
    add("a condition of Windows only, which this system cannot tell. A run waits the whole Time "
        "and says \"Not ready\"");
  }
  // Reported whether or not the condition is valid: a condition is only waited for within a
  // positive Time.
  if (entry.pause <= 0) {
    add("no Time to wait for it. A run waits for nothing; give the longest wait in Time, such as Time=60");
  }
  if (parsed.valid && parsed.condition.kind == ConditionKind::Settled) {
    // A null decision here means the slot starts no program, as the message says.
    if (decision == nullptr) {
      add("settled waits for the program this slot starts, and a slot without a Name starts none. A run "
          "takes it as met at once");
    } else if (decision->way == StartWay::Wait) {
      add("settled after \"wait\": the program has ended before the pause begins, so a run takes it as "
          "met at once; start it with a shell mode word to wait until it has finished starting");
    }
  }
}

// A fixed pause after a program started without waiting: settled would end
// it as soon as the program has finished starting.
void HintSettled(const ChainEntry& entry, const StartDecision& decision, std::vector<Finding>& hints) {
  // A hint is given only for a positive pause with no Until, where the entry starts a program
  // without waiting and not a document.
  if (entry.pause <= 0 || !entry.untilText.empty() || decision.way == StartWay::Wait ||
      decision.document || !decision.Starts()) {
    return;
  }
  // The hint goes to the separate hints list, so it does not count among the findings.
  hints.push_back({entry.Line(ChainKey::Time),
                   FindingText(entry.Section(), "Time", Quoted(entry.Value(ChainKey::Time)),
                               "a fixed pause; Until=settled would end it as soon as the program has "
                               "finished starting, with Time as the longest wait")});
}

// Expand and Skip: known values only.
void CheckOptionalKeys(const ChainEntry& entry, std::vector<Finding>& findings) {
  struct Key {
    ChainKey key;
    std::string_view word;  // the one value that does something
    std::vector<std::string_view> meaning;  // other values that mean the same to a person
    const char* otherwise;  // what a run does with any other value
  };
  // Each row gives the single accepted word and the other values a person would likely mean by it.
  const Key keys[] = {
      {ChainKey::Expand, kExpandYes, {"yes", "true", "1", "on"}, "leaves the texts as written"},
      {ChainKey::Skip, kSkipRunning, {"running", "yes", "true", "1"}, "starts the entry as usual"},
  };
  // A slot that starts nothing is reported by its own finding, so its optional keys are not
  // checked here.
  if (!entry.Starts()) return;  // the slot's own finding names the key
  for (const Key& key : keys) {
    const std::string& value = entry.Value(key.key);
    // Only the exact word passes. Any other text is reported, with "probably meant" added when its
    // trimmed, lowered form is in the row's list; " Yes " for Skip, for example, lowers to "yes".
    if (value.empty() || value == key.word) continue;
    std::string lowered = AsciiLowered(TrimBlanks(value));
    bool meant = std::find(key.meaning.begin(), key.meaning.end(), lowered) != key.meaning.end();
    std::string message = "not \"" + std::string(key.word) + "\"";
    if (meant) message += ", which was probably meant";
    Add(findings, entry, key.key, Quoted(value), message + ". A run " + key.otherwise);
  }
}

// What Expand and Skip make of the slot.
void CheckPlan(const ChainEntry& entry, const StartDecision& decision, std::vector<Finding>& findings) {
  // entry.unset holds the names that expansion could not find. Each one gets its own finding, all
  // placed on Expand's line.
  for (const std::string& name : entry.unset) {
    Add(findings, entry, ChainKey::Expand, Quoted(entry.Value(ChainKey::Expand)),
        "the variable " + name + " is not set here. A run leaves it as written");
  }
  // A start with no program and no problem is a document or URL, which has no process whose
  // running state could be checked.
  if (entry.skipRunning && decision.program.empty() && decision.problem == StartProblem::None) {
    Add(findings, entry, ChainKey::Skip, Quoted(entry.Value(ChainKey::Skip)),
        "the entry is no program but a document or URL, which nothing tells running or not. A run "
        "starts it as usual");
  }
}

}  // namespace

std::string FindingText(const std::string& section, const std::string& key,
                        const std::string& text, const std::string& message) {
  // For example, ("File2", "Time", "\"abc\"", "msg") gives [File2] Time "abc": msg. An empty key
  // or text is left out together with its space.
  std::string line = "[" + section + "]";
  if (!key.empty()) line += " " + key;
  if (!text.empty()) line += " " + text;
  return line + ": " + message;
}

void CheckEntry(const ChainEntry& entry, const StartDecision* decision, std::vector<Finding>& findings,
                std::vector<Finding>& hints) {
  // The two checks that can work without a decision run first. The return below keeps the later
  // ones from dereferencing a null decision, and the call order also sets the order of the
  // findings.
  CheckOptionalKeys(entry, findings);
  CheckUntil(entry, decision, findings);
  if (decision == nullptr) return;
  HintSettled(entry, *decision, hints);
  CheckModeWord(entry, findings);
  CheckPause(entry, findings);
  // Must run before CheckStart, which uses its result to hold back the relative-path finding.
  bool variableInName = CheckUnexpanded(entry, findings);
  CheckStart(entry, *decision, variableInName, findings);
  CheckQuotedCmdS(entry, *decision, findings);
  CheckPlan(entry, *decision, findings);
}

namespace {

// The number of a chain section name (File1 to File11), or 0.
int ChainSlotOf(const std::string& section) {
  // Matching ignores letter case, so "file3" gives 3, while "File0" and "File12" give 0.
  for (int slot = 1; slot <= kChainSlots; ++slot) {
    if (SameAsciiName(section, "File" + std::to_string(slot))) return slot;
  }
  return 0;
}

// One line of a chain section: a line without '=', another key, a repeated
// key, a value the reader cuts. keysSeen collects the keys read so far.
void CheckLine(const std::string& section, const ProfileLine& line,
               std::vector<std::string>& keysSeen, std::vector<Finding>& findings) {
  // A line without "=" is reported by its quoted key text alone and is checked no further.
  if (!line.hasEquals) {
    Add(findings, line.line,
        FindingText(section, Quoted(line.key), "", "a line without \"=\". A run ignores it"));
    return;
  }
  std::string text = Quoted(line.value);
  // Unknown keys are not added to keysSeen, so every repetition of one gets the unknown-key
  // finding again.
  if (FindChainKey(line.key) == nullptr) {
    Add(findings, line.line,
        FindingText(section, line.key, text,
                    "not a key of a chain entry (" + ChainKeyList() + "). A run ignores it"));
    return;
  }
  // Repeats are found regardless of letter case. A second occurrence is not added again, so its
  // value is not length-checked.
  for (const std::string& key : keysSeen) {
    if (SameAsciiName(key, line.key)) {
      Add(findings, line.line,
          FindingText(section, line.key, text,
                      "a second " + line.key + " in this section. A run reads only the first"));
      return;
    }
  }
  keysSeen.push_back(line.key);
  // Length is measured after unquoting. The finding shows the first 20 bytes followed by "...".
  std::string_view value = Unquote(line.value);
  if (value.size() > kMaxProfileValue) {
    Add(findings, line.line,
        FindingText(section, line.key, Quoted(std::string(value.substr(0, 20)) + "..."),
                    std::to_string(value.size()) + " bytes long. A run cuts it to its first " +
                        std::to_string(kMaxProfileValue)));
  }
}

}  // namespace

void CheckSections(const Chain& chain, std::vector<Finding>& findings) {
  const PreparedProfile& text = chain.text;
  std::vector<std::string> seen;
  for (const ProfileSection& section : text.sections) {
    // A section with an empty name is passed over.
    if (section.name.empty()) continue;
    int slot = ChainSlotOf(section.name);
    if (slot == 0) {
      Add(findings, section.line,
          FindingText(section.name, "", "", "not a chain section (File1 to File11). A run ignores it"));
      continue;
    }
    bool repeated = false;
    // Repeats are found regardless of letter case, and only the first section of a name has its
    // lines checked.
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
    // Slots are numbered from 1, while the slots array starts at 0.
    const ChainEntry& entry = chain.slots[slot - 1];
    // Gate slots may have keys without a Name. The listed keys are the known ones, in the order
    // they were first seen.
    if (!lines.empty() && !entry.Starts() && !entry.IsGate()) {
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
std::string ThePause(const ChainEntry& entry) {
  // A pause of 0 or less means no pause, whatever Until says.
  if (entry.pause <= 0) return ", no pause";
  if (entry.untilText.empty()) return ", then pause " + Seconds(entry.pause);
  // On Windows, settled on a document can hold at once, so the sentence says so.
  if (kWindowsBuild && entry.until.valid && entry.until.condition.kind == ConditionKind::Settled) {
    // A document handed to a program that already runs leaves no process of
    // its own to watch.
    return ", then wait until it has settled (at once when a program already running opens it), at most " +
           Seconds(entry.pause);
  }
  return ", then wait until " + entry.untilText + " holds, at most " + Seconds(entry.pause);
}

}  // namespace

std::string WhatARunDoes(const ChainEntry& entry, const StartDecision* decision) {
  // Without a decision there is no start, only the pause part.
  if (decision == nullptr) return "start nothing" + ThePause(entry);
  const std::string& name = entry.name;
  const std::string& cmdS = entry.cmdS;
  std::string line;
  switch (decision->way) {
    case StartWay::Wait:
      // Only the Wait form quotes the name, which marks where the program path ends.
      line = "run " + Quoted(name) + (cmdS.empty() ? "" : " " + cmdS) + " and wait for its end";
      break;
    case StartWay::Shell:
      line = "open " + name;
      if (!cmdS.empty()) line += " with parameters " + cmdS;
      line += " without waiting, " + ShowStateText(entry.mode);
      break;
    case StartWay::Opener:
      line = "hand " + name + " to xdg-open without waiting";
      break;
    case StartWay::Detached:
      line = "start " + name + (cmdS.empty() ? "" : " " + cmdS) + " detached, without waiting" +
             (entry.mode == Mode::Hide ? ", with no output" : "");
      break;
  }
  // The folder comes before the skip clause and the pause, so the sentence follows the order of a
  // run.
  if (!entry.dir.empty()) line += ", in " + entry.dir;
  if (entry.skipRunning) line += ", unless it is already running";
  return line + ThePause(entry);
}
