#pragma once

#include "config/chain_entry.h"

// How a run of the chain went.
struct ChainResult {
  bool everyStartSucceeded = true;  // no "failed!" line
  bool everyConditionMet = true;    // no "Not ready" line
};

// Walks the eleven slots of the chain in order and starts every filled one;
// a slot with no Name but an Until condition is a gate that only waits.
ChainResult RunChain(const Chain& chain);
