/*
 * Turns ":Name" placeholders in SQL text into "?" markers and keeps a query's parameter list in
 * step with that text. ParseSQLParams copies quoted texts, quoted names and comments unchanged, so
 * a colon inside them is never read as a parameter. TDBQuery::ParseParams caches its result
 * against the text it came from and keeps the values of parameters whose names remain. ParamByName
 * and SetParams reach the list through Params, which reparses first.
 */
#include "DBQuery.h"

#include "SysUtils.h"
#include "keStrUtilsCompare.h"

namespace {

bool IsNameChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

}  // namespace

// --- Parameters --------------------------------------------------------------

void ParseSQLParams(std::string_view SQL, std::string& Prepared, std::vector<std::string>& Names) {
  Prepared.clear();
  Names.clear();
  const std::size_t N = SQL.size();
  std::size_t I = 0;
  while (I < N) {
    const char C = SQL[I];
    if (C == '\'' || C == '"' || C == '`') {
      // A quoted text or name, with backslash escapes (not in names) and
      // doubled quotes.
      std::size_t J = I + 1;
      while (J < N) {
        // A backslash skips the next character only in quoted texts, and an unclosed quote runs to
        // the end of the SQL.
        if (SQL[J] == '\\' && C != '`' && J + 1 < N) {
          J += 2;
        } else if (SQL[J] == C) {
          if (J + 1 < N && SQL[J + 1] == C) {
            J += 2;
          } else {
            ++J;
            break;
          }
        } else {
          ++J;
        }
      }
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == '#' || (C == '-' && I + 1 < N && SQL[I + 1] == '-' &&
                            (I + 2 >= N || static_cast<unsigned char>(SQL[I + 2]) <= ' '))) {
      std::size_t J = SQL.find('\n', I);
      J = J == std::string_view::npos ? N : J;
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == '/' && I + 1 < N && SQL[I + 1] == '*') {
      std::size_t J = SQL.find("*/", I + 2);
      J = J == std::string_view::npos ? N : J + 2;
      Prepared.append(SQL.substr(I, J - I));
      I = J;
    } else if (C == ':' && I + 1 < N && IsNameChar(SQL[I + 1]) &&
               !(SQL[I + 1] >= '0' && SQL[I + 1] <= '9') && (I == 0 || !IsNameChar(SQL[I - 1]))) {
      // A colon starts a name only when a letter or '_' follows and no name character precedes it.
      // "id=:id" gives "id=?" and the name "id", while "12:30" and ":1" are copied as they stand.
      std::size_t J = I + 1;
      while (J < N && IsNameChar(SQL[J])) ++J;
      Names.emplace_back(SQL.substr(I + 1, J - I - 1));
      Prepared += '?';
      I = J;
    } else {
      Prepared += C;
      ++I;
    }
  }
}

// --- The parameters of a query ------------------------------------------------

void TDBQuery::ParseParams() {
  const std::string Text = SQL.Text();
  if (FParsed && Text == FParsedFrom) return;
  std::vector<std::string> Names;
  ParseSQLParams(Text, FPreparedText, Names);
  std::vector<TDBParam> Old = std::move(FParams);
  FParams.clear();
  FParamRefs.clear();
  // Repeated names share one entry, and FParamRefs maps each '?' in order to it: ":a,:b,:a" gives
  // two params and refs 0,1,0. Values of names found in Old are carried over.
  for (const std::string& Name : Names) {
    int32_t Index = -1;
    for (std::size_t I = 0; I < FParams.size(); ++I)
      if (SameTextAnsi(FParams[I].Name, Name)) Index = static_cast<int32_t>(I);
    if (Index < 0) {
      TDBParam P{Name, {}};
      for (TDBParam& O : Old)
        if (SameTextAnsi(O.Name, Name)) P.Value = std::move(O.Value);
      FParams.push_back(std::move(P));
      Index = static_cast<int32_t>(FParams.size()) - 1;
    }
    FParamRefs.push_back(Index);
  }
  FParsedFrom = Text;
  FParsed = true;
}

std::vector<TDBParam>& TDBQuery::Params() {
  ParseParams();
  return FParams;
}

TDBParam& TDBQuery::ParamByName(std::string_view Name) {
  for (TDBParam& P : Params())
    if (SameTextBufAnsi(P.Name.data(), Name.data(), int32_t(P.Name.size()), int32_t(Name.size())))
      return P;
  throw EDatabaseError(Format("Parameter '%s' not found", Name));
}

void TDBQuery::SetParams(const TDBParamValues& Values) {
  for (const TDBParam& V : Values) ParamByName(V.Name).Value = V.Value;
}
