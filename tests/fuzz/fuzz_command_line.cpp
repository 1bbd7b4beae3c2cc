// Coverage-guided fuzzing of the command line's reader, called as the
// program's main calls it: the arguments, the program's name first, go to
// OpensTheWindow, and those that do not open the window to ParseCommandLine.
// Nothing is carried out: no file is written.
//
// An input is the arguments after the program's name, one a line, as the
// local 8-bit encoding gives them to main; a NUL byte ends an argument, as
// it ends a C string of argv.
#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "Worksheet.h"
#include "random.h"
#include "sheet.h"

namespace {

void Require(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // As main does before reading the arguments: an application object, no platform.
  static int applicationArgc = 1;
  static QCoreApplication application(applicationArgc, *argv);
  (void)argc;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  QStringList arguments = {QStringLiteral("torvelle")};
  while (!input.empty() && arguments.size() < 64) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    const std::string_view argument = line.substr(0, line.find('\0'));
    arguments << QString::fromLocal8Bit(argument.data(), qsizetype(argument.size()));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  if (OpensTheWindow(arguments))
    return 0;
  const CommandLine command = ParseCommandLine(arguments);
  switch (command.What) {
  case CommandLine::Action::Window:
    Require(false, "arguments that do not open the window are a command or a mistake");
    break;
  case CommandLine::Action::Error:
    Require(command.Text.contains(QStringLiteral("torvelle --help")),
            "a mistake's message points to the help");
    break;
  case CommandLine::Action::Help:
  case CommandLine::Action::Version:
    Require(!command.Text.isEmpty(), "the help or the version has a text");
    break;
  case CommandLine::Action::History:
    Require(!command.File.isEmpty(), "the history goes to a file");
    break;
  case CommandLine::Action::Worksheet: {
    Require(!command.File.isEmpty(), "the sheet goes to a file");
    // A sheet the reader lets through can be drawn whole.
    const SeriesRequest request = WorksheetRequest(command.Options, command.Seed.value_or(0));
    Require(SeriesRequestProblems(request).empty(), "a sheet read has no problem");
    SeededRandom random(request.Seed);
    const std::vector<std::vector<Exercise>> versions = DrawSeriesVersions(request, random);
    Require(versions.size() == std::size_t(request.Versions), "one sheet per version");
    for (const std::vector<Exercise> &sheet : versions)
      Require(sheet.size() == std::size_t(request.Count), "the count asked for");
    break;
  }
  }
  return 0;
}
