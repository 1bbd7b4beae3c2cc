#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "Worksheet.h"

// What `torvelle` is asked to do. With no argument it opens the window; any
// argument goes through ParseCommandLine, which needs no display:
//   torvelle --worksheet FICHIER.pdf [--level 1|2|3] [--count N] [--no-answers] [--seed N]
//   torvelle --history FICHIER.csv
//   torvelle --help | --version
struct CommandLine {
  enum class Action { Window, Worksheet, History, Help, Version, Error };
  Action What = Action::Window;
  QString File;             // the PDF, for Worksheet; the CSV, for History
  WorksheetOptions Options; // for Worksheet
  std::optional<std::uint32_t> Seed;
  QString Text; // the help, the version or the error message
};

// Exit statuses of the command line.
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;

// Reads the arguments (the program's name first), as QCoreApplication::arguments()
// gives them. Each option may be given once; the sheet's name gets «.pdf» when
// it has no extension. Bad input (an unknown or repeated option, a missing
// value, a value out of range, another extension) gives Action::Error with a
// French message. The help is French once Qt's French texts are loaded
// (LoadFrenchTranslations).
CommandLine ParseCommandLine(const QStringList &arguments);

// Carries the command out: prints the help or the version, writes the sheet,
// or prints the error on standard error. Returns the exit status.
int RunCommandLine(const CommandLine &command);
