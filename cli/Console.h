// The process's standard streams and signals, per system: UTF-8 text out,
// whether a stream is a terminal, one answer line in, the command line as
// UTF-8, and a stop request (Ctrl+C) noted instead of ending the process at
// once, so that an exchange is never cut in half and every lock is given back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program name, UTF-8.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

void WriteOut(std::string_view utf8);  // flushed
void WriteErr(std::string_view utf8);

bool StdinIsTerminal();
bool StderrIsTerminal();

// One line typed on stdin, without its line end; nothing at end of input or
// when a stop request came while waiting.
std::optional<std::string> ReadAnswerLine();

// From here on SIGINT, SIGTERM and SIGHUP (Ctrl+C and the console's close on
// Windows) are noted rather than ending the process; a broken pipe fails the
// write instead of ending it.
void InstallStopHandlers();
// 0 while no stop request came, else the exit code it asks for: 130 for
// SIGINT (Ctrl+C), 128 + the signal's number for the others.
int StopRequested();
