// A target on the range view: its colours and figure, its hint, its part
// in the mouse gestures and its popup menu.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "vekCommonTime.h"
#include "vekGround.h"
#include "vekGroundTarget.h"

namespace {

constexpr TColor Black = 0x000000, White = 0xFFFFFF;
const std::string RisingArrow = "△", FallingArrow = "▽";

// R shrunk by D on every side.
TRect Shrunk(const TRect& R, int32_t D) { return Rect(R.Left + D, R.Top + D, R.Right - D, R.Bottom - D); }

// X of Text centred over Width pixels from Left.
int32_t Centred(TVekCanvas& C, int32_t Left, int32_t Width, const std::string& Text) {
  // Integer halving of the free space; for example, Width 38 and text 10 wide give Left + 14. Text
  // wider than Width gets a negative offset and starts left of Left.
  return Left + (Width - C.TextExtent(Text).cx) / 2;
}

}  // namespace

// --- Colours and figures ---

void TVekTarget::PrepareCanvas(TVekCanvas& C) {
  const TVekGroundColors& K = FGround.GetColors();
  // A selected target is outlined in the focus colour with twice the pen width; for example, width
  // 1 becomes 2.
  C.Pen.Color = FSelected ? K.TargetsFocusedColor : K.TargetsPenColor;
  C.Pen.Width = FSelected ? 2 * K.TargetsPenWidth : K.TargetsPenWidth;
  C.Pen.Style = psSolid;
  C.Brush.Style = bsSolid;
  // The brush takes the first state that applies, in this order: no link or switched off, errors,
  // low battery, zone hits, lit. Carried hits alone do not colour the target.
  if (!IsConnected() || FPoweredOff)
    C.Brush.Color = K.TargetsDisconnectedColor;
  else if (FErrors != 0)
    C.Brush.Color = K.TargetsBrokenColor;
  else if (FBattery < 5)
    C.Brush.Color = K.TargetsBatteryLowColor;
  else if (ZoneHitsSum() > 0)
    C.Brush.Color = K.TargetsHitColor;
  else if (IsLit())
    C.Brush.Color = K.TargetsLightColor;
  else
    C.Brush.Color = K.TargetsColor;
  // The figures below may switch the font to black. White is the default for the number.
  C.Font.Color = White;
  Paint(C);
}

void TVekTarget::Paint(TVekCanvas& C) {
  // Every type other than a car or a platform, including swivels and lifts, is drawn as a target.
  switch (FTargetType) {
    case ttCar: DrawCar(C); break;
    case ttPlatform: DrawPlatform(C); break;
    default: DrawTarget(C); break;
  }
}

void TVekTarget::DrawTarget(TVekCanvas& C) {
  const int32_t L = FLeft, T = FTop, Rt = Right(), B = Bottom(), W = FWidth, H = FHeight;
  int32_t TextTop = T;
  switch (FPosture) {
    case tpsDown: C.Rectangle(BoundsRect()); break;
    case tpsUp: {
      // A body with a narrower head on top.
      const int32_t Neck = T + H / 4, HeadL = L + W / 4, HeadR = L + W / 4 + W / 2;
      const std::array<TPoint, 8> Figure{Point(L, B),     Point(L, Neck),     Point(HeadL, Neck), Point(HeadL, T),
                                         Point(HeadR, T), Point(HeadR, Neck), Point(Rt, Neck),    Point(Rt, B)};
      C.Polygon(Figure);
      TextTop = T + H / 2;
      break;
    }
    case tpsRises:
    case tpsDescends: {
      const std::string& Arrow = FPosture == tpsRises ? RisingArrow : FallingArrow;
      C.Font.Color = Black;
      // The arrow is written on a clear brush so it does not paint a box. The brush is then made
      // solid again so the lower-half bar is filled.
      C.Brush.Style = bsClear;
      C.TextOut(Centred(C, L, W, Arrow), T, Arrow);
      C.Brush.Style = bsSolid;
      TextTop = T + H / 2;
      C.Rectangle(Rect(L, TextTop, Rt, B));
      break;
    }
    default: break;
  }
  // The number, in white, centred in what is left below the head or arrow.
  C.Font.Color = White;
  const std::string Number = std::to_string(FAddress);
  C.Brush.Style = bsClear;
  const TSize E = C.TextExtent(Number);
  // The number is centred vertically between TextTop and the bottom. A posture outside the four
  // cases draws only the number, centred in the whole height.
  C.TextOut(L + (W - E.cx) / 2, TextTop + (std::abs(B - TextTop) - E.cy) / 2, Number);
}

