// The journal page of the main window: the stored sessions, filtered by
// date; a double click opens a session's results.
#pragma once

#include <QWidget>

#include <memory>

#include <cstdint>

class IVekMainHost;

class TVekJournalPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtResultsLog".
  TVekJournalPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekJournalPage() override;

  // The journal row last clicked (0 before any).
  [[nodiscard]] int64_t SelectedSessionID() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
