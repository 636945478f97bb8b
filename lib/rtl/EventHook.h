// EventHook: a handler hooked to an event for as long as the subscriber
// holds the hook. The hook undoes itself when it goes (or on Unhook), so a
// window that keeps its hooks as members cannot leave a handler behind that
// calls into it after it is freed.
//
// Events are std::function members (OnChange, ...); HookEvent assigns the
// handler and empties the event again when the hook goes, unless another
// handler has taken its place meanwhile. Other kinds of subscription (a
// setter, a list of handlers) hand their own undoing to the hook.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

class TEventHook {
 public:
  TEventHook() = default;
  // Unhook runs once, when the hook goes or is unhooked.
  explicit TEventHook(std::function<void()> Unhook) : FUnhook(std::move(Unhook)) {}
  TEventHook(TEventHook&& Other) noexcept : FUnhook(std::exchange(Other.FUnhook, nullptr)) {}
  TEventHook& operator=(TEventHook&& Other) noexcept {
    if (this != &Other) {
      Unhook();
      FUnhook = std::exchange(Other.FUnhook, nullptr);
    }
    return *this;
  }
  TEventHook(const TEventHook&) = delete;
  TEventHook& operator=(const TEventHook&) = delete;
  ~TEventHook() { Unhook(); }

  // Undoes the subscription now (nothing when it is undone already).
  void Unhook() {
    if (std::function<void()> F = std::exchange(FUnhook, nullptr)) F();
  }
  [[nodiscard]] bool Hooked() const { return static_cast<bool>(FUnhook); }

 private:
  std::function<void()> FUnhook;
};

namespace eventhook_detail {

// The handler as the event holds it, marked with the hook's number.
template <class TResult, class... TArgs>
struct THooked {
  std::function<TResult(TArgs...)> Handler;
  uint64_t Id;
  TResult operator()(TArgs... Args) const { return Handler(std::forward<TArgs>(Args)...); }
};

inline uint64_t NextHookId() {
  static std::atomic<uint64_t> Last{0};
  return ++Last;
}

}  // namespace eventhook_detail

// Assigns Handler to Event; the hook empties Event again when it goes,
// unless Event holds another handler by then. Event must outlive the hook.
template <class TResult, class... TArgs>
[[nodiscard]] TEventHook HookEvent(std::function<TResult(TArgs...)>& Event,
                                   std::type_identity_t<std::function<TResult(TArgs...)>> Handler) {
  using THooked = eventhook_detail::THooked<TResult, TArgs...>;
  const uint64_t Id = eventhook_detail::NextHookId();
  Event = THooked{std::move(Handler), Id};
  return TEventHook([&Event, Id] {
    const THooked* Held = Event.template target<THooked>();
    if (Held && Held->Id == Id) Event = nullptr;
  });
}