void TVekTarget::DrawCar(TVekCanvas& C) {
  const int32_t L = FLeft, T = FTop, Rt = Right(), B = Bottom(), H = FHeight;
  // The body is inset by H at each end and by H/4 at top and bottom. For example, L = 0, Rt = 100,
  // H = 20 gives a body spanning 20..80 wide and 5..15 high. The two H-wide ends are drawn on
  // either side of it.
  C.Rectangle(Rect(L + H, T + H / 4, Rt - H, B - H / 4));
  // Each end shows where the car stands or heads: a block at the line it
  // stands at, a point towards the line it drives to, else a round end.
  if (FMoving && FLocation == tlcNearAbroad) {
    const std::array<TPoint, 3> Arrow{Point(L, T + H / 2), Point(L + H, T), Point(L + H, B)};
    C.Polygon(Arrow);
  } else if (!FMoving && FLocation == tlcFarAbroad) {
    C.Rectangle(Rect(L, T, L + H - 1, B));
  } else {
    C.Ellipse(Rect(L, T, L + H, B));
  }
  if (FMoving && FLocation == tlcFarAbroad) {
    const std::array<TPoint, 3> Arrow{Point(Rt - H, T), Point(Rt, T + H / 2), Point(Rt - H, B)};
    C.Polygon(Arrow);
  } else if (!FMoving && FLocation == tlcNearAbroad) {
    C.Rectangle(Rect(Rt - (H - 1), T, Rt, B));
  } else {
    C.Ellipse(Rect(Rt - H, T, Rt, B));
  }
}

void TVekTarget::DrawPlatform(TVekCanvas& C) {
  const TVekGroundColors& K = FGround.GetColors();
  const int32_t F = K.PlatformFrameWidth, P = K.TargetsPenWidth, N = FPlatformTargetCount;
  constexpr int32_t S = VekTargetCellSize;
  TRect R = BoundsRect();
  // The outer rectangle takes the state colour set by PrepareCanvas. The inner one, inset by F -
  // P, takes the platform colour, leaving a state-coloured frame.
  C.Rectangle(R);
  R = Shrunk(R, F - P);
  C.Brush.Color = !IsConnected() || FPoweredOff ? K.PlatformDisconnectedColor : K.PlatformColor;
  C.Rectangle(R);
  // With F = 10 and P = 1 the cells start 10 pixels inside the bounds. The pen is reset so a
  // selected platform's wider focus pen does not outline its cells.
  R = Shrunk(R, P);
  C.Pen.Color = K.TargetsPenColor;
  C.Pen.Width = P;
  const int32_t X0 = R.Left, Y0 = R.Top;
  // Cells First..Last in a row at Y from X0.
  auto Row = [&](int32_t First, int32_t Last, int32_t Y) {
    for (int32_t I = First; I <= Last; ++I) {
      const int32_t X = X0 + (I - First) * S;
      DrawPlatformTarget(C, I, Rect(X, Y, X + S, Y + S));
    }
  };
  switch (FPlatformDisposition) {
    case pdOneRow: Row(0, N - 1, Y0); break;
    case pdTwoRows: {
      // In the default rounding mode nearbyint rounds halves to even. N = 5 gives 2 cells, then 3;
      // N = 7 gives 4, then 3.
      const int32_t Half = static_cast<int32_t>(std::nearbyint(N * 0.5));
      Row(0, Half - 1, Y0);
      Row(Half, N - 1, Y0 + S);
      break;
    }
    case pdThreeRows: {
      // N = 7 gives rows of 2, 3 and 2 cells. N = 8 gives 3, 2 and 3.
      const int32_t Third = static_cast<int32_t>(std::nearbyint(N / 3.0)), Middle = N - 2 * Third;
      Row(0, Third - 1, Y0);
      Row(Third, Third + Middle - 1, Y0 + S);
      Row(Third + Middle, N - 1, Y0 + 2 * S);
      break;
    }
    case pdCross: {
      // The first N - 2 cells form the middle row. The last two sit above and below the cell at
      // index (N - 2) / 2. For example, N = 5 puts cells 3 and 4 over and under cell 1.
      Row(0, N - 3, Y0 + S);
      const int32_t X = X0 + ((N - 2) / 2) * S;
      if (N >= 2) DrawPlatformTarget(C, N - 2, Rect(X, Y0, X + S, Y0 + S));
      if (N >= 1) DrawPlatformTarget(C, N - 1, Rect(X, Y0 + 2 * S, X + S, Y0 + 3 * S));
      break;
    }
    default: break;  // a disposition this program does not know draws no cells
  }
}

