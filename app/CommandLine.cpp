#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "random.h"

namespace {

const QString kHint = QStringLiteral("Voir « torvelle --help ».");

CommandLine Error(const QString &message) {
  CommandLine command;
  command.What = CommandLine::Action::Error;
  command.Text = message + QLatin1Char('\n') + kHint;
  return command;
}

void Print(FILE *stream, const QString &text) {
  std::fputs(text.toUtf8().constData(), stream);
  if (!text.endsWith(QLatin1Char('\n')))
    std::fputc('\n', stream);
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Torvelle : développer et réduire le produit de deux binômes.\n"
                     "Sans option, ouvre la fenêtre de l'exercice ; avec --worksheet, écrit une "
                     "fiche d'exercices en PDF sans ouvrir de fenêtre."));
  const QCommandLineOption worksheet(
      QStringLiteral("worksheet"),
      QStringLiteral("Écrit une fiche d'exercices (et son corrigé) dans <FICHIER.pdf>."),
      QStringLiteral("FICHIER.pdf"));
  const QCommandLineOption level(
      QStringLiteral("level"),
      QStringLiteral("Niveau des exercices : 1 (nombres positifs) ou 2 (positifs et négatifs). "
                     "Par défaut : 2."),
      QStringLiteral("1|2"));
  const QCommandLineOption count(
      QStringLiteral("count"),
      QStringLiteral("Nombre d'exercices, de 1 à %1. Par défaut : 12.").arg(kWorksheetMaxCount),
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
  for (const QCommandLineOption &option : {worksheet, level, count, noAnswers, seed, help, version})
    parser.addOption(option);

  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
      const QString name = unknown.first();
      return Error(QStringLiteral("Option inconnue : « %1%2 ».")
                       .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    return Error(parser.errorText());
  }
  if (!parser.positionalArguments().isEmpty())
    return Error(
        QStringLiteral("Argument inattendu : « %1 ».").arg(parser.positionalArguments().first()));

  CommandLine command;
  if (parser.isSet(help)) {
    command.What = CommandLine::Action::Help;
    command.Text = parser.helpText();
    return command;
  }
  if (parser.isSet(version)) {
    command.What = CommandLine::Action::Version;
    command.Text = QStringLiteral("Torvelle " TORVELLE_VERSION);
    return command;
  }
  if (!parser.isSet(worksheet)) {
    if (parser.isSet(level) || parser.isSet(count) || parser.isSet(noAnswers) || parser.isSet(seed))
      return Error(QStringLiteral("Les options --level, --count, --no-answers et --seed vont avec "
                                  "--worksheet FICHIER.pdf."));
    return command;
  }

  command.What = CommandLine::Action::Worksheet;
  command.File = parser.value(worksheet);
  if (command.File.isEmpty())
    return Error(QStringLiteral("Il manque le nom du fichier PDF après --worksheet."));
  if (parser.isSet(level)) {
    const QString text = parser.value(level);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || (value != 1 && value != 2))
      return Error(QStringLiteral("Le niveau doit être 1 ou 2, pas « %1 ».").arg(text));
    command.Options.Level = value;
  }
  if (parser.isSet(count)) {
    const QString text = parser.value(count);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > kWorksheetMaxCount)
      return Error(
          QStringLiteral("Le nombre d'exercices doit être un entier de 1 à %1, pas « %2 ».")
              .arg(kWorksheetMaxCount)
              .arg(text));
    command.Options.Count = value;
  }
  command.Options.WithAnswers = !parser.isSet(noAnswers);
  if (parser.isSet(seed)) {
    const QString text = parser.value(seed);
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok)
      return Error(
          QStringLiteral("La graine doit être un entier de 0 à 4294967295, pas « %1 ».").arg(text));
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
  case CommandLine::Action::Worksheet:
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
  if (!WriteWorksheetPdf(command.File, command.Options, exercises, &error)) {
    Print(stderr, QStringLiteral("torvelle : ") + error);
    return kExitBadInput;
  }
  return kExitOk;
}
