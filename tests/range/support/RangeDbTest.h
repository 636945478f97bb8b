// The fixture of the range core's database tests: a scratch database with
// db/schema.sql loaded and a data module connected to it.
#pragma once

#include <string>

#include "ScratchDb.h"
#include "vekData.h"

class TRangeDbTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    ConnectWithSchema(Data.DBConnection);
  }

  // The first column of the first row of SQL ("" when there is no row).
  std::string Value(const std::string& SQL) {
    auto Q = Data.NewReadOnlyQuery();
    Q->SQL.SetText(SQL);
    Q->Open();
    return Q->IsEmpty() ? "" : Q->Field(0).AsString();
  }

  TdmoMain Data;
};