void TVekTarget::DrawPlatformTarget(TVekCanvas& C, int32_t I, const TRect& Cell) {
  const TVekGroundColors& K = FGround.GetColors();
  // The brush is solid again afterwards, also when drawing fails.
  C.Brush.Style = bsSolid;
  TVekCanvasKeeper Keep(C.Brush.Style);
  C.Font.Color = Black;
  if (!IsConnected() || FPoweredOff) {
    C.Brush.Color = K.TargetsDisconnectedColor;
  } else if (IsPlatformTargetLit(I)) {
    C.Brush.Color = K.TargetsLightColor;
  } else {
    C.Brush.Color = K.TargetsColor;
    C.Font.Color = White;
  }
  const TVekTargetPosture P = GetPlatformTargetPosture(I);
  // In a 38-pixel cell the raised figure spans x 9..28 and y 1..37.
  const TRect Figure = Rect(Cell.Left + 9, Cell.Top + 1, Cell.Left + 28, Cell.Top + 37);
  TRect Shape = Figure;
  if (P != tpsUp) {
    // Down or moving: a low bar under the dotted outline of the raised figure.
    Shape = Rect(Figure.Left, Cell.Bottom - 7, Figure.Right, Cell.Bottom - 1);
    C.Font.Color = Black;
    C.Pen.Style = psDot;
    C.Frame(Figure);
    C.Pen.Style = psSolid;
  }
  C.Rectangle(Shape);
  C.Brush.Style = bsClear;
  const int32_t BarWidth = Shape.Right - Shape.Left;
  if (P == tpsRises || P == tpsDescends) {
    C.Font.Color = Black;
    const std::string& Arrow = P == tpsRises ? RisingArrow : FallingArrow;
    C.TextOut(Centred(C, Shape.Left, BarWidth, Arrow), Cell.Top, Arrow);
  }
  const std::string Number = std::to_string(I + 1);
  const TSize E = C.TextExtent(Number);
  // The number's bottom edge is Cell.Bottom - 7. That places it just above a bar, or in the lower
  // part of a raised figure.
  C.TextOut(Shape.Left + (BarWidth - E.cx) / 2, Cell.Bottom - 7 - E.cy, Number);
}

// --- Hint and cursor ---

void TVekTarget::GetHint(std::string& Text, const TPoint&) {
  const std::string CR = "\r";
  Text = "Мішень №" + std::to_string(FAddress) + "/" + std::to_string(FSerial) + CR;
  // The line and direction are asked of the host from the current centre, not taken from the
  // stored Line and Direction.
  Text += "Рубіж " + std::to_string(FGround.LineOf(*this)) + "м." + CR;
  Text += "Напрямок №" + std::to_string(FGround.DirectionOf(*this)) + CR;
  Text += "Влучень " + GetHitsText() + CR;
  // A target without a link shows only its identity, place and hits; its last readings are left
  // out.
  if (!IsConnected()) {
    Text += "Відсутній зв’язок!";
    return;
  }
  std::string Uptime;
  SecondsToTimeText(Uptime, FUptime);
  Text += "Батарея " + GetBatteryText() + CR;
  Text += "Рівеь сигналу " + GetSignalText() + CR;
  Text += "Час до опускання " + std::to_string(FTimeToLower) + " сек." + CR;
  Text += "Uptime " + Uptime + CR;
  Text += "Чутливість датчика " + std::to_string(FSensorSensitivity);
}

TVekCursor TVekTarget::GetCursor(const TPoint&) const { return crDefault; }

// --- Mouse ---

void TVekTarget::DblClick() {
  if (TVekGround* G = FGround.AsGround()) G->DoTargetDetails(this);
}

void TVekTarget::MouseDown(TVekMouseButton Button, TVekShiftState Shift, int32_t X, int32_t Y) {
  TVekGround* G = FGround.AsGround();
  if (!G) return;
  // Pressing an unselected target without shift makes it the only selection. A target that was
  // already selected keeps the others, so a drag moves the whole group.
  if (!FSelected && !(Shift & ssShift)) G->SelectAll(false);
  // This must be read before SetSelected(true), so MouseUp can tell a shift-click on an already
  // selected target, which deselects it, from one that just selected it.
  WasSelected = FSelected;
  SetSelected(true);
  if (Button == mbLeft) G->SetDragStart(X, Y);
}

