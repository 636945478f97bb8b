/*
 * Reads a parsed staff document in one pass over its items and writes it back through a document
 * writer. FindRoot leaves the walk on the root. ReadStaffDoc then steps on, taking the Type, Unit
 * and SubUnit texts and handing each Staff element to ReadStaff, which hands each Commander or
 * Soldier to ReadPerson. Every sub-reader advances the shared walk position to its own close tag,
 * so the caller's loop resumes after it. WriteStaffDoc emits the same tree in the editor's or the
 * export form, StaffDocText collects it as UTF-8, and SaveStaffDocFile adds the byte-order mark
 * and replaces the file.
 */
#include "vekStaffDoc.h"

#include "FileReplace.h"
#include "keConvEncodingConvert.h"
#include "vekCommon.h"
#include "vekDocWalk.h"

namespace {

// The root's version text: the last attribute named Version, as parsed.
std::string RootVersion(const THDocItemTag& Root) {
  // The loop does not stop at a match, so a repeated attribute overwrites: Version="0.9" then
  // Version="1.0" gives "1.0", and no Version attribute gives the empty string.
  std::string Version;
  const TTagAttributeList& A = DocTagAttributes(Root);
  for (int32_t I = 0; I < A.Count(); ++I)
    if (A.GetItem(I)->UpperName == "VERSION") Version = EncodeUtf8(A.GetItem(I)->Value);
  return Version;
}

// Positions on the root; the first item counts, the last does not.
const THDocItemTag* FindRoot(THDocument& Document) {
  for (Document.First(); !Document.AtEnd(); Document.Next()) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    // Names are compared upper-cased, so <Krovel_Staff> matches. Returning here leaves the walk on
    // the root, which is where ReadStaffDoc's DocWalkNext continues from.
    if (Tag != nullptr && Tag->Name == "KROVEL_STAFF") return Tag;
  }
  return nullptr;
}

// The value of a text element at the walk's position: its text when it is
// an open tag, empty for a single tag.
std::string TextValue(const THDocument& Document) {
  return DocWalkTag(Document)->TagType == ttOpen ? DocElementText(Document) : std::string();
}

// The one-byte weapon letter of a Type value's first character; a character
// outside ASCII gives "?".
char WeaponLetter(char16_t C) {
  // A 0 character stays 0, the "none" of WeaponType. Latin 'A' (0x41) stays 'A', while Cyrillic
  // 'А' (0x410) becomes '?'.
  if (C == 0) return 0;
  return C < 0x80 ? static_cast<char>(C) : '?';
}

// The weapon of a soldier from the Weapon tag at the walk's position.
void ReadWeapon(const THDocument& Document, TVekStaffDocPerson& P) {
  const THDocItemTag& Tag = *DocWalkTag(Document);
  P.WeaponType = WeaponLetter(DocTagAttributes(Tag).GetValueChar("TYPE"));
  P.WeaponModel = TextValue(Document);
  TVekWeaponInfo Info;
  // A model found in the weapon table replaces both the model text and the letter with the
  // table's; an unknown model keeps both as written.
  if (FindWeaponModel(P.WeaponModel, Info)) {
    P.WeaponModel = std::string(Info.Name);
    P.WeaponType = WeaponTypeIdents[static_cast<size_t>(Info.WeaponType)];
  }
}

