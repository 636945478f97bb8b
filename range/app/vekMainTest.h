// The lifter test page of the main window (expert mode): raises and lowers
// chosen targets a number of times and logs every deviation.
#pragma once

#include <QWidget>

#include <memory>

class IVekMainHost;

class TVekLifterTestPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtTest".
  TVekLifterTestPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekLifterTestPage() override;

  // Rebuilds the check boxes of the targets to test from the range view.
  void BuildTestTargets();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
