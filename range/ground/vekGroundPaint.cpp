// The range view's picture: the direction stripes, the firing lines with
// their distances and the share of hit targets on each, and the targets in
// the colours of their state.
#include <string>

#include "vekExercise.h"
#include "vekGround.h"

namespace {

constexpr TColor Black = 0x000000, Grey = 0x808080;

// Fills Outer around Inner, which lies within it, with the brush.
void FillAround(TVekCanvas& C, const TRect& Outer, const TRect& Inner) {
  const TRect Parts[] = {Rect(Outer.Left, Outer.Top, Outer.Right, Inner.Top),
                         Rect(Outer.Left, Inner.Top, Inner.Left, Inner.Bottom),
                         Rect(Inner.Right, Inner.Top, Outer.Right, Inner.Bottom),
                         Rect(Outer.Left, Inner.Bottom, Outer.Right, Outer.Bottom)};
  for (const TRect& P : Parts)
    if (P.Left < P.Right && P.Top < P.Bottom) C.FillRect(P);
}

}  // namespace

void TVekGround::Paint(TVekCanvas& C) {
  const TVekGroundColors& K = FColors;
  const int32_t PW = K.TargetsPenWidth;
  // The stripes share their borders: each is one pen width wider than the
  // direction, and the next starts one direction width further right.
  const TRect F = FieldRect();
  const int32_t W = DirectionWidth(), DW = W + PW;

  // The ground around the stripes, which cover every pixel of theirs.
  const TRect Stripes = Rect(F.Left, F.Top, F.Left + FDirectionsCount * W + PW, F.Bottom);
  const TRect Client = ClientRect();
  C.Brush = {Color, bsSolid};
  if (FDirectionsCount > 0 && PW >= 0 && Stripes.Left < Stripes.Right && Stripes.Top < Stripes.Bottom &&
      Stripes.Left >= Client.Left && Stripes.Top >= Client.Top && Stripes.Right <= Client.Right &&
      Stripes.Bottom <= Client.Bottom)
    FillAround(C, Client, Stripes);
  else
    C.FillRect(Client);

  C.Font.Color = Black;
  C.Pen = {K.GridColor, PW, psSolid};
  TRect S = Rect(F.Left, F.Top, F.Left + DW, F.Bottom);
  for (int32_t I = 1; I <= FDirectionsCount; ++I) {
    C.Brush.Color = I % 2 ? K.AlterColor : K.MainColor;
    C.Rectangle(S);
    C.Brush.Color = Color;
    const std::string Number = std::to_string(I), Name = GetDirectionName(I - 1);
    const TSize NE = C.TextExtent(Number), CE = C.TextExtent(Name);
    C.TextOut(S.Left + (DW - NE.cx) / 2, S.Top - NE.cy - 2, Number);
    C.TextOut(S.Left + (DW - CE.cx) / 2, S.Bottom + 2, Name);
    S.Left += W;
    S.Right += W;
  }

  TLockGuard L(FLock);
  C.Pen.Style = psDot;
  for (int32_t M = 0; M < MilestoneCount(); ++M) {
    const int32_t Metres = Milestone(M);
    C.Font.Color = Black;
    const int32_t Y = YOf(Metres);
    C.Line(Point(F.Left, Y), Point(F.Right, Y));
    C.Brush.Color = Color;
    const std::string Distance = std::to_string(Metres);
    const TSize E = C.TextExtent(Distance);
    const int32_t TextY = Y - E.cy / 2;
    C.TextOut(F.Left - PW - E.cx - 4, TextY, Distance);
    C.TextOut(F.Right + PW + 4, TextY, Distance);

    // The share of the line's placed targets that have hits, small and grey
    // above the distances; a direction without a shooter counts for nobody.
    int32_t Count = 0, Hit = 0;
    for (int32_t I = 0; I < FTargets->Count(); ++I) {
      const TVekTarget& T = *FTargets->Items(I);
      if (!T.Placed() || T.Line() != Metres || !DirectionInPlay(T.Direction())) continue;
      ++Count;
      Hit += T.ZoneHitsSum() > 0;
    }
    C.Font.Color = Grey;
    TVekCanvasKeeper Keep(C.Font.Height);
    C.Font.Height = C.TextExtent("0").cy - 5;
    if (Count > 0) {
      const std::string Share = std::to_string(Hit * 100 / Count) + "%";
      const TSize SE = C.TextExtent(Share);
      const int32_t ShareY = TextY - (SE.cy + 2);
      C.TextOut(F.Left - PW - SE.cx - 2, ShareY, Share);
      C.TextOut(F.Right + PW + 2, ShareY, Share);
    }
  }

  // The targets from the last to the first, so that a lower number lies on
  // top; the selected ones last of all.
  for (const bool Selected : {false, true})
    for (int32_t I = FTargets->Count() - 1; I >= 0; --I) {
      TVekTarget& T = *FTargets->Items(I);
      if (T.Placed() && T.Selected() == Selected) T.PrepareCanvas(C);
    }

  if (FRubberBand) {
    C.Pen = {Black, 1, psDot};
    C.Frame(FRubberShown);
  }
}
