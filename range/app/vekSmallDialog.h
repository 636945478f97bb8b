// vekSmallDialog: the frame of the range program's small value dialogs - a
// fixed-size dialog over the main form with an OK button, whose form sees
// every key first (Escape closes it with Cancel) - and the labelled spin
// edit they ask numbers with.
#pragma once

#include <QDialog>

#include <string>

class QFormLayout;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class TVekSmallDialog : public QDialog {
  Q_OBJECT
 public:
  // Caption, parent: the main form (the dialog is centred on it).
  explicit TVekSmallDialog(const std::string& Caption);

  QPushButton* bbtnOk;

 protected:
  // Escape closes the dialog with Cancel; setting Key to 0 consumes it.
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  // Every key of the dialog's controls reaches FormKeyDown first.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Call at the end of the constructor, once every control is made.
  void PreviewKeys();

  // A spin edit of target numbers (0..254) with its label on the form's rows.
  QSpinBox* AddTargetSpinEdit(const char* Name, const std::string& Label, int Value);

  // The rows of labelled edits, above whatever the form adds to Body.
  QFormLayout* Rows;
  QVBoxLayout* Body;
};
