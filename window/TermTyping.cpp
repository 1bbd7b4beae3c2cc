#include "TermTyping.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <memory>

TypingReplacement FirstTypingReplacement(const QString &text) {
  static const struct {
    QString from, to;
  } rules[] = {
      {QStringLiteral("^2"), QStringLiteral("²")},
      {QStringLiteral("−"), QStringLiteral("-")},
      {QStringLiteral("–"), QStringLiteral("-")},
  };
  TypingReplacement first;
  for (const auto &rule : rules) {
    const qsizetype at = text.indexOf(rule.from);
    if (at >= 0 && (first.Length == 0 || at < first.Position))
      first = {at, rule.from.size(), rule.to};
  }
  return first;
}

namespace {

// Rewrites a field after each edit of the pupil's, but not after Undo or
// Redo, which would otherwise bring the replacement straight back.
class EasyTyping final : public QObject {
public:
  explicit EasyTyping(QLineEdit *field) : QObject(field), field_(field) {
    connect(field, &QLineEdit::textEdited, this, &EasyTyping::Rewrite);
    field->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key == QKeySequence::Undo || key == QKeySequence::Redo) {
        Step(key == QKeySequence::Undo);
        return true;
      }
      if (WouldReplace(key->text()))
        EndUndoStep();
    } else if (event->type() == QEvent::InputMethod) {
      if (WouldReplace(static_cast<QInputMethodEvent *>(event)->commitString()))
        EndUndoStep();
    } else if (event->type() == QEvent::ContextMenu) {
      // The standard menu, with its Undo and Redo taken through here too.
      std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
      for (QAction *action : menu->actions()) {
        const bool undo = IsMenuAction(action, "edit-undo", "&Undo");
        if (undo || IsMenuAction(action, "edit-redo", "&Redo")) {
          action->disconnect();
          connect(action, &QAction::triggered, this, [this, undo] { Step(undo); });
        }
      }
      menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
      return true;
    }
    return false;
  }

private:
  // An action of the field's standard menu: named from Qt 6.5 on, known by
  // its text (before the tab and its keys) in earlier versions.
  static bool IsMenuAction(const QAction *action, const char *name, const char *text) {
    return action->objectName() == QLatin1String(name) ||
           action->text().section(QLatin1Char('\t'), 0, 0) ==
               QCoreApplication::translate("QLineEdit", text);
  }

  // Whether typing `typed` where the cursor stands would make a replacement.
  bool WouldReplace(const QString &typed) const {
    if (typed.isEmpty() || field_->isReadOnly())
      return false;
    QString text = field_->text();
    const qsizetype start =
        field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition();
    text.replace(start, field_->selectedText().size(), typed);
    return FirstTypingReplacement(text).Length > 0;
  }

  // QLineEdit keeps a run of typed characters as one undo step, so that
  // undoing a replacement would also take back everything typed before the
  // key that caused it. It starts a new step whenever the cursor moves: the
  // cursor goes one place and back, with the text left as it was. A
  // selection about to be replaced starts a new step of its own.
  void EndUndoStep() {
    if (field_->hasSelectedText())
      return;
    const int cursor = field_->cursorPosition();
    const int other = cursor > 0 ? cursor - 1 : cursor + 1;
    if (other > field_->text().size())
      return; // an empty field: nothing before the key to keep
    field_->setCursorPosition(other);
    field_->setCursorPosition(cursor);
  }

  // Undo takes back a replacement together with the keystroke or paste that
  // caused it; Redo brings both back. A text that still holds what would be
  // replaced is never one the pupil saw, so the step goes on past it.
  void Step(bool undo) {
    Untouched([&] {
      do
        undo ? field_->undo() : field_->redo();
      while (FirstTypingReplacement(field_->text()).Length > 0 &&
             (undo ? field_->isUndoAvailable() : field_->isRedoAvailable()));
    });
  }

  template <typename Edit> void Untouched(Edit edit) {
    busy_ = true;
    edit();
    busy_ = false;
  }

  void Rewrite() {
    // The replacement is itself an edit of the field: it must not rewrite again.
    if (busy_)
      return;
    bool replaced = false;
    Untouched([&] {
      for (TypingReplacement r = FirstTypingReplacement(field_->text()); r.Length > 0;
           r = FirstTypingReplacement(field_->text()), replaced = true) {
        // The cursor moves back by what the replacement saves when it stood after it.
        const qsizetype cursor = field_->cursorPosition();
        const qsizetype shift = r.Length - r.Replacement.size();
        const qsizetype end = r.Position + r.Length;
        field_->setSelection(int(r.Position), int(r.Length));
        field_->insert(r.Replacement);
        field_->setCursorPosition(int(cursor >= end ? cursor - shift : qMin(cursor, r.Position)));
      }
    });
    // What is typed next is a step of its own: undoing it leaves the replacement.
    if (replaced)
      EndUndoStep();
  }

  QLineEdit *field_;
  bool busy_ = false;
};

} // namespace

void AcceptEasyTyping(QLineEdit *field) {
  new EasyTyping(field);
}
