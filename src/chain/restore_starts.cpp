#include "chain/restore_starts.h"

#include "chain/adopt_plan.h"
#include "chain/logon_switch.h"
#include "config/chain_file_edit.h"
#include "config/from_place.h"
#include "console/output.h"

namespace {

// The notes of added logon starts: each one's line and place.
std::vector<std::pair<int, std::string>> AddedLogonStarts(std::string_view text) {
  std::vector<std::pair<int, std::string>> notes;
  const std::string_view prefix = kAddedLogonStartNote;
  int line = 1;
  for (std::size_t begin = 0; begin <= text.size();) {
    std::size_t end = text.find_first_of("\r\n", begin);
    std::string_view content = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (content.starts_with(prefix)) notes.emplace_back(line, std::string(content.substr(prefix.size())));
    if (end == std::string_view::npos) break;
    begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    ++line;
  }
  return notes;
}

}  // namespace

LogonChangeResult RestoreLogonStarts(const LoadedConfig& config) {
  LogonChangeResult result;
  const Chain& chain = *config.chain;
  std::vector<LineRange> taken;
  int restored = 0;
  for (const ChainEntry& entry : chain.slots) {
    const std::string& from = entry.Value(ChainKey::From);
    if (from.empty() || entry.sectionLine == 0) continue;
    FromValue value = ParseFrom(from);
    std::string shown = "Slot " + std::to_string(entry.number) + ": " + entry.Value(ChainKey::Name) + ", back to " +
                        value.place;
    if (std::string why = SwitchOn(value); !why.empty()) {
      PrintChangeFailed(shown, why + "; its slot stays, so that it still starts once");
      result.everyChangeMade = false;
      continue;
    }
    PrintLine({Bullet(), Text(shown)});
    ++restored;
    taken.push_back(SectionLinesAt(chain.text, entry.sectionLine));
  }
  for (const auto& [line, place] : AddedLogonStarts(chain.text.text)) {
    if (std::string why = RemoveChainLogonStart(place); !why.empty()) {
      PrintChangeFailed("Logon start " + place, why);
      result.everyChangeMade = false;
      continue;
    }
    PrintLine({Bullet(), Text("Logon start: "), Text(place), Text(" removed")});
    taken.push_back({line, line + 1});
  }
  if (!taken.empty()) {
    platform::FileBytes file = platform::ReadFileBytes(config.path);
    std::string why = file.reason;
    if (file.read) {
      ProfileEncoding encoding = DetectProfileEncoding(file.bytes);
      std::string rest = WithoutLines(file.bytes, encoding, taken);
      // A file that --adopt made goes once nothing but its first lines is left.
      std::optional<std::string> made =
          ChainFileBytes(kAdoptedFileHeader, ChainFileLineEnd(chain.text.text), encoding, true);
      why = made && rest == *made ? platform::RemoveFile(config.path) : platform::ReplaceFileBytes(config.path, rest);
    }
    if (!why.empty()) {
      PrintChangeFailed("Configuration file " + config.path, config.path + ": " + why);
      result.everyChangeMade = false;
    }
  }
  if (taken.empty() && result.everyChangeMade) {
    PrintLine({Bullet(), Text("Nothing to put back: no slot has From=")});
  }
  PrintLine({Bullet(), Number(restored), Text(" put back")});
  return result;
}
