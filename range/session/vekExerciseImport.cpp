/*
 * Reads an exercise document file into UTF-16 text, using a charset the bytes declare when there
 * is one and otherwise the stream loader with a given code page. It also builds the named
 * parameters of the file's Exercise row.
 */
#include "vekExerciseImport.h"

#include <memory>

#include "Classes.h"
#include "keConvEncodingConvert.h"
#include "keHDocReaderParser.h"
#include "keStringsTextFiles.h"

bool ReadImportFileBytes(const std::string& FileName, std::string& Bytes) {
  Bytes.clear();
  try {
    TFileStream File(FileName, fmOpenRead | fmShareDenyNone | fmRegularFile);
    Bytes = THTextParser::ReadStream(File);
    return true;
  } catch (const std::exception&) {
    Bytes.clear();
    return false;
  }
}

int32_t LoadExerciseFileText(const std::string& FileName, std::u16string& Text, int32_t UndeclaredCodePage) {
  Text.clear();
  std::string Bytes;
  if (!ReadImportFileBytes(FileName, Bytes)) return -1;
  std::string Charset, Utf8;
  // Both must succeed: a declared charset the converter cannot handle falls through to the stream
  // loader below, as if none were declared.
  if (THTextParser::FindDeclaredCharset(Bytes, Charset) && TryCharsetToUtf8(Utf8, Bytes, Charset)) {
    DecodeUtf8(Text, Utf8);
    return static_cast<int32_t>(Text.size());
  }
  TStringStream Stream(Bytes);
  return LoadTextFromStream(Stream, Text, UndeclaredCodePage);
}

TDBParamValues ExerciseRowParams(const TVekExerciseHeader& Header, const std::string& XML) {
  return {{"Caption", Header.Name},
          {"SubUnitTypes", Header.StoredSubUnitTypes()},
          {"WeaponTypes", Header.Weapons},
          {"TimesOfDay", Header.StoredTimesOfDay()},
          {"XML", XML}};
}
