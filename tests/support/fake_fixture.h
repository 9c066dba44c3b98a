// The base of the unit tests that run the program's code on the fake
// platform: a fresh fake, a fresh output channel and an empty chain table for
// every test, and a way to run code that ends the program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <array>
#include <cstdint>

#include "config/chain_entry.h"
#include "config/read_chain.h"
#include "console/output.h"
#include "support/platform-fake.h"

class FakePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    InitStandardOutput();
    table = {};
  }

  // A slot's texts as a chain file would give them; Time as its number.
  struct Slot {
    std::string Name = {}, CmdS = {}, Size = {};
    std::int32_t Time = 0;
    std::string Dir = {}, Expand = {}, Skip = {}, Until = {}, From = {};
  };
  std::array<Slot, 11> table;

  // An entry made of a slot's texts and worked out as reading a chain file
  // works it out, beside the fake's program.
  static ChainEntry EntryOf(const Slot& slot, int number = 1) {
    ChainEntry entry;
    entry.number = number;
    const std::string texts[kChainKeyCount] = {slot.Name, slot.CmdS,   slot.Size, std::to_string(slot.Time),
                                               slot.Dir,  slot.Expand, slot.Skip, slot.Until,
                                               slot.From};
    for (std::size_t key = 0; key < kChainKeyCount; ++key) entry.values[key].text = texts[key];
    WorkOutEntry(entry, fake::state.location.directory);
    return entry;
  }

  // The chain of the table's slots.
  Chain TableChain() const {
    Chain chain;
    for (int number = 1; number <= kChainSlots; ++number) {
      chain.slots[number - 1] = EntryOf(table[number - 1], number);
    }
    return chain;
  }

  // Standard output of the given kind, not opened yet.
  static void UseOutput(platform::OutputKind kind) {
    fake::state.outputKind = kind;
    InitStandardOutput();
  }

  // Runs code that is expected to end the program and returns the exit
  // status it ended with, or -1 when it returned instead.
  template <class Code>
  static int RunUntilEnd(Code code) {
    try {
      code();
    } catch (const fake::ProcessEnded& ended) {
      return ended.status;
    }
    return -1;
  }

  static std::string Bullet() { return std::string(kBullet); }
  static std::string Eol() { return std::string(kLineEnd); }
  static const std::vector<fake::Event>& Events() { return fake::state.events; }
};
