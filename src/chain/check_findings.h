// What --check finds in a chain, each finding tied to the line of the file
// it is about.
#pragma once

#include <string>
#include <vector>

#include "chain/start_decision.h"
#include "config/chain_entry.h"

// One finding: what is wrong and what a run does with it, in one sentence
// with the fix. line is the line of the file it is about (from 1), 0 for the
// file or the run as a whole.
struct Finding {
  int line = 0;
  std::string text;
};

// "[section] key text: message", the form of every finding about a key.
std::string FindingText(const std::string& section, const std::string& key,
                        const std::string& text, const std::string& message);

// Mistakes in a slot that starts something or waits: mode words, pauses,
// conditions, the optional keys, and what the start decision says of it.
// decision is null for a gate. hints get what could be better but is no
// mistake (a fixed pause where Until=settled would end it sooner).
void CheckEntry(const ChainEntry& entry, const StartDecision* decision, std::vector<Finding>& findings,
                std::vector<Finding>& hints);

// What the reader passes over: other sections, repeated sections and keys,
// other keys, lines without '=', values it cuts, sections with no Name.
void CheckSections(const Chain& chain, std::vector<Finding>& findings);

// What a run does with a slot, in one line. decision is null for a gate.
std::string WhatARunDoes(const ChainEntry& entry, const StartDecision* decision);