void TVekTarget::MouseUp(TVekMouseButton Button, TVekShiftState Shift, int32_t, int32_t) {
  TVekGround* G = FGround.AsGround();
  // Deselection also needs the view not to report Moving.
  if (G && WasSelected && (Shift & ssShift) && Button == mbLeft && !G->Moving()) SetSelected(false);
}

void TVekTarget::MouseMove(TVekShiftState, int32_t, int32_t) {}

void TVekTarget::MouseEnter() { Hot = true; }

void TVekTarget::MouseLeave() { Hot = false; }

// --- Menu ---

TVekMenu* TVekTarget::BuildPopupMenu(const TPoint&) {
  TVekGround* G = FGround.AsGround();
  // A read-only view, or a host that is not a range view, offers no menu.
  if (!G || G->ReadOnly) return nullptr;
  TVekMenu& M = G->NewPopupMenu();
  if (!IsConnected()) {
    // A target without a link offers only removal, which acts on every selected target without a
    // link.
    M.Add("Видалити", [G] { G->DeleteSelectedDisconnected(); });
    return &M;
  }
  // The platform's own commands name it; the menu may outlive it.
  auto ForPlatform = [G, Self = TVekTargetRef(*this)](auto Command) {
    return [G, Self, Command] {
      TVekTargetsLock L(G->Lock());
      if (TVekTarget* P = G->FindTarget(Self)) Command(*G, *P);
    };
  };
  switch (FTargetType) {
    case ttCar:
      if (FMoving)
        M.Add("Зупинити", [G] { G->StopSelectedCars(); });
      else
        M.Add("Запустити", [G] { G->DriveSelectedCars(); });
      break;
    case ttPlatform: {
      // Only side-light values 0 and 1 offer a switch; other values offer none.
      if (FSideLights == 0)
        M.Add("Увімкнути габаритні вогні",
              ForPlatform([](TVekGround& V, TVekTarget& T) { V.DoPlatformLighting(T, true); }));
      else if (FSideLights == 1)
        M.Add("Вимкнути габаритні вогні",
              ForPlatform([](TVekGround& V, TVekTarget& T) { V.DoPlatformLighting(T, false); }));
      M.AddSeparator();
      // 0xFFFF addresses all 16 platform targets at once.
      M.Add("Підняти всі мішені", ForPlatform([](TVekGround& V, TVekTarget& T) { V.DoPlatformRaise(T, 0xFFFF); }));
      M.Add("Опустити всі мішені", ForPlatform([](TVekGround& V, TVekTarget& T) { V.DoPlatformDown(T, 0xFFFF); }));
      M.AddSeparator();
      // A mask has room for 16 platform targets.
      const int32_t N = std::min<int32_t>(FPlatformTargetCount, 16);
      for (int32_t I = 0; I < N; ++I) {
        // Each item addresses only its own bit; for example, I = 3 gives mask 0x0008.
        const auto Mask = static_cast<uint16_t>(1u << I);
        const std::string Number = std::to_string(I + 1);
        if (IsPlatformTargetRaised(I))
          M.Add("Опустити мішень " + Number,
                ForPlatform([Mask](TVekGround& V, TVekTarget& T) { V.DoPlatformDown(T, Mask); }), I);
        else
          M.Add("Підняти мішень " + Number,
                ForPlatform([Mask](TVekGround& V, TVekTarget& T) { V.DoPlatformRaise(T, Mask); }), I);
      }
      break;
    }
    default:
      // Up or rising offers lowering, down or falling offers raising, and any other posture offers
      // neither.
      if (FPosture == tpsUp || FPosture == tpsRises)
        M.Add("Опустити", [G] { G->LowerSelectedTargets(); });
      else if (FPosture == tpsDown || FPosture == tpsDescends)
        M.Add("Підняти", [G] { G->RaiseSelectedTargets(); });
      break;
  }
  // Power-off is offered only when the device lists the nelpCmdO command among those it supports.
  if (FSupportedCommands & NelpCommandSet(nelpCmdO)) M.Add("Вимкнути", [G] { G->PowerOffSelectedTargets(); });
  return &M;
}
