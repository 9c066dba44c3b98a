/*
 * Parses one Until= condition, WORD or WORD:REST, into a Condition without touching the system.
 * ParseCondition splits at the first colon and finds WORD in kWords. It then checks whether REST
 * must or must not be there. Port, idle and settled go to their number parsers, and the other
 * kinds keep REST as the argument. A word not in the table gives an invalid result with a problem
 * text and, where a near word fits, the word probably meant.
 */
#include "text/ready_condition.h"

#include "text/ascii.h"
#include "text/split.h"

namespace {

struct Word {
  const char* word;
  ConditionKind kind;
  bool argument;  // followed by ':' and something
};

// Looked up by exact, case-sensitive match. argument true means a missing or empty REST is an
// error.
constexpr Word kWords[] = {
    {"file", ConditionKind::File, true},       {"port", ConditionKind::Port, true},
    {"network", ConditionKind::Network, false}, {"process", ConditionKind::Process, true},
    {"window", ConditionKind::Window, true},   {"tray", ConditionKind::Tray, false},
    {"idle", ConditionKind::Idle, false},      {"settled", ConditionKind::Settled, false},
};

// A whole number from 1 to limit; 0 when the text is none.
int SmallNumber(std::string_view text, int limit) {
  std::uint64_t value = 0;
  // ParseUnsigned refuses empty text, signs and blanks, so "" and "1s" give 0, as does any value
  // outside 1..limit. For example, SmallNumber("99999", 65535) is 0.
  if (!ParseUnsigned(text, value) || value < 1 || value > static_cast<std::uint64_t>(limit)) return 0;
  return static_cast<int>(value);
}

// The last colon splits host from port, so the colons of an IPv6 host stay with the host:
// "[::1]:8080" gives host "[::1]" and port text "8080".
bool ParsePort(std::string_view text, Condition& condition, std::string& problem) {
  // HOST:PORT, an IPv6 address in brackets: [::1]:8080.
  std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    problem = "port: needs HOST:PORT, such as port:localhost:8080";
    return false;
  }
  std::string_view host = text.substr(0, colon);
  if (host.starts_with('[')) {
    // "[]" is refused too, because its size is below 3, so a bracketed empty host never gets
    // through.
    if (!host.ends_with(']') || host.size() < 3) {
      problem = "an IPv6 address needs its closing bracket, such as port:[::1]:8080";
      return false;
    }
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    problem = "an IPv6 address goes in brackets, such as port:[::1]:8080";
    return false;
  }
  // Reached by "port::8080", whose host before the colon is empty.
  if (host.empty()) {
    problem = "port: needs a host before the port, such as port:localhost:8080";
    return false;
  }
  int port = SmallNumber(text.substr(colon + 1), 65535);
  if (port == 0) {
    problem = "the port is no number from 1 to 65535";
    return false;
  }
  // Host and port are written only once both have passed.
  condition.host = host;
  condition.port = port;
  return true;
}

bool ParseIdle(std::string_view text, Condition& condition, std::string& problem) {
  if (text.empty()) return true;  // the defaults: 20 % for 5 seconds
  std::size_t colon = text.find(':');
  int percent = SmallNumber(text.substr(0, colon), 100);
  // With no colon, seconds is 0, so "idle:20" fails. "20:5:7" fails too, since "5:7" is no number.
  int seconds = colon == std::string_view::npos ? 0 : SmallNumber(text.substr(colon + 1), 3600);
  if (percent == 0 || seconds == 0) {
    problem = "idle takes PERCENT:SECONDS (1 to 100, 1 to 3600), such as idle:20:5";
    return false;
  }
  condition.percent = percent;
  condition.seconds = seconds;
  return true;
}

}  // namespace

ParsedCondition ParseCondition(std::string_view text) {
  // valid starts false, so every early return below reports failure.
  ParsedCondition parsed;
  parsed.condition.text = text;
  // The first colon ends the word: "port:localhost:8080" gives word port and rest localhost:8080.
  // A path such as C:\x after file: keeps its own colon.
  std::size_t colon = text.find(':');
  std::string_view word = text.substr(0, colon);
  // rest is empty both when there is no colon and when nothing follows it, so "file" and "file:"
  // get the same complaint.
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  for (const Word& known : kWords) {
    if (word != known.word) continue;
    parsed.condition.kind = known.kind;
    if (known.argument && rest.empty()) {
      parsed.problem = std::string(known.word) + ": needs what to look for after the colon";
      return parsed;
    }
    bool takesNumbers = known.kind == ConditionKind::Idle || known.kind == ConditionKind::Settled;
    // network and tray refuse even a bare trailing colon. idle and settled may take one.
    if (!known.argument && !takesNumbers && colon != std::string_view::npos) {
      parsed.problem = std::string(known.word) + " takes nothing after it";
      return parsed;
    }
    switch (known.kind) {
      case ConditionKind::Port:
        parsed.valid = ParsePort(rest, parsed.condition, parsed.problem);
        return parsed;
      case ConditionKind::Idle:
        parsed.valid = ParseIdle(rest, parsed.condition, parsed.problem);
        return parsed;
      case ConditionKind::Settled:
        // "settled:" reaches SmallNumber with empty text and fails. Plain "settled" keeps
        // kSettledDefaultMilliseconds.
        if (colon != std::string_view::npos) {
          parsed.condition.milliseconds = SmallNumber(rest, 60000);
          if (parsed.condition.milliseconds == 0) {
            parsed.problem = "settled takes MILLISECONDS (1 to 60000), such as settled:500";
            return parsed;
          }
        }
        parsed.valid = true;
        return parsed;
      // File, process and window keep the rest as written. Network and tray pass through here with
      // an empty rest.
      default:
        parsed.condition.argument = rest;
        parsed.valid = true;
        return parsed;
    }
  }
  // Not a condition word: the one it equals once case and blanks are set aside.
  std::string lowered = AsciiLowered(word);
  while (!lowered.empty() && lowered.front() == ' ') lowered.erase(0, 1);
  while (!lowered.empty() && lowered.back() == ' ') lowered.pop_back();
  // Matches the word itself, the word with one s added ("proces" gives process), or the word with
  // one s dropped ("Files" gives file). Only spaces were trimmed, not tabs. Empty text matches
  // nothing.
  for (const Word& known : kWords) {
    if (lowered == known.word || lowered + "s" == known.word || lowered == std::string(known.word) + "s") {
      parsed.meant = known.word;
    }
  }
  // The synonyms apply only when the table gave no match.
  if (parsed.meant.empty() && (lowered == "net" || lowered == "online")) parsed.meant = "network";
  if (parsed.meant.empty() && (lowered == "path" || lowered == "exists")) parsed.meant = "file";
  if (parsed.meant.empty() && (lowered == "tcp" || lowered == "listen")) parsed.meant = "port";
  if (parsed.meant.empty() && (lowered == "started" || lowered == "settle" || lowered == "quiet")) {
    parsed.meant = "settled";
  }
  // Set for every unknown word, whether or not meant was found; valid stays false.
  parsed.problem = "not a condition (file:, port:, network, process:, window:, tray, idle, settled)";
  return parsed;
}

// On a windows build every kind counts. Elsewhere only window and tray do not.
bool ConditionAvailable(ConditionKind kind, bool windows) {
  return windows || (kind != ConditionKind::Window && kind != ConditionKind::Tray);
}
