// Until=: a pause that ends as soon as a readiness condition holds, with the
// pause's Time as the longest it may last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/chain_entry.h"
#include "platform/platform.h"
#include "text/ready_condition.h"

// Whether a condition holds now. idle keeps its samples between calls.
class ConditionCheck {
 public:
  // The entry's condition, as reading the chain worked it out.
  explicit ConditionCheck(const ChainEntry& entry);
  const std::string& Text() const { return text_; }
  // Whether the condition holds now; a check that could last longer (a
  // connection attempt) ends by the deadline on the monotonic clock.
  bool Holds(std::uint64_t deadline);
  // How often the condition is checked, in milliseconds: a look at every
  // process costs more than the others, and is made once a second; settled
  // samples its program every 100 ms.
  std::uint32_t Interval() const;
  // settled: what the entry's start left running (0: nothing, which has
  // settled at once).
  void Watch(std::int64_t watch) { watch_ = watch; }

 private:
  bool Settled();
  bool ProgramSettled();

  std::string text_;
  bool usable_ = false;
  Condition condition_;
  std::string path_;
  // idle: the last sample and how long the machine has been below the mark.
  std::uint64_t lastSampleAt_ = 0;
  bool sampled_ = false;
  std::uint64_t busy_ = 0, total_ = 0;
  std::vector<platform::DiskBusy> disks_;
  std::uint64_t quietMilliseconds_ = 0;
  // settled: the program watched, and its processor time at each sample.
  std::int64_t watch_ = 0;
  struct Sample {
    std::uint64_t at = 0;
    std::uint64_t microseconds = 0;
  };
  std::vector<Sample> samples_;
};

// Counts the pause down as a plain pause does while the condition is checked
// at once and then every 250 ms; the row's place then gets
// "Ready: CONDITION (N s)" or, when the time runs out first,
// "Not ready: CONDITION (N s)", N the seconds waited, to the nearest.
// Nothing happens for 0 seconds or less.
// Returns false only when the condition was not met in time.
bool PauseUntil(ConditionCheck& check, std::int32_t seconds);
