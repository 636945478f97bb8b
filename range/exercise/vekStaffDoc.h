// vekStaffDoc: the staff document - the XML file that carries the roster of
// one sub-unit - read into a neutral form, and written in its two forms: the
// staff editor's and the range program's export.
//
// The document:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <Krovel_Staff Version="1.0">
//     <Type>G:M</Type>
//     <Unit>...</Unit>
//     <SubUnit>...</SubUnit>
//     <Staff>
//       <Commander>
//         <Post>...</Post> <Rank>...</Rank>
//         <FirstName>...</FirstName> <MiddleName>...</MiddleName> <LastName>...</LastName>
//       </Commander>
//       <Soldier Disabled="1">
//         <Post>...</Post> <Rank>...</Rank> <Weapon Type="A">АК-74</Weapon>
//         <FirstName>...</FirstName> <MiddleName/> <LastName>...</LastName>
//       </Soldier>
//     </Staff>
//   </Krovel_Staff>
//
// Written as UTF-8 with a byte-order mark, LF line ends, two spaces per level,
// names in this case; readers compare names upper-cased. The root may be any
// tag named Krovel_Staff whose Version is exactly "1.0". Only open tags of
// Type, Unit, SubUnit, Staff, Commander and Soldier are recognised; within a
// person the children come in any order and may repeat (the last counts),
// and JobTitle stands for Post. Unknown elements are passed over; missing
// values are empty.
#pragma once

#include <string>
#include <vector>

#include "keHDocReaderDocument.h"
#include "keHDocWriter.h"

// One commander or soldier.
struct TVekStaffDocPerson {
  // Job title (`Post` or `JobTitle`).
  std::string Post;
  std::string Rank;
  // Soldiers: the weapon-type letter as written, or that of the model's
  // table entry; 0 for none (written as an empty Type).
  char WeaponType = 0;
  std::string WeaponModel;
  std::string FirstName, MiddleName, LastName;
  // `Disabled` not 0: takes no part in the firing. Read for commanders and
  // soldiers; the staff editor heeds it for soldiers only.
  bool Disabled = false;

  friend bool operator==(const TVekStaffDocPerson&, const TVekStaffDocPerson&) = default;
};

struct TVekStaffDoc {
  // The sub-unit type code: a branch letter, or branch letter, ":" and type
  // letter; "I" and "S" alone in older documents.
  std::string Type;
  std::string Unit;
  std::string SubUnit;
  // In document order: the first commander leads the firing; the soldiers'
  // order is the firing queue.
  std::vector<TVekStaffDocPerson> Commanders;
  std::vector<TVekStaffDocPerson> Soldiers;

  friend bool operator==(const TVekStaffDoc&, const TVekStaffDoc&) = default;
};

// --- Reading ------------------------------------------------------------------------

// The outcome of a reading (sdl: staff document load).
enum TVekStaffDocResult {
  sdlOk,
  // The file could not be opened or read.
  sdlLoadFailed,
  // No Krovel_Staff tag before the document's last item.
  sdlNoRoot,
  // The root's Version is not exactly "1.0".
  sdlWrongVersion
};

// The version a supported document carries.
inline constexpr const char* StaffDocVersion = "1.0";

// Reads a loaded document. Version gets the root's version text (the value
// of its last Version attribute; empty when there is none). Anything but
// sdlOk leaves Doc empty.
[[nodiscard]] TVekStaffDocResult ReadStaffDoc(THDocument& Document, TVekStaffDoc& Doc, std::string& Version);
// Loads the file (a byte-order mark decides the encoding, else UTF-8) and reads it.
[[nodiscard]] TVekStaffDocResult ReadStaffDocFile(const std::string& FileName, TVekStaffDoc& Doc,
                                                  std::string& Version);

// The program that reads: each shows its own messages.
enum TVekStaffDocReader { sdrdStaffEditor, sdrdRangeProgram };

// The caption of the readers' error messages.
inline constexpr const char* StaffDocErrorCaption = "ПОМИЛКА";
// The message of a failed reading ("" for sdlOk); the range program's
// message on a wrong version names SiteAddress, where a newer program is.
[[nodiscard]] std::string StaffDocMessage(TVekStaffDocResult Result, const std::string& Version,
                                          TVekStaffDocReader Reader, const std::string& SiteAddress = "");

// --- Writing -----------------------------------------------------------------------

enum TVekStaffDocForm {
  // Every element written, empty ones as single tags; `Post`; every
  // commander but the first and every excluded soldier marked Disabled="1".
  sdfStaffEditor,
  // Text elements only when not empty; `JobTitle`; no Disabled (the
  // database holds only the persons who take part).
  sdfRangeExport
};

// Writes the document into Writer (made for XML with LF line ends).
void WriteStaffDoc(THDocWriter& Writer, const TVekStaffDoc& Doc, TVekStaffDocForm Form);
// The document text as UTF-8 without a byte-order mark.
[[nodiscard]] std::string StaffDocText(const TVekStaffDoc& Doc, TVekStaffDocForm Form);
// Stores the document as UTF-8 with a byte-order mark, replacing the file in
// one step (an interrupted save leaves the old file whole); false for an
// empty file name; file errors raise EInOutError.
bool SaveStaffDocFile(const std::string& FileName, const TVekStaffDoc& Doc, TVekStaffDocForm Form);
