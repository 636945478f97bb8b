// The database grid's model and its sorted, filtered view without a view,
// over a small table on the private test server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchDb.h"
#include "vekDBGridModel.h"

namespace {

class DBGridModelTest : public testenv::TScratchDbTest {
 protected:
  void SetUp() override {
    TScratchDbTest::SetUp();
    if (HasFatalFailure()) return;
    Configure(Connection);
    Connection.Connect();
    Connection.ExecuteDirect(
        "create table Shot (id int primary key, Name varchar(20), Score int, At datetime, Hit tinyint(1)) "
        "character set utf8");
    Connection.ExecuteDirect(
        "insert into Shot values (1, 'Юрій', 9, '2025-03-04 12:00:00', 0), (2, 'Андрій', 10, null, 1), "
        "(3, 'Євген', 100, '2025-03-01 18:30:00', 1)");
    Query = std::make_unique<TDBQuery>(&Connection);
    Query->SQL.SetText("select * from Shot order by id");
    Query->Open();
  }

  // The texts of a column of Model, top to bottom.
  static std::vector<std::string> Texts(const QAbstractItemModel& Model, int Column) {
    std::vector<std::string> R;
    for (int Row = 0; Row < Model.rowCount(); ++Row)
      R.push_back(Model.index(Row, Column).data().toString().toStdString());
    return R;
  }

  TDBConnection Connection;
  std::unique_ptr<TDBQuery> Query;
};

TEST_F(DBGridModelTest, CellsTitlesAlignmentAndSortValuesOfTheShownFields) {
  TDBGridModel Model;
  Query->Next();
  Model.Load(Query.get(), {{.FieldName = "id", .Visible = false},
                           {.FieldName = "Name", .Label = "Прізвище"},
                           {.FieldName = "At", .DisplayFormat = "dd.MM.yyyy"},
                           {.FieldName = "Hit", .DisplayValues = "так;ні"}});
  EXPECT_EQ(2, Query->RecNo());  // the dataset stays where it was
  ASSERT_EQ(3, Model.rowCount());
  ASSERT_EQ(4, Model.columnCount());
  EXPECT_EQ("Прізвище", Model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ("Score", Model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_EQ((std::vector<std::string>{"Юрій", "Андрій", "Євген"}), Texts(Model, 0));
  EXPECT_EQ((std::vector<std::string>{"04.03.2025", "", "01.03.2025"}), Texts(Model, 2));
  EXPECT_EQ((std::vector<std::string>{"ні", "так", "так"}), Texts(Model, 3));
  EXPECT_TRUE(Model.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_TRUE(Model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
  EXPECT_EQ(100, Model.index(2, 1).data(TDBGridModel::SortRole).toInt());

  // A closed dataset leaves the model empty.
  Query->Close();
  Model.Load(Query.get(), {});
  EXPECT_EQ(0, Model.rowCount());
}

TEST_F(DBGridModelTest, TheViewSortsByValueAndTheAlphabetAndFiltersOnEveryText) {
  TDBGridModel Model;
  Model.Load(Query.get(), {});
  TDBGridProxy Proxy;
  Proxy.setSourceModel(&Model);
  Proxy.sort(2, Qt::DescendingOrder);  // Score by value, not by text
  EXPECT_EQ((std::vector<std::string>{"100", "10", "9"}), Texts(Proxy, 2));
  Proxy.sort(1, Qt::AscendingOrder);  // the Ukrainian alphabet: А, Є, Ю
  EXPECT_EQ((std::vector<std::string>{"Андрій", "Євген", "Юрій"}), Texts(Proxy, 1));
  Proxy.SetFilters({"", "Й", "1"});  // letter case ignored, every filled text must occur
  EXPECT_EQ((std::vector<std::string>{"Андрій"}), Texts(Proxy, 1));
  Proxy.SetFilters({});
  EXPECT_EQ(3, Proxy.rowCount());
}

}  // namespace
