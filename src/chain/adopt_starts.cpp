/*
 * Carries out ordovan --adopt and shows its plan as hints for --check. AdoptLogonStarts reads the
 * chain file's bytes and has PlanAdoption decide each logon start. It appends all adopted sections
 * in one write, and only after that switches each start off; a start that stays on has its section
 * cut out again from the file as reloaded. It then looks for a logon start that already runs the
 * chain, adds one if none does, and records the added place in a note line at the end of the file
 * for --restore. PrintAdoptionPreview runs the same plan and changes nothing.
 */
#include "chain/adopt_starts.h"

#include "chain/adopt_plan.h"
#include "chain/check_logon.h"
#include "chain/logon_switch.h"
#include "config/chain_file_edit.h"
#include "console/output.h"
#include "text/command_line.h"

namespace {

// The label both for an adopted start's own line and for its failure lines, e.g. "Slot 4:
// C:\z.exe, from" followed by the place the start was read from.
std::string Shown(const AdoptedStart& adopted) {
  return "Slot " + std::to_string(adopted.slot) + ": " + adopted.Value(ChainKey::Name) + ", from " +
         adopted.start.place;
}

// The lines of the sections of these slots.
std::vector<LineRange> SectionsOf(const Chain& chain, const std::vector<int>& slots) {
  std::vector<LineRange> ranges;
  for (int slot : slots) {
    // Slot numbers count from 1, so slot n is chain.slots[n - 1]; a sectionLine of 0 means the
    // slot has no section in the file and gives no range to remove.
    int line = chain.slots[slot - 1].sectionLine;
    if (line != 0) ranges.push_back(SectionLinesAt(chain.text, line));
  }
  return ranges;
}

// Whether bytes end with a line end, in any encoding.
bool EndsWithLineEnd(const std::string& text) { return text.ends_with('\n') || text.ends_with('\r'); }

}  // namespace

// Two bulleted lines, so the reason stands on its own line under the item that failed.
void PrintChangeFailed(const std::string& shown, const std::string& why) {
  PrintLine({Bullet(), Text("<"), Text(shown), Text("> failed!")});
  PrintLine({Bullet(), Text(why)});
}

