// Helpers of the list tests: stand-in item pointers and lists that record
// every notification they receive.
#pragma once

#include <cstdint>
#include <vector>

#include "keLists.h"

// Stand-in pointers, never dereferenced.
inline void* P(uintptr_t V) { return reinterpret_cast<void*>(V); }

// One notification: the item, what happened to it and its index then.
struct TReport {
  void* Item;
  TListNotification Action;
  int32_t Index;
  bool operator==(const TReport&) const = default;
};

// A list of class Base that records every notification it receives.
template <class Base>
class TRecording : public Base {
 public:
  std::vector<TReport> Reports;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override {
    Reports.push_back({Item, Action, this->NotifyIndex()});
  }
};
