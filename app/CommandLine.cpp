/*
 * Turns the program's arguments into a CommandLine value, then carries that value out.
 * ParseCommandLine builds the option list and hands it to ReadArguments, which records what was
 * written without judging the values; the checks on combinations, file names and numbers come
 * afterwards, and the first mistake ends the parse as an Error action. RunCommandLine takes the
 * finished value, prints text, exports the history or draws and writes a worksheet, and returns
 * the exit status. The two steps share nothing but the CommandLine, so parsing itself writes no
 * file and prints nothing.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <vector>

#include "History.h"
#include "PdfName.h"
#include "random.h"

namespace {

const QString kHint = QStringLiteral("Voir « torvelle --help ».");

// The levels --level takes, one line each, with the words the help gives
// each: the help, the check and its message follow this table.
struct LevelChoice {
  int Level;
  const char *Numbers; // UTF-8
};
// A row added here reaches the help, the value name, the check and the error message together, but
// DrawWorksheet must also be able to draw that level.
constexpr LevelChoice kLevels[] = {
    {1, "nombres positifs"},
    {2, "positifs et négatifs"},
    {3, "identités remarquables"},
};

// «1», «1 ou 2», «1, 2 ou 3».
QString OrList(const QStringList &items) {
  // A single item comes back as it is and an empty list gives an empty string; the guard also
  // keeps last() from being called on an empty list.
  if (items.size() < 2)
    return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") +
         items.last();
}

// Feeds both the value name in the help, joined as «1|2|3», and the error message, joined as «1, 2
// ou 3».
QStringList LevelNumbers() {
  QStringList numbers;
  for (const LevelChoice &choice : kLevels)
    numbers << QString::number(choice.Level);
  return numbers;
}

QString LevelHelp() {
  QStringList described;
  for (const LevelChoice &choice : kLevels)
    described << QStringLiteral("%1 (%2)").arg(choice.Level).arg(QString::fromUtf8(choice.Numbers));
  // The second arg() searches the text the first one has just filled in, so the words in kLevels
  // must not contain a marker such as «%1». The default is read from a fresh WorksheetOptions, so
  // the help follows the struct.
  return QStringLiteral("Niveau des exercices : %1. Par défaut : %2.")
      .arg(OrList(described))
      .arg(WorksheetOptions().Level);
}

bool IsLevel(int value) {
  for (const LevelChoice &choice : kLevels) {
    if (choice.Level == value)
      return true;
  }
  return false;
}

// Starts from a new CommandLine, so whatever the parse had already filled in is dropped when a
// mistake is found.
CommandLine Error(const QString &message) {
  CommandLine command;
  command.What = CommandLine::Action::Error;
  command.Text = message + QLatin1Char('\n') + kHint;
  return command;
}

// Writes UTF-8 whatever the locale, and adds the final line break only where the text lacks one.
void Print(FILE *stream, const QString &text) {
  std::fputs(text.toUtf8().constData(), stream);
  if (!text.endsWith(QLatin1Char('\n')))
    std::fputc('\n', stream);
}

// The options as the command line wrote them: each at most once, with its
// value for those that take one.
struct Given {
  // Set and Values run parallel to the option list: entry k of both belongs to options[k]. An
  // empty value with Set true means the option was written with nothing in it, as in «--count=».
  std::vector<bool> Set;
  std::vector<QString> Values;
  QString Error; // empty when the arguments read well
  QStringList Positional;
};

// Reads the arguments against the options: «--name value», «--name=value»,
// grouped one-letter flags («-h»), «--» before plain arguments. A value may
// start with «-» (a negative number) but not with «--», which is the next
// option. Every mistake gets its own French text.
Given ReadArguments(const QStringList &arguments, const QList<QCommandLineOption> &options) {
  Given given;
  given.Set.assign(options.size(), false);
  given.Values.resize(options.size());
  // Returns the option's index, or -1. The length test keeps the two spellings apart: «-h» and
  // «--help» match, «--h» and «-help» read as a long name do not.
  const auto find = [&](const QString &name, bool longName) {
    for (int k = 0; k < options.size(); ++k) {
      for (const QString &candidate : options[k].names()) {
        if ((candidate.size() > 1) == longName && candidate == name)
          return k;
      }
    }
    return -1;
  };
  const auto record = [&](int k, const QString &written, const QString &value) {
    // Two names of one option share an index, so «-h --help» counts as given twice; the message
    // quotes the second spelling.
    if (given.Set[k]) {
      given.Error = QStringLiteral("L'option « %1 » est donnée deux fois.").arg(written);
      return false;
    }
    given.Set[k] = true;
    given.Values[k] = value;
    return true;
  };
  const auto unknown = [&](const QString &written) {
    given.Error = QStringLiteral("Option inconnue : « %1 ».").arg(written);
    return given;
  };

  bool onlyPlain = false;
  // Starts at 1 because entry 0 is the program's name.
  for (int i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    // A lone «-» and an empty argument count as plain, so the last branch below has at least one
    // letter after the dash.
    if (onlyPlain || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
      given.Positional << argument;
    } else if (argument == QLatin1String("--")) {
      onlyPlain = true;
    } else if (argument.startsWith(QLatin1String("--"))) {
      // Cuts at the first «=», so «--worksheet=a=b.pdf» gives the name «worksheet» and the value
      // «a=b.pdf».
      const int equals = argument.indexOf(QLatin1Char('='));
      const QString written = equals < 0 ? argument : argument.left(equals);
      const int k = find(written.mid(2), true);
      if (k < 0)
        return unknown(written);
      QString value;
      // An option declared without a value name is a flag; this is what tells the two kinds apart.
      if (options[k].valueName().isEmpty()) {
        if (equals >= 0) {
          given.Error = QStringLiteral("L'option « %1 » ne prend pas de valeur.").arg(written);
          return given;
        }
      } else if (equals >= 0) {
        value = argument.mid(equals + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
        // The increment consumes the value so that the loop doesn't read it again as an argument.
        // «--count -3» takes «-3» here and is refused later by the range check, while «--count
        // --seed» ends in the missing value message.
        value = arguments[++i];
      } else {
        given.Error = QStringLiteral("Valeur manquante après « %1 ».").arg(written);
        return given;
      }
      if (!record(k, written, value))
        return given;
    } else {
      // One-letter options are flags, and may be grouped: «-hv».
      for (int c = 1; c < argument.size(); ++c) {
        const QString written = QLatin1Char('-') + argument[c];
        const int k = find(argument.mid(c, 1), false);
        if (k < 0)
          return unknown(written);
        if (!record(k, written, QString()))
          return given;
      }
    }
  }
  return given;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
  // The parser of Qt only writes the help; the arguments are read by
  // ReadArguments, whose messages are all French.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Torvelle : développer et réduire le produit de deux binômes.\n"
                     "Sans option, ouvre la fenêtre de l'exercice ; avec --worksheet, écrit une "
                     "fiche d'exercices en PDF sans ouvrir de fenêtre ; avec --history, "
                     "exporte l'historique des séances en CSV. Chaque option se donne au plus "
                     "une fois."));
  const QCommandLineOption worksheet(
      QStringLiteral("worksheet"),
      QStringLiteral("Écrit une fiche d'exercices (et son corrigé) dans <FICHIER.pdf> ; "
                     "« .pdf » est ajouté à un nom sans extension."),
      QStringLiteral("FICHIER.pdf"));
  const QCommandLineOption history(
      QStringLiteral("history"),
      QStringLiteral(
          "Écrit tout l'historique des séances (une ligne par exercice, pour LibreOffice "
          "ou Excel) dans <FICHIER.csv> ; « .csv » est ajouté à un nom sans extension."),
      QStringLiteral("FICHIER.csv"));
  const QCommandLineOption level(QStringLiteral("level"), LevelHelp(),
                                 LevelNumbers().join(QLatin1Char('|')));
  const QCommandLineOption count(QStringLiteral("count"),
                                 QStringLiteral("Nombre d'exercices, de 1 à %1. Par défaut : %2.")
                                     .arg(kWorksheetMaxCount)
                                     .arg(WorksheetOptions().Count),
                                 QStringLiteral("N"));
  const QCommandLineOption noAnswers(QStringLiteral("no-answers"),
                                     QStringLiteral("Fiche sans le corrigé."));
  const QCommandLineOption seed(
      QStringLiteral("seed"),
      QStringLiteral("Graine du tirage (entier positif) : la même graine donne la même fiche."),
      QStringLiteral("N"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Affiche cette aide."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Affiche la version."));
  // The order must match the enum below, since the indices into Set and Values come from it. A new
  // option goes at the same place in both.
  const QList<QCommandLineOption> options = {worksheet, level, count,   noAnswers,
                                             seed,      help,  version, history};
  // Indices into `options`, in its order.
  enum { kWorksheet, kLevel, kCount, kNoAnswers, kSeed, kHelp, kVersion, kHistory };
  parser.addOptions(options);

  // Reading errors and stray arguments are reported before the help is considered, so «--help
  // --foo» complains about «--foo».
  const Given given = ReadArguments(arguments, options);
  if (!given.Error.isEmpty())
    return Error(given.Error);
  if (!given.Positional.isEmpty())
    return Error(QStringLiteral("Argument inattendu : « %1 ».").arg(given.Positional.first()));

  CommandLine command;
  // Help comes before version and the rest, and returns before their values are checked: «--help
  // --level 9» shows the help.
  if (given.Set[kHelp]) {
    command.What = CommandLine::Action::Help;
    command.Text = parser.helpText();
    return command;
  }
  if (given.Set[kVersion]) {
    command.What = CommandLine::Action::Version;
    command.Text = QStringLiteral("Torvelle " TORVELLE_VERSION);
    return command;
  }
  if (given.Set[kHistory]) {
    if (given.Set[kWorksheet] || given.Set[kLevel] || given.Set[kCount] || given.Set[kNoAnswers] ||
        given.Set[kSeed])
      return Error(QStringLiteral("L'option --history FICHIER.csv se donne seule."));
    if (given.Values[kHistory].isEmpty())
      return Error(QStringLiteral("Il manque le nom du fichier CSV après « --history »."));
    QString error;
    command.File = CsvFileName(given.Values[kHistory], &error);
    if (!error.isEmpty())
      return Error(error);
    command.What = CommandLine::Action::History;
    return command;
  }
  // Without --worksheet the options that shape a sheet are refused rather than ignored; with none
  // of them, the default action, Window, is returned.
  if (!given.Set[kWorksheet]) {
    if (given.Set[kLevel] || given.Set[kCount] || given.Set[kNoAnswers] || given.Set[kSeed])
      return Error(QStringLiteral("Les options --level, --count, --no-answers et --seed vont avec "
                                  "--worksheet FICHIER.pdf."));
    return command;
  }

  command.What = CommandLine::Action::Worksheet;
  if (given.Values[kWorksheet].isEmpty())
    return Error(QStringLiteral("Il manque le nom du fichier PDF après « --worksheet »."));
  const PdfName file = PdfFileName(given.Values[kWorksheet]);
  if (!file.Error.isEmpty())
    return Error(file.Error);
  command.File = file.Path;
  if (given.Set[kLevel]) {
    const QString &text = given.Values[kLevel];
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt clears ok on text that isn't a whole number or doesn't fit an int. Both texts go in
    // through one arg() call, so a «%1» or «%2» typed by the user is shown as typed.
    if (!ok || !IsLevel(value))
      return Error(
          QStringLiteral("Le niveau doit être %1, pas « %2 ».").arg(OrList(LevelNumbers()), text));
    command.Options.Level = value;
  }
  if (given.Set[kCount]) {
    const QString &text = given.Values[kCount];
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > kWorksheetMaxCount)
      return Error(
          QStringLiteral("Le nombre d'exercices doit être un entier de 1 à %1, pas « %2 ».")
              .arg(kWorksheetMaxCount)
              .arg(text));
    command.Options.Count = value;
  }
  command.Options.WithAnswers = !given.Set[kNoAnswers];
  if (given.Set[kSeed]) {
    const QString &text = given.Values[kSeed];
    bool ok = false;
    // toUInt fails on negative numbers and above 4294967295, the largest value the 32-bit seed
    // holds.
    const uint value = text.toUInt(&ok);
    if (!ok)
      return Error(
          QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas « %1 ».").arg(text));
    // Seed is an optional, so a seed of 0 stays distinct from no seed, and RunCommandLine tests
    // its presence, not its value.
    command.Seed = value;
  }
  return command;
}

int RunCommandLine(const CommandLine &command) {
  switch (command.What) {
  case CommandLine::Action::Help:
  case CommandLine::Action::Version:
    Print(stdout, command.Text);
    return kExitOk;
  case CommandLine::Action::Error:
    Print(stderr, QStringLiteral("torvelle : ") + command.Text);
    return kExitBadInput;
  case CommandLine::Action::Window:
    return kExitOk;
  case CommandLine::Action::History: {
    // No exercise is played here, so an empty sitting will do. It is declared before the history
    // and so outlives it.
    Sitting none;
    const History history(none);
    // A status message is shown but doesn't stop the export; the exit status depends on the
    // writing alone.
    if (!history.statusLine().isEmpty())
      Print(stderr, QStringLiteral("torvelle : ") + history.statusLine());
    QString error;
    if (!WriteHistoryCsv(command.File, history.sittings(), &error)) {
      Print(stderr, QStringLiteral("torvelle : ") + error);
      return kExitBadInput;
    }
    return kExitOk;
  }
  case CommandLine::Action::Worksheet:
    // Worksheet is the one action that leaves the switch; the others have returned by now.
    break;
  }
  std::vector<Exercise> exercises;
  if (command.Seed) {
    SeededRandom random(*command.Seed);
    exercises = DrawWorksheet(command.Options, random);
  } else {
    ClockRandom random;
    exercises = DrawWorksheet(command.Options, random);
  }
  QString error;
  // The exercises are drawn in full before the file is written. A failed write returns the same
  // status as a mistyped option.
  if (!WriteWorksheetPdf(command.File, command.Options, exercises, &error)) {
    Print(stderr, QStringLiteral("torvelle : ") + error);
    return kExitBadInput;
  }
  return kExitOk;
}
