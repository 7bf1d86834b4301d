#pragma once

#include <optional>

namespace venue {

// The venue commands: "--check <folder>", "--pack <folder> <file>", "--unpack <file> <folder>". Runs the one
// given, printing to standard output, and returns its exit code; nothing when the command line names none.
// --check exits 0 when ready, 1 when something would show on stage, 2 when the evening cannot run;
// --pack and --unpack exit 0 on success and 2 otherwise (64 for a wrong command line).
std::optional<int> runCommandLine(int argc, char* argv[]);

}  // namespace venue
