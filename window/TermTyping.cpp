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
    } else if (event->type() == QEvent::ContextMenu) {
      // The standard menu, with its Undo and Redo taken through here too.
      std::unique_ptr<QMenu> menu(field_->createStandardContextMenu());
      for (QAction *action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (undo || action->objectName() == QLatin1String("edit-redo")) {
          action->disconnect();
          connect(action, &QAction::triggered, this,
                  [this, undo] { Untouched([&] { undo ? field_->undo() : field_->redo(); }); });
        }
      }
      menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
      return true;
    }
    return false;
  }

private:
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
    Untouched([this] {
      for (TypingReplacement r = FirstTypingReplacement(field_->text()); r.Length > 0;
           r = FirstTypingReplacement(field_->text())) {
        // The cursor moves back by what the replacement saves when it stood after it.
        const qsizetype cursor = field_->cursorPosition();
        const qsizetype shift = r.Length - r.Replacement.size();
        const qsizetype end = r.Position + r.Length;
        field_->setSelection(int(r.Position), int(r.Length));
        field_->insert(r.Replacement);
        field_->setCursorPosition(int(cursor >= end ? cursor - shift : qMin(cursor, r.Position)));
      }
    });
  }

  QLineEdit *field_;
  bool busy_ = false;
};

} // namespace

void AcceptEasyTyping(QLineEdit *field) {
  new EasyTyping(field);
}
