// What --check finds in a chain file, each finding tied to the line of the
// file it is about.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "config/chain_entry.h"
#include "text/ini_reader.h"

// One finding: what is wrong and what a run does with it, in one sentence
// with the fix. line is the line of the file it is about (from 1), 0 for the
// file or the run as a whole.
struct Finding {
  int line = 0;
  std::string text;
};

// One slot as a run reads it, and where its section and keys stand in the
// file (0 where they are missing).
struct CheckedSlot {
  int number = 0;
  std::string section;  // File1 to File11
  std::string name, cmdS, size, time, dir, expand, skip, until;
  std::string writtenCmdS;  // CmdS as written, quotation marks kept
  int sectionLine = 0, nameLine = 0, cmdSLine = 0, sizeLine = 0, timeLine = 0;
  int dirLine = 0, expandLine = 0, skipLine = 0, untilLine = 0;
};

using CheckedSlots = std::array<CheckedSlot, kChainSlots>;

// The slots: values from the reader a run uses, lines from the file's text.
CheckedSlots ReadCheckedSlots(const ProfileReader& reader, const PreparedProfile& text);

// The entry a run makes of a slot.
ChainEntry EntryOf(const CheckedSlot& slot);

// "[section] key text: message", the form of every finding about a key.
std::string FindingText(const std::string& section, const std::string& key,
                        const std::string& text, const std::string& message);

// Mistakes in the filled slots: mode words, pauses, what Name and CmdS do.
void CheckSlots(const CheckedSlots& slots, std::vector<Finding>& findings);

// What the reader passes over: other sections, repeated sections and keys,
// other keys, lines without '=', values it cuts, sections with no Name.
void CheckSections(const PreparedProfile& text, const CheckedSlots& slots,
                   std::vector<Finding>& findings);

// What a run does with a filled slot or a gate, in one line.
std::string WhatARunDoes(const CheckedSlot& slot);
