/*
 * Turns the program's arguments into a CommandLine value and then carries that value out. main()
 * first asks OpensTheWindow whether the arguments hold nothing but Qt's own options; if they hold
 * anything else, ParseCommandLine builds the list of options, has ReadArguments sort the arguments
 * against it, and checks which options may stand together. What ReadArguments finds comes back in
 * a Given, whose entries are reached by an option's position in that list. The choices for a
 * worksheet then go through ReadSeriesRequest, and RunCommandLine prints, exports or draws.
 * Mistakes travel as a command with the action Error, so they are printed in the same place as
 * other results.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "History.h"
#include "PdfName.h"
#include "random.h"
#include "sheet.h"

namespace {

const QString kHint = QStringLiteral("Voir « torvelle --help ».");

// The levels --level takes, one line each, with the words the help gives
// each: the help, the check and its message follow this table.
struct LevelChoice {
  int Level;
  const char *Numbers; // UTF-8
};
constexpr LevelChoice kLevels[] = {
    {1, "nombres positifs"},
    {2, "positifs et négatifs"},
    {3, "identités remarquables"},
};

// «1», «1 ou 2», «1, 2 ou 3».
QString OrList(const QStringList &items) {
  // A single item must not reach the line below, which would put « ou » before it, and last()
  // needs a list that is not empty. With 1, 2 and 3, mid(0, 2) joins to «1, 2», then « ou » and
  // «3» follow.
  if (items.size() < 2)
    return items.join(QString());
  return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" ou ") +
         items.last();
}

// Joined with «|», these make the value name of --level in the help, «1|2|3». That name must not
// be empty: ReadArguments takes an option without a value name for a flag.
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
  // The chained arg() calls fill %1, then %2. The second call also searches the text put in by the
  // first, so the descriptions in kLevels must hold no «%» followed by a digit.
  return QStringLiteral("Niveau des exercices : %1, ou plusieurs dans l'ordre de la fiche, "
                        "séparés par des virgules (« 1,2,3 » : le nombre d'exercices partagé "
                        "entre eux). Par défaut : %2.")
      .arg(OrList(described))
      .arg(WorksheetOptions().Level);
}

// Starts from a fresh command, so nothing already read into the caller's own command goes along
// with the error. The hint is added here once, after however many lines the message has.
CommandLine Error(const QString &message) {
  CommandLine command;
  command.What = CommandLine::Action::Error;
  command.Text = message + QLatin1Char('\n') + kHint;
  return command;
}

// Writes UTF-8 whatever the locale. The converted bytes live until the end of the fputs statement,
// long enough for the call. The line end is added only where the text lacks one.
void Print(FILE *stream, const QString &text) {
  std::fputs(text.toUtf8().constData(), stream);
  if (!text.endsWith(QLatin1Char('\n')))
    std::fputc('\n', stream);
}

// Qt's own options, which every Qt program takes and Qt reads itself when the
// window's application starts (with one dash or two, as Qt allows): they go
// to the window, and a command leaves them aside.
struct QtOption {
  // Without its dashes, which FindQtOption takes off before comparing.
  const char *Name;
  enum { Flag, Value, ValueOrEquals } Kind; // ValueOrEquals: also «-style=fusion»
};
constexpr QtOption kQtOptions[] = {
    {"platform", QtOption::Value},
    {"platformpluginpath", QtOption::Value},
    {"platformtheme", QtOption::Value},
    {"plugin", QtOption::Value},
    {"qwindowgeometry", QtOption::Value},
    {"qwindowtitle", QtOption::Value},
    {"qwindowicon", QtOption::Value},
    {"reverse", QtOption::Flag},
    {"session", QtOption::Value},
    {"testability", QtOption::Flag},
    {"style", QtOption::ValueOrEquals},
    {"stylesheet", QtOption::ValueOrEquals},
    {"widgetcount", QtOption::Flag},
    {"qmljsdebugger", QtOption::ValueOrEquals},
    // The X11 platform's.
    {"display", QtOption::Value},
    {"geometry", QtOption::Value},
    {"title", QtOption::Value},
    {"icon", QtOption::Value},
    {"name", QtOption::Value},
    {"visual", QtOption::Value},
    {"nograb", QtOption::Flag},
    {"dograb", QtOption::Flag},
};

// The Qt option an argument names, if any: «-platform», «--style=fusion».
const QtOption *FindQtOption(const QString &argument, bool *withEquals) {
  // Sets withEquals only when it finds an option, so callers start it at false.
  if (!argument.startsWith(QLatin1Char('-')))
    return nullptr;
  const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
  const int equals = name.indexOf(QLatin1Char('='));
  for (const QtOption &option : kQtOptions) {
    if (name == QLatin1String(option.Name)) {
      *withEquals = false;
      return &option;
    }
    // «--style=fusion» leaves the name «style=fusion», with the sign at 5, and left(5) is «style».
    // Only the ValueOrEquals kind is matched this way: «-platform=xcb» is not found here.
    if (equals > 0 && option.Kind == QtOption::ValueOrEquals &&
        name.left(equals) == QLatin1String(option.Name)) {
      *withEquals = true;
      return &option;
    }
  }
  return nullptr;
}

// The options as the command line wrote them: each at most once, with its
// value for those that take one.
struct Given {
  // Set and Values have one entry for each option, at its index in the list passed to
  // ReadArguments. Set is kept apart because a given value may be empty, as in «--seed=».
  std::vector<bool> Set;
  std::vector<QString> Values;
  QString Error; // empty when the arguments read well
  QStringList Positional;
  QStringList Qt; // Qt's own options, with their values
};

// Reads the arguments against the options: «--name value», «--name=value»,
// grouped one-letter flags («-h»), «--» before plain arguments, and Qt's own
// options, whose value is the next argument whatever it is, as for Qt. A
// value may start with «-» (a negative number) but not with «--», which is
// the next option. Every mistake gets its own French text, which names an
// unknown option as it was written.
Given ReadArguments(const QStringList &arguments, const QList<QCommandLineOption> &options) {
  Given given;
  given.Set.assign(options.size(), false);
  given.Values.resize(options.size());
  // Returns the option's index, or -1. The length test keeps the two spellings apart: «--h» does
  // not find the one-letter name h.
  const auto find = [&](const QString &name, bool longName) {
    for (int k = 0; k < options.size(); ++k) {
      for (const QString &candidate : options[k].names()) {
        if ((candidate.size() > 1) == longName && candidate == name)
          return k;
      }
    }
    return -1;
  };
  // Two names of one option share its index, so «-h --help» counts as given twice. On false,
  // given.Error is already filled and the caller must return at once.
  const auto record = [&](int k, const QString &written, const QString &value) {
    if (given.Set[k]) {
      given.Error = QStringLiteral("L'option « %1 » est donnée deux fois.").arg(written);
      return false;
    }
    given.Set[k] = true;
    given.Values[k] = value;
    return true;
  };
  // Fills the error and returns a copy of given, so that the loop can stop with a single return.
  const auto unknown = [&](const QString &written) {
    given.Error = QStringLiteral("Option inconnue : « %1 ».").arg(written);
    return given;
  };

  bool onlyPlain = false;
  // Starts after the program's name. The body moves i on as well when an option takes the next
  // argument as its value.
  for (int i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    if (onlyPlain || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
      given.Positional << argument;
    } else if (argument == QLatin1String("--")) {
      // The first «--» is dropped. What follows is plain, even «--help» or a second «--», and
      // ParseCommandLine then refuses it as unexpected.
      onlyPlain = true;
    } else if (bool withEquals = false; const QtOption *qt = FindQtOption(argument, &withEquals)) {
      // Tried before the program's own options, so a name added to both tables would go to Qt. No
      // check for repeats is made here: each occurrence is kept, in order.
      given.Qt << argument;
      if (qt->Kind != QtOption::Flag && !withEquals) {
        if (i + 1 >= arguments.size()) {
          given.Error = QStringLiteral("Valeur manquante après « %1 ».").arg(argument);
          return given;
        }
        given.Qt << arguments[++i];
      }
    } else if (argument.startsWith(QLatin1String("--"))) {
      // Only the first «=» separates, so a value may contain others. «--seed=7» gives «--seed» and
      // «7»; «--seed=» gives an empty value that still counts as given, and ParseCommandLine
      // refuses it later.
      const int equals = argument.indexOf(QLatin1Char('='));
      const QString written = equals < 0 ? argument : argument.left(equals);
      const int k = find(written.mid(2), true);
      if (k < 0)
        return unknown(written);
      QString value;
      if (options[k].valueName().isEmpty()) {
        if (equals >= 0) {
          given.Error = QStringLiteral("L'option « %1 » ne prend pas de valeur.").arg(written);
          return given;
        }
      } else if (equals >= 0) {
        value = argument.mid(equals + 1);
      } else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"))) {
        value = arguments[++i];
      } else {
        given.Error = QStringLiteral("Valeur manquante après « %1 ».").arg(written);
        return given;
      }
      if (!record(k, written, value))
        return given;
    } else {
      // One-letter options are flags, and may be grouped: «-hv». A group
      // with a letter that is no option is named whole: «-hx».
      for (int c = 1; c < argument.size(); ++c) {
        // All letters are looked up before one is recorded. This is also where a long name with
        // one dash ends: in «-level», l is no option, and the message names «-level» whole.
        if (find(argument.mid(c, 1), false) < 0)
          return unknown(argument);
      }
      for (int c = 1; c < argument.size(); ++c) {
        if (!record(find(argument.mid(c, 1), false), QLatin1Char('-') + argument[c], QString()))
          return given;
      }
    }
  }
  return given;
}

} // namespace

// With no argument the loop does not run and the window opens. A false answer sends main() to
// ParseCommandLine, which also words the mistakes.
bool OpensTheWindow(const QStringList &arguments) {
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--"))
      return i + 1 == arguments.size();
    bool withEquals = false;
    const QtOption *qt = FindQtOption(arguments[i], &withEquals);
    if (!qt)
      return false;
    // The increment steps over the option's value, so that it is not taken for an argument of its
    // own. With «-platform» last there is no value: the answer is false, and ReadArguments then
    // reports it missing.
    if (qt->Kind != QtOption::Flag && !withEquals && ++i >= arguments.size())
      return false;
  }
  return true;
}

// Settles the action in a fixed order: mistakes in the arguments, help, version, history,
// worksheet, and the window when none of these is asked for. main() calls it once the French texts
// are loaded, as the help is written here.
CommandLine ParseCommandLine(const QStringList &arguments) {
  // The parser of Qt only writes the help; the arguments are read by
  // ReadArguments, whose messages are all French.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Torvelle : développer et réduire le produit de deux binômes.\n"
                     "Sans option, ouvre la fenêtre de l'exercice ; avec --worksheet, écrit une "
                     "fiche d'exercices en PDF sans ouvrir de fenêtre ; avec --history, "
                     "exporte l'historique des séances en CSV. Chaque option se donne au plus "
                     "une fois.\n"
                     "Les options de Qt (-platform, -display, -style, -reverse, -qwindowgeometry…) "
                     "ouvrent la fenêtre avec l'option donnée, comme dans tout programme Qt."));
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
  const QCommandLineOption forms(
      QStringLiteral("forms"),
      QStringLiteral("Au niveau 3, les identités à tirer, séparées par des virgules : sum "
                     "((a+b)²), difference ((a-b)²), conjugates ((a+b)(a-b)). Par défaut : les "
                     "trois."),
      QStringLiteral("LISTE"));
  const QCommandLineOption max(
      QStringLiteral("max"),
      QStringLiteral("Plus grand nombre tiré, de %1 à %2. Par défaut : %2.")
          .arg(kSeriesLowestMax)
          .arg(kSeriesHighestMax),
      QStringLiteral("N"));
  const QCommandLineOption versions(
      QStringLiteral("versions"),
      QStringLiteral("1, ou 2 pour deux fiches des mêmes sortes (A puis B, chacune suivie de son "
                     "corrigé), tirées de la même graine. Par défaut : 1."),
      QStringLiteral("1|2"));
  const QCommandLineOption noAnswers(QStringLiteral("no-answers"),
                                     QStringLiteral("Fiche sans le corrigé."));
  const QCommandLineOption seed(
      QStringLiteral("seed"),
      QStringLiteral("Graine du tirage, un entier de 0 à 4294967295 : la même graine avec les "
                     "mêmes choix donne la même fiche."),
      QStringLiteral("N"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Affiche cette aide."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Affiche la version."));
  // The enum below must follow this order exactly: an option added to one goes at the same place
  // in the other, or Set and Values would be read from a neighbour's entry.
  const QList<QCommandLineOption> options = {worksheet, level, count, forms,   max,    versions,
                                             noAnswers, seed,  help,  version, history};
  // Indices into `options`, in its order.
  enum {
    kWorksheet,
    kLevel,
    kCount,
    kForms,
    kMax,
    kVersions,
    kNoAnswers,
    kSeed,
    kHelp,
    kVersion,
    kHistory
  };
  parser.addOptions(options);

  const Given given = ReadArguments(arguments, options);
  // Comes before the help, so «--help --nope» reports the unknown option and does not print the
  // help.
  if (!given.Error.isEmpty())
    return Error(given.Error);
  if (!given.Positional.isEmpty())
    return Error(QStringLiteral("Argument inattendu : « %1 ».").arg(given.Positional.first()));

  CommandLine command;
  command.QtOptions = given.Qt;
  // From here the other options no longer matter: «--help --worksheet a.pdf» prints the help and
  // writes no sheet.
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
    // Help and version are not in this list because both have already returned above.
    for (int k : {kWorksheet, kLevel, kCount, kForms, kMax, kVersions, kNoAnswers, kSeed}) {
      if (given.Set[k])
        return Error(QStringLiteral("L'option --history FICHIER.csv se donne seule."));
    }
    if (given.Values[kHistory].isEmpty())
      return Error(QStringLiteral("Il manque le nom du fichier CSV après « --history »."));
    QString error;
    command.File = CsvFileName(given.Values[kHistory], &error);
    if (!error.isEmpty())
      return Error(error);
    command.What = CommandLine::Action::History;
    return command;
  }
  if (!given.Set[kWorksheet]) {
    for (int k : {kLevel, kCount, kForms, kMax, kVersions, kNoAnswers, kSeed}) {
      if (given.Set[k])
        return Error(QStringLiteral("Les options --level, --count, --forms, --max, --versions, "
                                    "--no-answers et --seed vont avec --worksheet FICHIER.pdf."));
    }
    // Still has its initial action, Window.
    return command;
  }

  command.What = CommandLine::Action::Worksheet;
  if (given.Values[kWorksheet].isEmpty())
    return Error(QStringLiteral("Il manque le nom du fichier PDF après « --worksheet »."));
  const PdfName file = PdfFileName(given.Values[kWorksheet]);
  if (!file.Error.isEmpty())
    return Error(file.Error);
  command.File = file.Path;
  // The engine reads the values, as it reads the page's address; what is not
  // given takes the default (a seed drawn from the clock when none is given).
  std::string texts[7];
  // Views into texts, so each text is set before its view is taken and is left unchanged until
  // ReadSeriesRequest returns. An entry without a value means that the option was not given.
  std::optional<std::string_view> read[7];
  // The order is that of the fields passed to ReadSeriesRequest below; defaults and read follow it
  // too.
  const int asked[7] = {kLevel, kForms, kMax, kCount, kSeed, kVersions, kNoAnswers};
  // A null leaves the choice to ReadSeriesRequest. The help quotes the defaults of
  // WorksheetOptions rather than these, so a new default level or count has to be changed in both
  // places.
  const char *defaults[7] = {"2", nullptr, nullptr, "12", "0", nullptr, nullptr};
  for (int k = 0; k < 7; ++k) {
    // Catches «--level=» and «--level ""» with a message that names the option. --no-answers is
    // left out, as a flag's value is always empty.
    if (given.Set[asked[k]] && asked[k] != kNoAnswers && given.Values[asked[k]].isEmpty())
      return Error(QStringLiteral("Valeur manquante après « --%1 ».")
                       .arg(options[asked[k]].names().constLast()));
    if (given.Set[asked[k]])
      texts[k] = given.Values[asked[k]].toStdString();
    else if (defaults[k])
      texts[k] = defaults[k];
    // With «--level 1,3 --seed 7», read holds «1,3», nothing, nothing, «12», «7» and nothing; the
    // last entry is set below.
    if (given.Set[asked[k]] || defaults[k])
      read[k] = texts[k];
  }
  // The sense is reversed: the option says «no answers», the request says «with answers». This
  // also replaces the empty text the loop stored when the flag was given.
  read[6] = given.Set[kNoAnswers] ? "0" : "1";
  const SeriesRequestCheck check =
      ReadSeriesRequest({read[0], read[1], read[2], read[3], read[4], read[5], read[6]});
  // Shows all the messages together, one a line, so several wrong values can be corrected in one
  // go.
  if (!check.Passed) {
    QStringList messages;
    for (const std::string &message : check.Messages)
      messages << QString::fromStdString(message);
    return Error(messages.join(QLatin1Char('\n')));
  }
  const SeriesRequest &request = check.Request;
  // front() relies on a request that passed having at least one level. For «1,2,3», Level is 1 and
  // Levels holds all three.
  command.Options.Level = request.Levels.front();
  command.Options.Levels = request.Levels;
  command.Options.Forms = request.Forms;
  command.Options.Max = request.Max;
  command.Options.Count = request.Count;
  command.Options.Versions = request.Versions;
  command.Options.WithAnswers = request.WithAnswers;
  // The «0» in defaults only fills the request. Without this test, a sheet asked for without a
  // seed would be drawn from seed 0 each time instead of from the clock; an explicit «--seed 0» is
  // still kept.
  if (given.Set[kSeed])
    command.Seed = request.Seed;
  return command;
}

// Each action but Worksheet returns inside the switch. Status 2 covers bad input and also a
// history that cannot be read or a file that cannot be written. For a worksheet, main() has first
// created a QGuiApplication, which drawing with fonts needs.
int RunCommandLine(const CommandLine &command) {
  switch (command.What) {
  case CommandLine::Action::Help:
  case CommandLine::Action::Version:
    Print(stdout, command.Text);
    return kExitOk;
  case CommandLine::Action::Error:
    Print(stderr, QStringLiteral("torvelle : ") + command.Text);
    return kExitBadInput;
  // Nothing to do here: main() opens the window itself.
  case CommandLine::Action::Window:
    return kExitOk;
  case CommandLine::Action::History: {
    Sitting none;
    // A window writing holds the file for a moment: waited for longer than
    // the window itself waits. The file is not checked as a whole first, for
    // speed on a long history: damage shows as a failed read.
    const History history(none, QString(), 3000, false);
    // With what was typed at each slip: the CSV's detail carries it.
    const std::vector<Sitting> sittings = history.sittings(History::Detail::Slips);
    // Asked only after sittings(), since it is that reading which reveals damage. Returning here
    // comes before WriteHistoryCsv, so a file already at that name is left as it was.
    if (!history.readable()) {
      Print(stderr,
            history.busy()
                ? QStringLiteral("torvelle : l'historique est verrouillé par un autre programme "
                                 "(une fenêtre de Torvelle ou une sauvegarde en cours) : "
                                 "réessayez quand il l'aura libéré. Aucun fichier n'est écrit.")
                : QStringLiteral("torvelle : l'historique ne peut pas être lu en entier (fichier "
                                 "abîmé) : aucun fichier n'est écrit."));
      return kExitBadInput;
    }
    // Not a failure: the line goes to standard error and the export continues.
    if (!history.statusLine().isEmpty())
      Print(stderr, QStringLiteral("torvelle : ") + history.statusLine());
    QString error;
    if (!WriteHistoryCsv(command.File, sittings, &error)) {
      Print(stderr, QStringLiteral("torvelle : ") + error);
      return kExitBadInput;
    }
    return kExitOk;
  }
  case CommandLine::Action::Worksheet:
    break;
  }
  std::vector<std::vector<Exercise>> exercises;
  // Tests whether a seed is there, not its value. The same seed with the same options repeats the
  // draw; the two sources are distinct types, hence a call in each branch.
  if (command.Seed) {
    SeededRandom random(*command.Seed);
    exercises = DrawWorksheetVersions(command.Options, random);
  } else {
    ClockRandom random;
    exercises = DrawWorksheetVersions(command.Options, random);
  }
  QString error;
  if (!WriteWorksheetPdf(command.File, command.Options, exercises, &error)) {
    Print(stderr, QStringLiteral("torvelle : ") + error);
    return kExitBadInput;
  }
  return kExitOk;
}
