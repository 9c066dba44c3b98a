/*
 * Implements --check. Each slot is decided once with DecideStart, the decision a run makes;
 * CheckEntry turns it into findings and hints, and WhatARunDoes describes it. Section checks and,
 * when asked, logon place checks add more findings. Output comes in a fixed order: the slot lines,
 * the findings sorted by line, the unreadable places, the hints, the adoption preview, then a
 * summary. Only findings are returned as the count.
 */
#include "chain/check_chain.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "chain/adopt_starts.h"
#include "chain/check_findings.h"
#include "chain/check_logon.h"
#include "console/output.h"

namespace {

// Appends e.g. "1 entry" or "3 entries"; a count of 0 takes the plural.
void PrintPlural(std::int32_t count, const char* one, const char* many, std::string& out) {
  out += std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int CheckChain(const Chain& chain, const CheckRequest& request) {
  std::vector<Finding> findings;
  if (!request.extraArgument.empty()) {
    findings.push_back({0, "the argument \"" + request.extraArgument +
                               "\" is more than --check takes (CONFIG only): it is ignored"});
  }
  bool anything = std::any_of(chain.slots.begin(), chain.slots.end(),
                              [](const ChainEntry& entry) { return entry.Starts(); });
  if (!anything) {
    findings.push_back({0, "nothing to run: no section [File1] to [File11] has a Name. A run "
                           "starts nothing"});
  }
  // Each slot decided once, as a run decides it.
  std::vector<std::string> said;
  std::vector<Finding> hints;
  std::int32_t entries = 0;
  for (const ChainEntry& entry : chain.slots) {
    std::optional<StartDecision> decision;
    if (entry.Starts()) {
      decision = DecideStart(entry);
      ++entries;
    }
    // A slot that starts nothing, such as a gate, is passed with a null decision.
    const StartDecision* decided = decision ? &*decision : nullptr;
    CheckEntry(entry, decided, findings, hints);
    // Only slots that start something or are gates get a line; empty slots print nothing.
    if (entry.Starts() || entry.IsGate()) {
      said.push_back("Slot " + std::to_string(entry.number) + ": " + WhatARunDoes(entry, decided));
    }
  }
  CheckSections(chain, findings);
  std::vector<std::string> unreadable;
  platform::LogonPlaces places;
  if (request.logonPlaces) {
    places = platform::ReadLogonPlaces();
    unreadable = places.unreadable;
    CheckLogonPlaces(request.configPath, chain, places, findings);
  }
  // In the order of the file, those about the file as a whole first.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });

  // The sort is stable, so findings on the same line, and those about the whole file, keep the
  // order they were found in.
  for (const std::string& line : said) PrintLine({Bullet(), Text(line)});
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
  // Hints are no findings: they change neither the count nor the status.
  for (const Finding& hint : hints) {
    PrintLine({Bullet(), Text("Hint: line "), Number(hint.line), Text(": "), Text(hint.text)});
  }
  // The preview uses the places already read for the findings, so the logon places are read only
  // once.
  if (request.logonPlaces) PrintAdoptionPreview(request.configPath, chain, places);
  std::string summary;
  PrintPlural(entries, "entry", "entries", summary);
  summary += ", ";
  PrintPlural(static_cast<std::int32_t>(findings.size()), "finding", "findings", summary);
  PrintLine({Bullet(), Text(summary)});
  // The number of findings only; hints are not counted.
  return static_cast<int>(findings.size());
}
