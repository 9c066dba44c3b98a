// The readiness conditions of Until=: whatever the text, a condition that is
// accepted says what its text says and stays within its ranges, one that is
// not says why; and conditions written from parts of the input read back as
// those parts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/ready_condition.h"

namespace {

// The condition words a suggestion may name: CheckAnyResult refuses any parsed.meant that is not
// one of these.
const char* const kWords[] = {"file", "port", "network", "process", "window", "tray", "idle", "settled"};

bool IsConditionWord(const std::string& word) {
  for (const char* known : kWords) {
    if (word == known) return true;
  }
  return false;
}

// Copies text with every byte equal to drop removed, so "a:b:c" without ':' is "abc"; CheckWritten
// uses it to build hosts without colons and addresses without brackets.
std::string Without(std::string text, char drop) {
  std::string out;
  for (char c : text) {
    if (c != drop) out += c;
  }
  return out;
}

// What every result keeps, valid or not.
void CheckAnyResult(const std::string& text, const ParsedCondition& parsed) {
  auto shown = [&] { return Hex(text); };
  Check(parsed.condition.text == text, "the condition keeps its text as written", shown);
  // Validity and the problem text must agree both ways: a valid result has an empty problem, and
  // an invalid one always says why.
  Check(parsed.valid == parsed.problem.empty(), "a problem is given exactly when the text is no condition",
        [&] { return shown() + "\nproblem: " + parsed.problem; });
  // A suggestion is only checked when one is given; an empty meant is allowed for valid and
  // invalid results alike.
  if (!parsed.meant.empty()) {
    Check(!parsed.valid, "a suggestion comes only with a problem", shown);
    Check(IsConditionWord(parsed.meant), "the suggestion is a condition word", [&] { return parsed.meant; });
  }
  // The range and shape checks below apply only to accepted conditions, since an invalid result's
  // fields are not bound to anything.
  if (!parsed.valid) return;

  const Condition& condition = parsed.condition;
  switch (condition.kind) {
    case ConditionKind::File:
    case ConditionKind::Process:
    case ConditionKind::Window: {
      // The word is chosen from the kind so that the whole text must be that word, a colon and the
      // argument, e.g. "file:/tmp/x" with argument "/tmp/x".
      std::string word = condition.kind == ConditionKind::File      ? "file"
                         : condition.kind == ConditionKind::Process ? "process"
                                                                    : "window";
      Check(!condition.argument.empty(), "file:, process: and window: look for something", shown);
      Check(text == word + ":" + condition.argument, "the argument is everything after WORD:", [&] {
        return shown() + "\nargument: " + Hex(condition.argument);
      });
      break;
    }
    case ConditionKind::Network:
      Check(text == "network", "network is the word alone", shown);
      break;
    case ConditionKind::Tray:
      Check(text == "tray", "tray is the word alone", shown);
      break;
    case ConditionKind::Port: {
      Check(condition.port >= 1 && condition.port <= 65535, "a port is from 1 to 65535",
            [&] { return shown() + "\nport: " + std::to_string(condition.port); });
      Check(!condition.host.empty(), "a port condition names a host", shown);
      Check(text.starts_with("port:"), "a port condition is written port:", shown);
      // Offset 5 is the first byte after "port:", so "port:[::1]:80" counts as bracketed and
      // "port:host:80" does not.
      bool bracketed = text.size() > 5 && text[5] == '[';
      if (!bracketed) {
        Check(condition.host.find(':') == std::string::npos, "a host outside brackets holds no colon",
              [&] { return shown() + "\nhost: " + Hex(condition.host); });
        // Compares the host plus one byte, its colon, starting after "port:"; for
        // "port:example:80" with host "example" that is "example:".
        Check(text.compare(5, condition.host.size() + 1, condition.host + ":") == 0,
              "the host is what stands between port: and the port's colon",
              [&] { return shown() + "\nhost: " + Hex(condition.host); });
      } else {
        // Three more bytes than the host: the two brackets and the colon after them, as in
        // "[::1]:" for host "::1".
        Check(text.compare(5, condition.host.size() + 3, "[" + condition.host + "]:") == 0,
              "a bracketed host is what stands between the brackets",
              [&] { return shown() + "\nhost: " + Hex(condition.host); });
      }
      // The same host and port, written plainly, read back the same.
      std::string again = "port:" + (bracketed ? "[" + condition.host + "]" : condition.host) + ":" +
                          std::to_string(condition.port);
      // The rewritten text has no leading zeros and a bracketed host keeps its brackets, so
      // "port:h:0080" must read back as host h and port 80.
      ParsedCondition reread = ParseCondition(again);
      Check(reread.valid && reread.condition.kind == ConditionKind::Port &&
                reread.condition.host == condition.host && reread.condition.port == condition.port,
            "host and port written plainly read back the same",
            [&] { return shown() + "\nagain: " + Hex(again); });
      break;
    }
    case ConditionKind::Idle: {
      Check(condition.percent >= 1 && condition.percent <= 100, "an idle share is from 1 to 100 %",
            [&] { return shown() + "\npercent: " + std::to_string(condition.percent); });
      Check(condition.seconds >= 1 && condition.seconds <= 3600, "an idle time is from 1 to 3600 seconds",
            [&] { return shown() + "\nseconds: " + std::to_string(condition.seconds); });
      Check(text == "idle" || text.starts_with("idle:"), "an idle condition is written idle", shown);
      // "idle:" with nothing after the colon must give the same defaults as the word alone.
      if (text == "idle" || text == "idle:") {
        Check(condition.percent == 20 && condition.seconds == 5, "idle alone settles at 20 % for 5 seconds",
              shown);
      }
      std::string again =
          "idle:" + std::to_string(condition.percent) + ":" + std::to_string(condition.seconds);
      ParsedCondition reread = ParseCondition(again);
      Check(reread.valid && reread.condition.percent == condition.percent &&
                reread.condition.seconds == condition.seconds,
            "share and time written plainly read back the same",
            [&] { return shown() + "\nagain: " + Hex(again); });
      break;
    }
    case ConditionKind::Settled: {
      Check(condition.milliseconds >= 1 && condition.milliseconds <= 60000,
            "a settled window is from 1 to 60000 ms",
            [&] { return shown() + "\nmilliseconds: " + std::to_string(condition.milliseconds); });
      Check(text == "settled" || text.starts_with("settled:"), "a settled condition is written settled", shown);
      // Only the bare word is held to the default; "settled:" with nothing after it is not checked
      // here.
      if (text == "settled") {
        Check(condition.milliseconds == kSettledDefaultMilliseconds, "settled alone takes the default window",
              shown);
      }
      std::string again = "settled:" + std::to_string(condition.milliseconds);
      ParsedCondition reread = ParseCondition(again);
      Check(reread.valid && reread.condition.milliseconds == condition.milliseconds,
            "a window written plainly reads back the same", [&] { return shown() + "\nagain: " + Hex(again); });
      break;
    }
  }
}

// A number made of the input's first bytes.
std::uint32_t NumberOf(const std::string& input) {
  // Up to the first four bytes read big-endian, e.g. bytes 01 02 give 0x0102 = 258; shorter input
  // is not shifted to fill four bytes, and empty input gives 0.
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < input.size() && i < 4; ++i) {
    number = number << 8 | static_cast<unsigned char>(input[i]);
  }
  return number;
}