// From an open Commander or Soldier tag to its own close tag.
TVekStaffDocPerson ReadPerson(THDocument& Document, bool Soldier) {
  const THDocItemTag* Open = DocWalkTag(Document);
  TVekStaffDocPerson P;
  // Any value but 0 counts, so Disabled="2" gives true.
  P.Disabled = DocTagAttributes(*Open).GetInteger("DISABLED", 0) != 0;
  while (DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    if (Tag == nullptr) continue;
    // Close tags of children such as </Rank> are skipped. Only the close tag whose Parent is this
    // person's open tag ends the read, and it leaves the walk there for ReadStaff.
    if (Tag->TagType == ttClose) {
      if (Tag->Parent == Open) break;
      continue;
    }
    const std::string& N = Tag->Name;
    // Each match overwrites, so the last value of a repeated child counts. A Weapon inside a
    // Commander falls through and is ignored.
    if (N == "POST" || N == "JOBTITLE")
      P.Post = TextValue(Document);
    else if (N == "RANK")
      P.Rank = TextValue(Document);
    else if (N == "FIRSTNAME")
      P.FirstName = TextValue(Document);
    else if (N == "MIDDLENAME")
      P.MiddleName = TextValue(Document);
    else if (N == "LASTNAME")
      P.LastName = TextValue(Document);
    else if (N == "WEAPON" && Soldier)
      ReadWeapon(Document, P);
  }
  return P;
}

// From an open Staff tag to its own close tag.
void ReadStaff(THDocument& Document, TVekStaffDoc& Doc) {
  const THDocItemTag* Open = DocWalkTag(Document);
  while (DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    if (Tag == nullptr) continue;
    // Stops on the Staff element's own close tag; the persons' close tags were already consumed by
    // ReadPerson.
    if (Tag->TagType == ttClose && Tag->Parent == Open) break;
    // Single tags such as <Soldier/> are passed over, so only open person tags add a person.
    if (Tag->TagType != ttOpen) continue;
    if (Tag->Name == "COMMANDER")
      Doc.Commanders.push_back(ReadPerson(Document, false));
    else if (Tag->Name == "SOLDIER")
      Doc.Soldiers.push_back(ReadPerson(Document, true));
  }
}

}  // namespace

TVekStaffDocResult ReadStaffDoc(THDocument& Document, TVekStaffDoc& Doc, std::string& Version) {
  // Both outputs are cleared first, so each early return leaves Doc empty and Version either empty
  // or as read.
  Doc = TVekStaffDoc();
  Version.clear();
  const THDocItemTag* Root = FindRoot(Document);
  if (Root == nullptr) return sdlNoRoot;
  Version = RootVersion(*Root);
  // The comparison is exact, so "1.00" is refused. Version keeps the text read so that
  // StaffDocMessage can show it.
  if (Version != StaffDocVersion) return sdlWrongVersion;
  // Reading goes into a local that is moved into Doc only at the end, so Doc holds either nothing
  // or a whole read.
  TVekStaffDoc Read;
  while (DocWalkNext(Document)) {
    const THDocItemTag* Tag = DocWalkTag(Document);
    // Staff contents are consumed by ReadStaff, so Type, Unit and SubUnit are taken only outside
    // it; a repeat overwrites the earlier value.
    if (Tag == nullptr || Tag->TagType != ttOpen) continue;
    if (Tag->Name == "TYPE")
      Read.Type = DocElementText(Document);
    else if (Tag->Name == "UNIT")
      Read.Unit = DocElementText(Document);
    else if (Tag->Name == "SUBUNIT")
      Read.SubUnit = DocElementText(Document);
    else if (Tag->Name == "STAFF")
      ReadStaff(Document, Read);
  }
  Doc = std::move(Read);
  return sdlOk;
}

TVekStaffDocResult ReadStaffDocFile(const std::string& FileName, TVekStaffDoc& Doc, std::string& Version) {
  THDocument Document;
  // A failed load clears the outputs the same way ReadStaffDoc does.
  if (!Document.LoadFromFile(FileName, "UTF-8")) {
    Doc = TVekStaffDoc();
    Version.clear();
    return sdlLoadFailed;
  }
  return ReadStaffDoc(Document, Doc, Version);
}

