// The purposes and links pages of the main window: the target purposes and
// the couplings of target cars kept in the database.
//
// Both pages edit a process-wide list (GetTargetPurposeList,
// GetTargetLinkList) that writes every change to the database itself; the
// pages only ask, show and call the list. Row r of a grid (from 0) shows
// entry r of its list; the title row is the grid's header and the row
// numbers are its vertical header. A failed statement ends the action with
// the error dialog, and the grid keeps its rows.
#pragma once

#include <QVariant>
#include <QWidget>

#include <memory>

#include <cstdint>

#include "vekLink.h"
#include "vekPurpose.h"

class IVekMainHost;
class QAction;
class QMenu;
class QTableView;
class QToolBar;

class TVekPurposesPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtPurposes"; edits GetTargetPurposeList().
  TVekPurposesPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  // The same page over another list (the program has only the one).
  TVekPurposesPage(IVekMainHost& Host, TVekTargetPurposeList& List, QWidget* Parent = nullptr);
  ~TVekPurposesPage() override;

  // The purpose list's change event (the window assigns it): applies the
  // change to the target on the range view.
  void PurposeChanged(uint8_t TargetID, TVekTargetPurpose Purpose, TVekTargetPurposeAction Action);

  // Category "Purpose".
  QAction* actPurposeAdd;
  QAction* actPurposeEdit;
  QAction* actPurposeDelete;
  QToolBar* tbrPurpose;
  QTableView* gridPurposes;
  QMenu* pmnuPurpose;

  // What cell (Row, Column) of the grid shows in Role: "Номер мішені" and
  // "Призначення" of the entry, centred.
  [[nodiscard]] QVariant gridPurposesDrawCell(int Row, int Column, int Role) const;
  // Enter edits, Insert adds, Delete deletes; Key becomes 0 when taken.
  void gridPurposesKeyDown(int& Key, Qt::KeyboardModifiers Shift);

 public slots:
  void actPurposeAddExecute();
  void actPurposeEditExecute();
  void actPurposeEditUpdate();
  void actPurposeDeleteExecute();
  void actPurposeDeleteUpdate();

 private:
  void UpdateActions();

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

class TVekLinksPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtLink"; edits GetTargetLinkList().
  TVekLinksPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  // The same page over another list (the program has only the one).
  TVekLinksPage(IVekMainHost& Host, TVekTargetLinkList& List, QWidget* Parent = nullptr);
  ~TVekLinksPage() override;

  // Category "Link".
  QAction* actLinkAdd;
  QAction* actLinkDelete;
  QAction* actLinkConnect;
  QAction* actLinkDisconnect;
  QToolBar* tbrLink;
  QTableView* gridLink;
  QMenu* pmnuLink;

  // What cell (Row, Column) of the grid shows in Role: the two car numbers
  // and "+" (connected) or "-", centred, grey for a disconnected link.
  [[nodiscard]] QVariant gridLinkDrawCell(int Row, int Column, int Role) const;
  // Insert adds, Delete deletes; Key becomes 0 when taken.
  void gridLinkKeyDown(int& Key, Qt::KeyboardModifiers Shift);

 public slots:
  void actLinkAddExecute();
  void actLinkDeleteExecute();
  void actLinkDeleteUpdate();
  void actLinkConnectExecute();
  void actLinkConnectUpdate();
  void actLinkDisconnectExecute();
  void actLinkDisconnectUpdate();

 private:
  void UpdateActions();
  // The link of the current row, or null.
  [[nodiscard]] PVekTargetLinkRec CurrentLink() const;

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