// A whole number written in decimal, with zeros % 4 leading zeros.
std::string Decimal(std::uint32_t value, unsigned zeros) {
  // Only zeros % 4 counts, so Decimal(7, 6) writes two zeros and gives "007".
  return std::string(zeros % 4, '0') + std::to_string(value);
}

// Conditions written from the input: what is put in comes back out.
void CheckWritten(const std::string& input) {
  std::uint32_t number = NumberOf(input);

  // WORD:X takes any X that is not empty, as it stands.
  const char* argumentWords[] = {"file", "process", "window"};
  const ConditionKind argumentKinds[] = {ConditionKind::File, ConditionKind::Process, ConditionKind::Window};
  // The same number picks the word, and argumentWords and argumentKinds are kept in matching order
  // so which indexes both.
  std::size_t which = number % 3;
  std::string written = std::string(argumentWords[which]) + ":" + input;
  ParsedCondition parsed = ParseCondition(written);
  CheckAnyResult(written, parsed);
  // The input goes after the colon unchanged, so any byte may follow; only an empty input, giving
  // e.g. "file:", must be refused.
  Check(parsed.valid == !input.empty(), "WORD:X is a condition for any X that is not empty",
        [&] { return Hex(written); });
  if (parsed.valid) {
    Check(parsed.condition.kind == argumentKinds[which] && parsed.condition.argument == input,
          "WORD:X looks for X", [&] { return Hex(written); });
  }

  // network and tray take nothing after them.
  if (!input.empty()) {
    // Each word is followed by a non-empty tail, e.g. "network:x", which must never be accepted.
    for (const char* word : {"network:", "tray:"}) {
      std::string extra = word + input;
      Check(!ParseCondition(extra).valid, "network and tray take nothing after them",
            [&] { return Hex(extra); });
    }
  }

  // port:HOST:PORT with a host of no colon, and port:[HOST]:PORT with colons
  // and all (an IPv6 address, or what stands for one).
  std::uint32_t port = 1 + number % 65535;
  // The port is 1 + number % 65535, always within 1 to 65535; the host has its colons dropped so
  // the plain form can take it.
  std::string host = Without(input, ':');
  // A host starting with '[' is skipped because the parser would read it as the bracketed form.
  if (!host.empty() && host.front() != '[') {
    // Leading zeros come from number >> 16: for number 0x00030050 the port is 1 + 196688 % 65535 =
    // 84 and three zeros give "00084", which must still read as 84.
    std::string plain = "port:" + host + ":" + Decimal(port, number >> 16);
    ParsedCondition hostPort = ParseCondition(plain);
    CheckAnyResult(plain, hostPort);
    Check(hostPort.valid && hostPort.condition.kind == ConditionKind::Port &&
              hostPort.condition.host == host && hostPort.condition.port == static_cast<int>(port),
          "port:HOST:PORT reads HOST and PORT", [&] { return Hex(plain); });
    // Out of range: 0, and anything past 65535.
    std::uint32_t beyond = 65536 + number % 1000000;
    // Zero and 65536 up to 1065535 lie just outside the range and must each come with a problem;
    // they are written without leading zeros.
    for (std::uint32_t wrong : {0u, beyond}) {
      std::string outOfRange = "port:" + host + ":" + std::to_string(wrong);
      ParsedCondition rejected = ParseCondition(outOfRange);
      Check(!rejected.valid && !rejected.problem.empty(), "a port outside 1 to 65535 is refused",
            [&] { return Hex(outOfRange); });
    }
  }
  // Only brackets are removed, so colons stay and the host between the brackets may hold any of
  // them, as an IPv6 address does.
  std::string address = Without(Without(input, '['), ']');
  if (!address.empty()) {
    std::string bracketed = "port:[" + address + "]:" + std::to_string(port);
    ParsedCondition v6 = ParseCondition(bracketed);
    CheckAnyResult(bracketed, v6);
    Check(v6.valid && v6.condition.host == address && v6.condition.port == static_cast<int>(port),
          "port:[HOST]:PORT reads HOST, colons and all", [&] { return Hex(bracketed); });
  }

  // idle:PERCENT:SECONDS in range, and just out of it.
  std::uint32_t percent = 1 + number % 100;
  std::uint32_t seconds = 1 + (number >> 8) % 3600;
  // Percent lies in 1 to 100 and seconds in 1 to 3600, each with its own count of leading zeros
  // from other bits of number.
  std::string idle = "idle:" + Decimal(percent, number >> 24) + ":" + Decimal(seconds, number >> 12);
  ParsedCondition settled = ParseCondition(idle);
  CheckAnyResult(idle, settled);
  Require(settled.valid && settled.condition.kind == ConditionKind::Idle &&
              settled.condition.percent == static_cast<int>(percent) &&
              settled.condition.seconds == static_cast<int>(seconds),
          "idle:PERCENT:SECONDS reads both", idle);
  // Each text moves one value just past its bound, 0 or 101 for the share and 0 or 3601 for the
  // time; the last one leaves the seconds out.
  const std::string outOfRange[] = {
      "idle:0:" + std::to_string(seconds), "idle:101:" + std::to_string(seconds),
      "idle:" + std::to_string(percent) + ":0", "idle:" + std::to_string(percent) + ":3601",
      "idle:" + std::to_string(percent)};
  for (const std::string& wrong : outOfRange) {
    ParsedCondition rejected = ParseCondition(wrong);
    Require(!rejected.valid && !rejected.problem.empty(), "idle outside its ranges is refused", wrong);
  }
}

}  // namespace

// Every input is first parsed as it stands, then used to build the written conditions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  CheckAnyResult(input, ParseCondition(input));
  CheckWritten(input);
  return 0;
}
