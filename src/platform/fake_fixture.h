// The base of the unit tests that run the program's code on the fake
// platform: a fresh fake, a fresh output channel and an empty chain table for
// every test, and a way to run code that ends the program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/load_config.h"
#include "console/output.h"
#include "platform/platform-fake.h"

class FakePlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    InitStandardOutput();
    ReleaseChainTable();
  }
  void TearDown() override { ReleaseChainTable(); }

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
