// Session parameters against the private test server: the commander lookup,
// the names and the template ident by key, and the deletion of a session
// with its results.
#include <gtest/gtest.h>

#include <string>

#include "RangeDbTest.h"
#include "vekSession.h"

namespace {

// Fixture pointing a fresh TVekSessionParams at the connected test data module.
class SessionTest : public TRangeDbTest {
 protected:
  void SetUp() override {
    TRangeDbTest::SetUp();
    // Stops when the base setup failed fatally, so no test runs against a data module that did not
    // connect.
    if (HasFatalFailure()) return;
    P.Data = &Data;
  }
  void Exec(const std::string& SQL) { Data.ExecSQL(SQL); }
  // Parses a single-value query such as a count.
  int Rows(const std::string& SQL) { return std::stoi(Value(SQL)); }

  TVekSessionParams P;
};

}  // namespace

TEST_F(SessionTest, CommanderLookup) {
  Exec("insert into `Rank` (idRank, Name) values (40, 'капітан')");
  Exec("insert into Soldier (idSoldier, idRank, JobTitle, FirstName, MiddleName, LastName) values "
       "(3, 40, 'Командир роти', 'Іван', 'Миколайович', 'Петренко'), (4, 0, '', 'Олена', '', 'Коваль')");
  Exec("insert into Staff (idStaff, idSoldier, idSubUnit) values (11, 3, 1), (12, 4, 1)");
  Exec("insert into Commander (idStaff) values (11), (12)");

  // Setting the id looks up staff 11, then soldier 3, then rank 40, and fills every commander
  // field from those rows.
  P.SetCommanderID(11);
  EXPECT_EQ(11, P.CommanderID());
  EXPECT_EQ(40, P.CommanderRankID);
  EXPECT_EQ("капітан", P.CommanderRankName);
  EXPECT_EQ("Командир роти", P.CommanderJobTitle);
  EXPECT_EQ("Іван", P.CommanderFirstName);
  EXPECT_EQ("Миколайович", P.CommanderMiddleName);
  EXPECT_EQ("Петренко", P.CommanderLastName);
  std::string S;
  P.GetCommanderFullName(S);
  // The full name is ordered last, first, middle.
  EXPECT_EQ("Петренко Іван Миколайович", S);

  // A commander without a row keeps what was there.
  P.SetCommanderID(99);
  EXPECT_EQ(99, P.CommanderID());
  EXPECT_EQ("Петренко", P.CommanderLastName);
  P.SetCommanderID(12);
  // Soldier 4's rank 0 has no Rank row, so the rank id reads 0 and its name reads empty. The
  // person's fields still load.
  EXPECT_EQ(0, P.CommanderRankID);
  EXPECT_EQ("", P.CommanderRankName);
  EXPECT_EQ("Коваль", P.CommanderLastName);
}

TEST_F(SessionTest, NamesAndTemplateIdentByKey) {
  Exec("insert into Unit (idUnit, idBranch, Name) values (5, 1, 'Військова частина А0000'), (6, 77, 'Без роду')");
  Exec("insert into SubUnit (idSubUnit, idUnit, idSubUnitType, Name) values (8, 5, 2, '1 рота')");
  P.UnitID = 5;
  P.SubUnitID = 8;
  P.SubUnitTypeID = 2;
  std::string S;
  P.GetSubUnitTypeIdent(S);
  // Here the ident is two parts joined by a dot; the unknown keys below leave only the dot.
  EXPECT_EQ("G.T", S);
  P.GetBranchName(S);
  EXPECT_EQ("Сухопутні війська", S);
  P.GetUnitName(S);
  EXPECT_EQ("Військова частина А0000", S);
  P.GetSubUnitName(S);
  EXPECT_EQ("1 рота", S);

  // Unknown keys give empty texts.
  P.UnitID = 6;
  P.SubUnitTypeID = 0;
  P.SubUnitID = 0;
  P.GetSubUnitTypeIdent(S);
  EXPECT_EQ(".", S);
  P.GetBranchName(S);
  EXPECT_EQ("", S);
  P.GetSubUnitName(S);
  EXPECT_EQ("", S);
  P.UnitID = 0;
  P.GetUnitName(S);
  EXPECT_EQ("", S);
}

TEST_F(SessionTest, DeletesASessionWithItsResults) {
  Exec("insert into `Session` (idSession) values (1), (2)");
  Exec("insert into Result (idSession, LastName) values (1, 'a'), (1, 'b'), (2, 'c')");
  // Both results of session 1 go with it, while session 2 and its result remain; no transaction is
  // left open afterwards.
  DeleteSession(1, &Data);
  EXPECT_EQ(1, Rows("select count(*) from `Session`"));
  EXPECT_EQ(1, Rows("select count(*) from Result"));
  EXPECT_EQ("2", Value("select idSession from Result"));
  EXPECT_FALSE(Data.DBConnection.InTransaction());

  DeleteSession(42, &Data);  // no rows: nothing deleted, no error
  EXPECT_EQ(1, Rows("select count(*) from `Session`"));

  // DeleteCurrentSession reads the global SessionParams, not P, so the global is set for the call
  // and restored afterwards for other tests.
  P.SessionID = 2;
  SessionParams.Data = &Data;
  SessionParams.SessionID = 2;
  DeleteCurrentSession();
  SessionParams.Data = nullptr;
  SessionParams.SessionID = 0;
  EXPECT_EQ(0, Rows("select count(*) from `Session`"));
  EXPECT_EQ(0, Rows("select count(*) from Result"));
}

// Checks that the deletion of a session is all-or-nothing.
TEST_F(SessionTest, AFailedDeleteLosesNothing) {
  Exec("insert into `Session` (idSession) values (1)");
  Exec("insert into Result (idSession) values (1), (1)");
  Exec("drop table `Session`");
  // With the Session table gone the deletion throws, and the transaction is rolled back and
  // closed, so the Result rows deleted with it are restored.
  EXPECT_THROW(DeleteSession(1, &Data), EDatabaseError);
  EXPECT_FALSE(Data.DBConnection.InTransaction());
  EXPECT_EQ(2, Rows("select count(*) from Result"));  // the results are back

  // Inside the caller's transaction the caller decides.
  Data.DBConnection.StartTransaction();
  EXPECT_THROW(DeleteSession(1, &Data), EDatabaseError);
  // An error inside a transaction the caller opened leaves that transaction open for the caller to
  // roll back.
  EXPECT_TRUE(Data.DBConnection.InTransaction());
  Data.DBConnection.Rollback();
  EXPECT_EQ(2, Rows("select count(*) from Result"));
}