LogonChangeResult AdoptLogonStarts(const LoadedConfig& config) {
  LogonChangeResult result;
  // The file as it is on disk; config has it as a run reads it.
  const platform::FileBytes current = platform::ReadFileBytes(config.path);
  // A file that exists but cannot be read stops everything before a plan is made; a missing file
  // is the case of a new chain and goes on.
  if (!current.read && !current.missing) {
    PrintChangeFailed("Configuration file " + config.path, config.path + ": " + current.reason);
    result.everyChangeMade = false;
    return result;
  }
  std::optional<ProfileEncoding> encoding;
  // Only an existing file has an encoding; for a new one PlanAdoption gets none, and the encoding
  // is chosen below once the file's text is known.
  if (current.read) encoding = DetectProfileEncoding(current.bytes);
  const platform::LogonPlaces places = platform::ReadLogonPlaces();
  AdoptPlan plan = PlanAdoption(config.chain, encoding, places);

  // The slots first, all in one write: a start is switched off only once
  // the chain holds it.
  std::vector<AdoptedStart> adopted;
  // When nothing is adopted nothing is written, so a missing file stays missing.
  if (!plan.adopted.empty()) {
    std::optional<std::string> bytes;
    if (current.read) {
      // An existing file keeps its bytes as they are: the sections are converted to its line end
      // and encoding and appended after them. ChainFileBytes gives no value when a character
      // cannot be held in that encoding.
      const std::string lineEnd = ChainFileLineEnd(config.chain->text.text);
      bytes = ChainFileBytes(plan.sectionsText, lineEnd, *encoding, false);
      if (bytes) bytes = current.bytes + *bytes;
    } else {
      // A new file begins with kAdoptedFileHeader, and its encoding is chosen from the whole text.
      std::string text = std::string(kAdoptedFileHeader) + plan.sectionsText;
      bytes = ChainFileBytes(text, ChainFileLineEnd(""), NewChainFileEncoding(text), true);
    }
    // A new chain may be the first in an installed program's chain folder.
    std::string folder = SplitAfterLastSeparator(config.path, kWindowsBuild ? "\\/" : "/").directory;
    // The first failing step gives the reason: a character the encoding cannot hold, then making
    // the folder of a new file, then the write itself. An empty reason means every step so far
    // succeeded.
    std::string why = !bytes ? "a character the file cannot hold"
                      : !current.read && !folder.empty() ? platform::MakeFolders(folder)
                                                               : std::string();
    if (why.empty() && bytes) why = platform::ReplaceFileBytes(config.path, *bytes);
    if (!why.empty()) {
      // The write failed, so no start has been switched off yet: each planned start is reported as
      // failed and nothing else is changed.
      for (const AdoptedStart& start : plan.adopted) PrintChangeFailed(Shown(start), config.path + ": " + why);
      result.everyChangeMade = false;
      return result;
    }
    // Only once the sections are on disk do the planned starts become the ones to switch off.
    adopted = plan.adopted;
  }

  std::vector<int> undo;
  int adoptedCount = 0;
  for (const AdoptedStart& start : adopted) {
    // A start that stays on is not counted as adopted: its slot goes into undo so that its section
    // is taken out of the file below, and the loop goes on with the rest.
    if (std::string why = SwitchOff(start); !why.empty()) {
      PrintChangeFailed(Shown(start), why + "; its slot is taken out again");
      undo.push_back(start.slot);
      result.everyChangeMade = false;
      continue;
    }
    ++adoptedCount;
    PrintLine({Bullet(), Text(Shown(start))});
  }
  for (const LeftAlone& left : plan.leftAlone) {
    PrintLine({Bullet(), Text("Left alone: "), Text(left.place), Text(": "), Text(left.why)});
  }
  // Places that could not be read are counted with those left alone in the summary.
  for (const std::string& place : places.unreadable) {
    PrintLine({Bullet(), Text("Left alone, cannot be read: "), Text(place)});
  }

  // What the chain file now holds, read as a run reads it.
  LoadedConfig now = LoadConfig(config.path, "");
  // The sections to remove are looked up in the file as reloaded, where the appended sections now
  // have lines. WithoutLines drops those lines from the current bytes in their detected encoding,
  // and the file is loaded again so the logon start step sees the chain without them.
  if (!undo.empty() && now.chain) {
    platform::FileBytes file = platform::ReadFileBytes(config.path);
    std::string why = file.read ? platform::ReplaceFileBytes(
                                      config.path, WithoutLines(file.bytes, DetectProfileEncoding(file.bytes),
                                                                SectionsOf(*now.chain, undo)))
                                : file.reason;
    if (!why.empty()) PrintChangeFailed("Configuration file " + config.path, config.path + ": " + why);
    now = LoadConfig(config.path, "");
  }

  // The chain's own logon start, unless one is there already.
  if (now.chain) {
    // RunsThisChain matches a start's command against this chain's path; any match means the chain
    // already starts at logon and no start is added.
    std::vector<std::string> startedBy;
    for (const platform::LogonStart& start : places.starts) {
      if (RunsThisChain(start.command, config.path)) startedBy.push_back(start.place);
    }
    for (const std::string& place : startedBy) {
      PrintLine({Bullet(), Text("Logon start: "), Text(place), Text(" runs this chain")});
    }
    if (startedBy.empty()) {
      std::string place;
      std::string why = AddChainLogonStart(config.path, place);
      // The file is read again after AddChainLogonStart so the note goes after its current bytes.
      // If it cannot be read, or the note cannot be written, the added start is removed again, so
      // --restore is never left without a note for it.
      platform::FileBytes file = platform::ReadFileBytes(config.path);
      if (why.empty() && !file.read) {
        why = config.path + ": " + file.reason;
        RemoveChainLogonStart(place);
      } else if (why.empty()) {
        // A note for --restore, on a line of its own after the file's last.
        std::string note = std::string(kAddedLogonStartNote) + place;
        // The note gets a line of its own: a newline after it when the file already ends with a
        // line end, before it otherwise. ChainFileBytes is given the chain's own line end for that
        // newline.
        note = EndsWithLineEnd(file.bytes) ? note + "\n" : "\n" + note;
        std::optional<std::string> bytes = ChainFileBytes(note, ChainFileLineEnd(now.chain->text.text),
                                                          DetectProfileEncoding(file.bytes), false);
        why = bytes ? platform::ReplaceFileBytes(config.path, file.bytes + *bytes)
                    : "the chain file's code page cannot hold " + place;
        if (!why.empty()) RemoveChainLogonStart(place);
      }
      if (why.empty()) {
        PrintLine({Bullet(), Text("Logon start: "), Text(place), Text(" runs this chain (added)")});
      } else {
        PrintChangeFailed("Logon start", why);
        result.everyChangeMade = false;
      }
    }
  }
  // The reloaded config has no chain when no file was made, as when nothing was adopted into a
  // file that did not exist.
  if (!now.chain) PrintLine({Bullet(), Text("Nothing adopted, so no chain file was made")});
  // Left alone counts the plan's refusals and the unreadable places; starts that were taken out
  // again because they could not be switched off are in neither count.
  PrintLine({Bullet(), Number(adoptedCount), Text(" adopted, "),
             Number(static_cast<std::int32_t>(plan.leftAlone.size() + places.unreadable.size())),
             Text(" left alone")});
  return result;
}

// The file is read only to learn its encoding, which is passed to PlanAdoption as AdoptLogonStarts
// passes it. places is the list --check already read, so the hints and the findings rest on the
// same starts.
void PrintAdoptionPreview(const std::string& configPath, const Chain& chain, const platform::LogonPlaces& places) {
  platform::FileBytes file = platform::ReadFileBytes(configPath);
  std::optional<ProfileEncoding> encoding;
  if (file.read) encoding = DetectProfileEncoding(file.bytes);
  AdoptPlan plan = PlanAdoption(chain, encoding, places);
  for (const AdoptedStart& start : plan.adopted) {
    PrintLine({Bullet(), Text("Hint: ordovan --adopt would move "), Text(start.start.place), Text(" into slot "),
               Number(start.slot)});
  }
  for (const LeftAlone& left : plan.leftAlone) {
    PrintLine({Bullet(), Text("Hint: ordovan --adopt would leave "), Text(left.place), Text(" alone: "),
               Text(left.why)});
  }
}
