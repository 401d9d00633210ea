#pragma once
// `dashline prefs ...`: reads and changes the settings store from the shell.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace dl {

class Log;

// Runs the prefs command on the store at `savePath`. `args` are the arguments after "prefs":
//
//   dump       one line per key, KEY<TAB>TYPE<TAB>VALUE, sorted by key, where TYPE is int, float
//              or string; a backslash, tab, newline or carriage return in a key or a string is
//              written as \\, \t, \n or \r so that every entry stays on its line
//   get KEY    prints the value
//   set [--int|--float|--string] KEY VALUE
//              without a flag VALUE is stored as an int if it is a whole 32-bit integer, else as a
//              float if it is a finite number, else as a string; `--` ends the flags
//   reset      the store's reset operation: every key deleted, then the progress holder's keys
//              written with the values a new launch starts with
//
// Returns the exit status: 0 done; 1 when `get` finds no such key or the store cannot be written;
// 2 for wrong usage, with a line on `err` naming what is wrong. Problems with the store file itself
// are reported through `log`.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& savePath,
                    Log& log, std::ostream& out, std::ostream& err);

}  // namespace dl
