// The purposes and links pages of the main window: the target purposes and
// the couplings of target cars kept in the database.
#pragma once

#include <QWidget>

#include <memory>

#include <cstdint>

#include "vekPurpose.h"

class IVekMainHost;

class TVekPurposesPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtPurposes".
  TVekPurposesPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekPurposesPage() override;

  // The purpose list's change event (the window assigns it): applies the
  // change to the target on the range view.
  void PurposeChanged(uint8_t TargetID, TVekTargetPurpose Purpose, TVekTargetPurposeAction Action);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

class TVekLinksPage : public QWidget {
  Q_OBJECT

 public:
  // objectName "tshtLink".
  TVekLinksPage(IVekMainHost& Host, QWidget* Parent = nullptr);
  ~TVekLinksPage() override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
