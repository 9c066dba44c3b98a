/*
 * Holds the table of chain section keys with their fallbacks and usage texts. A lookup by name
 * that ignores letter case and a comma-separated list of names both walk the table in order.
 */
#include "config/chain_keys.h"

#include "text/ascii.h"

#ifdef _WIN32
// Platform pieces spliced into the usage texts of Expand and Until by string-literal
// concatenation.
#define ORDOVAN_VARIABLES "%NAME%"
#define ORDOVAN_WINDOWS_CONDITIONS ", window:TEXT, tray"
#else
#define ORDOVAN_VARIABLES "$NAME, ${NAME}, ~"
#define ORDOVAN_WINDOWS_CONDITIONS ""
#endif

// Rows must stay in ChainKey order, since RowOf indexes the table by the enum's value.
const std::array<ChainKeyRow, kChainKeyCount> kChainKeys = {{
    {ChainKey::Name, "Name", "", false, "the program or document to start; empty leaves the slot unused"},
    {ChainKey::CmdS, "CmdS", "", false, "its parameters"},
    {ChainKey::Size, "Size", "", false, "the mode word, below"},
    {ChainKey::Time, "Time", "0", false, "the pause in seconds after the start; 0 or less for none"},
    {ChainKey::Dir, "Dir", "", true, "the folder to start it in (relative to the program's directory)"},
    {ChainKey::Expand, "Expand", "", true,
     "yes: environment variables in Name, CmdS, Dir and Until\n(" ORDOVAN_VARIABLES ")"},
    {ChainKey::Skip, "Skip", "", true, "running: not started when that program is already running"},
    {ChainKey::Until, "Until", "", true,
     "a condition that ends the pause early: file:PATH, port:HOST:PORT,\n"
     "network, process:NAME, settled[:MILLISECONDS],\n"
     "idle[:PERCENT:SECONDS]" ORDOVAN_WINDOWS_CONDITIONS},
    {ChainKey::From, "From", "", true,
     "the logon place --adopt moved it from; --restore puts it back"},
}};

const ChainKeyRow* FindChainKey(std::string_view name) {
  for (const ChainKeyRow& row : kChainKeys) {
    if (SameAsciiName(name, row.name)) return &row;
  }
  return nullptr;
}

std::string ChainKeyList() {
  std::string list;
  // A separator goes only between names: "Name, CmdS, ..., From".
  for (const ChainKeyRow& row : kChainKeys) list += (list.empty() ? "" : ", ") + std::string(row.name);
  return list;
}
