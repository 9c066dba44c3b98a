#include "chain/check_chain.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chain/check_findings.h"
#include "chain/check_logon.h"
#include "config/load_config.h"
#include "console/output.h"
#include "main/end_program.h"
#include "platform/platform.h"

namespace {

void PrintPlural(std::int32_t count, const char* one, const char* many, std::string& out) {
  out += std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void RunCheck(const std::string& argument, const std::string& extraArgument) {
  std::string path = ConfigPath(platform::LocateProgram().directory, argument);
  PrintLine({Bullet(), Text("Configuration file: "), Text(path)});
  platform::OpenedConfig config = platform::OpenConfigFile(path);
  if (!config.reader) ReportMissingConfig(path, config);
  int findings = CheckChain(*config.reader, {path, extraArgument, true});
  config.reader.reset();
  EndProgram(findings == 0 ? kExitOk : kExitCheckFindings);
}

int CheckChain(const ProfileReader& reader, const CheckRequest& request) {
  PreparedProfile text = PrepareProfile(reader.Text());
  CheckedSlots slots = ReadCheckedSlots(reader, text);
  std::vector<Finding> findings;
  if (!request.extraArgument.empty()) {
    findings.push_back({0, "the argument \"" + request.extraArgument +
                               "\" is more than --check takes (CONFIG only): it is ignored"});
  }
  bool anything = std::any_of(slots.begin(), slots.end(),
                              [](const CheckedSlot& slot) { return !slot.name.empty(); });
  if (!anything) {
    findings.push_back({0, "nothing to run: no section [File1] to [File11] has a Name. A run "
                           "starts nothing"});
  }
  CheckSlots(slots, findings);
  CheckSections(text, slots, findings);
  std::vector<std::string> unreadable;
  if (request.logonPlaces) CheckLogonPlaces(request.configPath, slots, findings, unreadable);
  // In the order of the file, those about the file as a whole first.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });

  std::int32_t entries = 0;
  for (const CheckedSlot& slot : slots) {
    if (slot.name.empty() && slot.until.empty()) continue;
    if (!slot.name.empty()) ++entries;
    PrintLine({Bullet(), Text("Slot "), Number(slot.number), Text(": "), Text(WhatARunDoes(slot))});
  }
  for (const Finding& finding : findings) {
    if (finding.line > 0) {
      PrintLine({Bullet(), Text("line "), Number(finding.line), Text(": "), Text(finding.text)});
    } else {
      PrintLine({Bullet(), Text(finding.text)});
    }
  }
  for (const std::string& place : unreadable) {
    PrintLine({Bullet(), Text("Not checked, cannot be read: "), Text(place)});
  }
  std::string summary;
  PrintPlural(entries, "entry", "entries", summary);
  summary += ", ";
  PrintPlural(static_cast<std::int32_t>(findings.size()), "finding", "findings", summary);
  PrintLine({Bullet(), Text(summary)});
  return static_cast<int>(findings.size());
}
