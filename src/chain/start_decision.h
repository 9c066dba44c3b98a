// What a start of a chain entry is: which program runs, or which document
// goes to the opener, or why nothing can start. A run starts what this
// decides and --check says what it decides, so the two never disagree.
#pragma once

#include <string>
#include <vector>

#include "config/chain_entry.h"
#include "platform/platform.h"

// What the decision needs to know of the machine. The run asks the system;
// tests answer from a table, with either system's rules on any build.
class StartFacts {
 public:
  virtual ~StartFacts() = default;
  virtual platform::PathFacts Look(const std::string& path) const = 0;
  virtual std::string Head(const std::string& path) const = 0;  // the first 4 bytes
  virtual std::vector<std::string> SearchFolders() const = 0;
};

// The facts of this machine, through the platform layer.
const StartFacts& SystemFacts();

enum class StartWay {
  Wait,      // a program started and waited for
  Detached,  // POSIX: a program started on its own, not waited for
  Opener,    // POSIX: a document or URL handed to xdg-open
  Shell,     // Windows: handed to the shell's "open"
};

enum class StartProblem {
  None,
  NoSuchProgram,    // wait: no program file by that name
  NotExecutable,    // POSIX: found, but this user may not execute it
  NoFormat,         // POSIX: neither a binary nor a script with #!
  DocumentForWait,  // Windows wait: a file that CreateProcessW does not start
  NoSuchFile,       // a shell mode: no file, program or URL by that name
  NoOpener,         // POSIX: a document, and no xdg-open to hand it to
  DirMissing,       // Dir: no such folder
  DirNotFolder,     // Dir: a file, not a folder
  DirNotEnterable,  // Dir: a folder this user may not enter
};

struct StartDecision {
  StartWay way = StartWay::Wait;
  StartProblem problem = StartProblem::None;
  // Windows shell starts of a name that no lookup finds are still handed to
  // the shell, which may know it (App Paths); the problem is only a warning.
  bool triedAnyway = false;
  std::string program;  // the program file a start runs; empty for a document or URL
  bool script = false;  // POSIX: the program is a script (#!)
  bool document = false;  // a document or URL, for the opener or the shell
  platform::StartRequest request;  // what the run hands to the system

  // Whether a run makes the start at all.
  bool Starts() const { return problem == StartProblem::None || triedAnyway; }
};

// The decision for an entry that has a Name, by the given system's rules.
StartDecision DecideStart(const ChainEntry& entry, const StartFacts& facts, bool windowsRules);

// The same with this machine's facts and this build's rules.
StartDecision DecideStart(const ChainEntry& entry);

// The program file a start of name would run, found as a "wait" start finds
// it (relative to folder when one is given); empty when there is none.
std::string FindProgram(const std::string& name, const std::string& folder, const StartFacts& facts,
                        bool windowsRules);

// The window show state that a shell mode asks for.
platform::ShowState ShowStateOf(Mode mode);
