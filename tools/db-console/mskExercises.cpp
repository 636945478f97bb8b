#include "mskExercises.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>
#include <vector>

#include "Unicode.h"
#include "keFileUtils.h"
#include "keStringsTextFiles.h"
#include "mskDB.h"
#include "mskExerciseHeader.h"
#include "mskFiles.h"

namespace {

// Hands every file of Dir (and below it when Recursive) to Import with its
// full name, its name alone and whether it is a regular file (others, such
// as pipes and devices, are not opened: reading them could wait forever).
void ForEachFile(const std::string& Dir, bool Recursive,
                 const std::function<void(const std::string&, const std::string&, bool)>& Import) {
  ScanDirectory(Dir, "*", Recursive, false, false,
                [&](const std::string& FullName, const TRawbyteSearchRec& Rec) {
                  if ((Rec.Attr & faDirectory) == 0) Import(FullName, Rec.Name, S_ISREG(Rec.Mode));
                  return true;
                });
}

// One export: the statement, the key column, the columns of the name parts,
// the caption column ("" for none) and the content column.
struct TExportSpec {
  std::string_view Select;
  std::string_view KeyColumn;
  std::vector<std::string_view> PartColumns;
  std::string_view CaptionColumn;
  std::string_view ContentColumn;
};

void ExportRows(const std::string& Dir, const TExportSpec& Spec) {
  auto Q = NewReadOnlyQuery();
  Q->SQL.SetText(Spec.Select);
  CreateFieldsFromDefs(*Q);
  Q->Open();
  const std::string Folder = WithTrailingSlash(Dir);
  const std::size_t MaxName = MaxFileNameBytes(Folder);
  std::vector<std::string> Parts(Spec.PartColumns.size());
  for (; !Q->Eof(); Q->Next()) {
    for (std::size_t I = 0; I < Parts.size(); ++I) Parts[I] = FieldText(*Q, Spec.PartColumns[I]);
    const std::string Caption = Spec.CaptionColumn.empty() ? "" : FieldText(*Q, Spec.CaptionColumn);
    const int64_t Id = Q->FindField(Spec.KeyColumn) ? Q->FieldByName(Spec.KeyColumn).AsLargeInt() : 0;
    const std::string Name = ExportFileName(Id, Parts, Caption, MaxName);
    const std::string Content = FieldText(*Q, Spec.ContentColumn);
    TFileWriter Out(Folder + Name, true);
    if (!Content.empty()) {
      Out.Write("\xEF\xBB\xBF");
      Out.Write(Content);
    }
    Out.Close();
  }
}

}  // namespace

void ImportExercises(const std::string& Dir, bool Clear, bool Recursive) {
  if (!ExerciseHeaderReaderAvailable()) {
    WriteMessage("ERROR: this build of Maskel cannot read exercise documents");
    return;
  }
  if (Clear) ClearTable("truncate table `Exercise`", "Exercise");
  ForEachFile(Dir, Recursive, [](const std::string& FullName, const std::string& Name, bool Regular) {
    std::u16string Text;
    if (!Regular || LoadTextFromFile(FullName, Text, 0) < 0) {
      WriteMessage("ERROR when reading exercise file " + InQuotes(FullName));
      return;
    }
    if (Text.empty()) return;
    TExerciseFileHeader H;
    if (!ReadExerciseFileHeader(Text, H)) {
      WriteMessage("ERROR in source file " + InQuotes(Name) + " - root tag <exercise> not found");
      return;
    }
    std::string UnitType = H.UnitType, TimesOfDay = H.TimesOfDay;
    if (H.HasOptions) {
      if (!H.HasUnitType) UnitType = H.LegacyType.empty() ? "" : "I:" + H.LegacyType;
      if (TimesOfDay.empty()) TimesOfDay = "*";
    }
    const int64_t Rows = ExecParams(
        "insert into `Exercise` (Caption, SubUnitTypes, WeaponTypes, TimesOfDay, XML) "
        "values (:Caption, :SubUnitTypes, :WeaponTypes, :TimesOfDay, :XML)",
        {{"Caption", H.Caption},
         {"SubUnitTypes", UnitType},
         {"WeaponTypes", H.Weapons},
         {"TimesOfDay", TimesOfDay},
         {"XML", UTF16ToUTF8(Text)}});
    if (Rows != 1)
      WriteMessage("ERROR when inserting exercise " + InQuotes(Name) + " - " + LastDBError());
  });
}

void ExportExercises(const std::string& Dir) {
  ExportRows(Dir, {"select * from `Exercise`", "idExercise",
                   {"SubUnitTypes", "WeaponTypes", "TimesOfDay"}, "Caption", "XML"});
}

void ImportTemplates(const std::string& Dir, bool Clear, bool Recursive) {
  if (Clear) ClearTable("truncate table `Template`", "Template");
  ForEachFile(Dir, Recursive, [](const std::string& FullName, const std::string& Name, bool Regular) {
    std::string Text;
    if (!Regular || LoadUtf8TextFromFile(FullName, Text, 0) < 0) {
      WriteMessage("ERROR when reading template file " + InQuotes(FullName));
      return;
    }
    if (Text.empty()) return;
    const int64_t Rows = ExecParams(
        "insert into `Template` (SubUnitTypeIdents, WeaponIdents, `Value`) values (\"*\", \"*\", :Value)",
        {{"Value", Text}});
    if (Rows != 1)
      WriteMessage("ERROR when inserting template " + InQuotes(Name) + " - " + LastDBError());
  });
}

void ExportTemplates(const std::string& Dir) {
  ExportRows(Dir, {"select * from `Template`", "idTemplate", {"SubUnitTypeIdents", "WeaponIdents"},
                   "", "Value"});
}