std::string StaffDocMessage(TVekStaffDocResult Result, const std::string& Version, TVekStaffDocReader Reader,
                            const std::string& SiteAddress) {
  // The staff editor's messages name the document as XML; the range program's do not.
  const bool Editor = Reader == sdrdStaffEditor;
  switch (Result) {
    case sdlOk:
      return std::string();
    case sdlLoadFailed:
      return Editor ? "Не вдалося завантажити XML-документ" : "Не вдалося завантажити документ";
    case sdlNoRoot:
      return Editor ? "Некоректний XML-документ" : "Некоректний документ";
    case sdlWrongVersion:
      break;
  }
  // Lines are separated by CR; an empty Version is reported with a "not set" phrase instead of a
  // blank.
  std::string S = std::string("Документ має версію, що не підтримується даною програмою.\r  Очікується версія ") +
                  StaffDocVersion + "\r  Версія документа " + (Version.empty() ? "не задана" : Version);
  if (!Editor) S += "\rНову версію програми можна завантажити на сайті " + SiteAddress;
  return S;
}

// --- Writing ----------------------------------------------------------------------------

namespace {

// A text element: always (a single tag when empty) in the editor's form,
// only when not empty in the export.
void AddText(THDocWriter& W, std::string_view Name, const std::string& Value, bool Always) {
  W.AddTextTagUtf8(Name, Value, Always);
}

void WritePerson(THDocWriter& W, const TVekStaffDocPerson& P, bool Soldier, bool MarkDisabled,
                 TVekStaffDocForm Form) {
  const bool Editor = Form == sdfStaffEditor;
  // Disabled is written only in the editor form; the caller decides who is marked.
  W.OpenTag(Soldier ? "Soldier" : "Commander");
  if (Editor && MarkDisabled) W.AddAttributeRaw("Disabled", "1");
  // The export writes the post under JobTitle, which the reader maps back to Post.
  AddText(W, Editor ? "Post" : "JobTitle", P.Post, Editor);
  AddText(W, "Rank", P.Rank, Editor);
  if (Soldier) {
    W.OpenTag("Weapon");
    // WeaponType 0 writes an empty Type, because the attribute is always written. The one-byte
    // letter is passed as a view of length 1.
    W.AddAttribute("Type", P.WeaponType == 0 ? std::string_view() : std::string_view(&P.WeaponType, 1), true);
    W.AddTextUtf8(P.WeaponModel);
    W.CloseTag();
  }
  AddText(W, "FirstName", P.FirstName, Editor);
  AddText(W, "MiddleName", P.MiddleName, Editor);
  AddText(W, "LastName", P.LastName, Editor);
  W.CloseTag();
}

}  // namespace

void WriteStaffDoc(THDocWriter& Writer, const TVekStaffDoc& Doc, TVekStaffDocForm Form) {
  const bool Editor = Form == sdfStaffEditor;
  Writer.WriteXMLHeader(true, false);
  Writer.OpenTag("Krovel_Staff");
  Writer.AddAttribute("Version", StaffDocVersion, true);
  Writer.CloseStartTag();
  AddText(Writer, "Type", Doc.Type, Editor);
  AddText(Writer, "Unit", Doc.Unit, Editor);
  AddText(Writer, "SubUnit", Doc.SubUnit, Editor);
  Writer.OpenTag("Staff");
  // In the editor form every commander after the first is marked Disabled, whatever its own flag;
  // soldiers carry their own flag.
  for (size_t I = 0; I < Doc.Commanders.size(); ++I) WritePerson(Writer, Doc.Commanders[I], false, I > 0, Form);
  for (const TVekStaffDocPerson& P : Doc.Soldiers) WritePerson(Writer, P, true, P.Disabled, Form);
  // Closes Staff and the root together.
  Writer.CloseAllTags();
}

std::string StaffDocText(const TVekStaffDoc& Doc, TVekStaffDocForm Form) {
  THDocWriter Writer(dtXML, "\n");
  WriteStaffDoc(Writer, Doc, Form);
  std::string S;
  Writer.GetTextUtf8(S, true);
  return S;
}

bool SaveStaffDocFile(const std::string& FileName, const TVekStaffDoc& Doc, TVekStaffDocForm Form) {
  if (FileName.empty()) return false;
  // These three bytes are the UTF-8 byte-order mark, prepended here because StaffDocText produces
  // none.
  ReplaceFile(FileName, "\xEF\xBB\xBF" + StaffDocText(Doc, Form));
  return true;
}
