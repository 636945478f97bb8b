// crvTargetItem: one entry of the exercise editor's target list - a free
// target, a target car, or a target mounted on a car - with the values the
// exercise document stores for it.
#pragma once

#include <cstdint>
#include <string>

#include "vekNelp2.h"

class TCrvTargetItem {
 public:
  // Tilting, swivel, lift, car or platform; a new entry is a tilting target.
  TNelpTargetType TargetType = ttTarget;
  // Metres from the firing line; a mounted target carries its car's.
  int32_t Milestone = 0;
  // Points per hit.
  int32_t Rate = 0;
  // Points per hit while the car retreats (mounted targets).
  int32_t BRate = 0;
  // Targets: go down on a hit; cars: return to the start position on a hit.
  bool OnHit = false;
  // Cars: speed in 1/25 m/s.
  int32_t Speed = 0;
  // Imitation flag bits (1 lamp ... 64 pyrotechnic charge).
  uint8_t Imitation = 0;
  // Heater rate, used while the thermal bit (16) is set.
  TNelpHeaterRate Heater = irhrAuto;
  // Seconds up per showing (targets).
  int32_t Duration = 0;
  // Seconds from the start to the first showing or run.
  int32_t Delay = 0;
  // Seconds from the start of one showing or run to the next (the period).
  int32_t Interval = 0;
  // Number of showings or runs.
  int32_t Count = 0;
  // The car this target is mounted on; null for free targets and cars. Not owned.
  TCrvTargetItem* Car = nullptr;

  // The entry is a target car.
  [[nodiscard]] bool IsCar() const { return TargetType == ttCar; }
  // The entry is mounted on Car (whatever its own target type), not a car itself.
  [[nodiscard]] bool IsTargetOnCar() const { return Car != nullptr && !IsCar(); }
  // The long text of the imitation flags ("вимкнено" for none).
  [[nodiscard]] std::string ImitationText() const;
};
