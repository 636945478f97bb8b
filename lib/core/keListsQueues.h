// keListsQueues: stacks, queues and method lists on the pointer list.
//
// TStack (last in, first out) and TQueue (first in, first out) hold untyped
// pointers and own nothing; the string and string-list stacks and queues own
// private copies and free an item when it is deleted (popping hands it to the
// caller). TMethodList holds comparable method references - a calling stub
// with the object it is called on - and calls them in turn as notification
// handlers, with a way for a handler to stop the round.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "StringList.h"
#include "keListsBase.h"

// --- Stacks and queues ------------------------------------------------------------

// Last in, first out: the top is the last item.
class TStack : public TCustomSortedList {
 public:
  // Appends Item; returns its index.
  int32_t Push(void* Item) { return TCustomSortedList::Add(Item); }
  // Removes the top item (reported lnExtracted) and returns it; null when empty.
  void* Pop();
  // The top item; null when empty.
  void* Peek() const { return Last(); }
  // The item Depth places below the top; null when Depth >= Count, a negative
  // Depth raises the index error.
  void* PeekAt(int32_t Depth) const;
  // Deletes top items (reported lnDeleted) until Count = NewCount (a negative
  // NewCount counts as 0); returns how many were removed.
  int32_t PopTo(int32_t NewCount);
  int32_t GetCount() const { return Count(); }
};

// First in, first out: the head is item 0, the tail the last item.
class TQueue : public TCustomSortedList {
 public:
  // Appends Item at the tail; returns its index.
  int32_t Push(void* Item) { return TCustomSortedList::Add(Item); }
  // Removes the head (reported lnExtracted) and returns it; null when empty.
  void* Pop();
  // The item Index places from the head; null when Index >= Count, a negative
  // Index raises the index error.
  void* PeekAt(int32_t Index) const;
  int32_t GetCount() const { return Count(); }
};

// A stack of private string copies; the empty string is kept as a null item.
// Items are zero-terminated texts that also know their length, so texts
// holding zero bytes come back whole.
class TStringStack : public TStack {
 public:
  ~TStringStack() override { Clear(); }
  int32_t Push(const std::string& S);
  // The popped text ("" when empty); its copy is freed.
  std::string Pop();
  std::string Peek() const;
  std::string PeekAt(int32_t Depth) const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};

// A queue of private string copies, kept as TStringStack keeps them.
class TStringQueue : public TQueue {
 public:
  ~TStringQueue() override { Clear(); }
  int32_t Push(const std::string& S);
  std::string Pop();
  std::string PeekAt(int32_t Index) const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};

// A stack of private string lists.
class TStringListStack : public TStack {
 public:
  ~TStringListStack() override { Clear(); }
  // Pushes a new list holding a copy of Strings (empty for null).
  int32_t Push(const TStringList* Strings);
  // The popped list, now the caller's; null when empty.
  std::unique_ptr<TStringList> Pop();
  // The list itself, still owned by the stack.
  TStringList* Peek() const;
  TStringList* PeekAt(int32_t Depth) const;
  // True when one of the lists holds S (asked from the top down).
  bool ContainsString(const std::string& S) const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};

// A queue of private string lists.
class TStringListQueue : public TQueue {
 public:
  ~TStringListQueue() override { Clear(); }
  int32_t Push(const TStringList* Strings);
  std::unique_ptr<TStringList> Pop();
  TStringList* PeekAt(int32_t Index) const;
  // True when one of the lists holds S (asked from the tail to the head).
  bool ContainsString(const std::string& S) const;

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;
};

// --- Method references -------------------------------------------------------------

// The type-erased code of a method reference.
using TMethodCode = void (*)();

// A comparable method reference: the code to call and the object it is called
// on. Two references are equal when both parts are.
struct TMethod {
  TMethodCode Code = nullptr;
  void* Data = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};

// The class a member function pointer type belongs to (const for const members).
template <class F>
struct TMethodClassOf;
template <class C, class R, class... A>
struct TMethodClassOf<R (C::*)(A...)> {
  using Type = C;
};
template <class C, class R, class... A>
struct TMethodClassOf<R (C::*)(A...) const> {
  using Type = const C;
};
template <class C, class R, class... A>
struct TMethodClassOf<R (C::*)(A...) noexcept> {
  using Type = C;
};
template <class C, class R, class... A>
struct TMethodClassOf<R (C::*)(A...) const noexcept> {
  using Type = const C;
};

// A typed method reference of the handler signature void(Args...). It is made
// from a member function and its object, or from a free function, and converts
// to and from TMethod. Each (function, signature) has its own code address,
// so references compare by the function and the object.
template <class... Args>
class TMethodRef {
 public:
  using TStub = void (*)(void* Data, Args...);

  TMethodRef() = default;

  // Member function M called on Obj.
  template <auto M>
  static TMethodRef Of(typename TMethodClassOf<decltype(M)>::Type* Obj) {
    using C = typename TMethodClassOf<decltype(M)>::Type;
    static_assert(std::is_invocable_v<decltype(M), C*, Args...>,
                  "the member function does not take these arguments");
    return TMethodRef(&MemberStub<M, C>, const_cast<void*>(static_cast<const void*>(Obj)));
  }
  // Free function F, with no object.
  template <auto F>
  static TMethodRef Of() {
    static_assert(std::is_invocable_v<decltype(F), Args...>,
                  "the function does not take these arguments");
    return TMethodRef(&FreeStub<F>, nullptr);
  }
  // The typed view of M, which must have been made with this signature.
  static TMethodRef FromMethod(const TMethod& M) {
    return TMethodRef(reinterpret_cast<TStub>(M.Code), M.Data);
  }

  TMethod Method() const { return {reinterpret_cast<TMethodCode>(FStub), FData}; }
  operator TMethod() const { return Method(); }
  explicit operator bool() const { return FStub != nullptr; }
  void operator()(Args... A) const { FStub(FData, std::forward<Args>(A)...); }

 private:
  TMethodRef(TStub Stub, void* Data) : FStub(Stub), FData(Data) {}

  template <auto M, class C>
  static void MemberStub(void* Data, Args... A) {
    (static_cast<C*>(Data)->*M)(std::forward<Args>(A)...);
  }
  template <auto F>
  static void FreeStub(void*, Args... A) {
    F(std::forward<Args>(A)...);
  }

  TStub FStub = nullptr;
  void* FData = nullptr;
};

// A notification handler: one argument, the sender.
using TNotifyMethod = TMethodRef<void* /*Sender*/>;

// A list of method references, without duplicates, called in turn as
// notification handlers by CallAll. It keeps its own copy of each reference;
// the referenced objects are never freed by it.
class TMethodList : public TCustomSortedList {
 public:
  ~TMethodList() override { Clear(); }

  // The reference at Index (index error outside 0..Count-1).
  TMethod GetItem(int32_t Index) const;
  // The same for an index the caller guarantees.
  TMethod GetItemUnchecked(int32_t Index) const { return *static_cast<TMethod*>(ItemAt(Index)); }

  // Adds a copy of Method (sorted place when Sorted); -1 when its code is
  // null or an equal reference is already listed.
  int32_t Add(const TMethod& Method);
  // Add of (Code, null).
  int32_t Add(TMethodCode Code) { return Add(TMethod{Code, nullptr}); }
  // Add of every reference of Source, in Source's order.
  void AddList(const TMethodList& Source);
  // The index of an equal reference (a scan from the last item when not
  // Sorted, the pointer-list lookup when Sorted); -1 when absent.
  int32_t IndexOf(const TMethod& Method);
  int32_t IndexOf(TMethodCode Code) { return IndexOf(TMethod{Code, nullptr}); }
  // Deletes the equal reference; its former index or -1.
  int32_t Remove(const TMethod& Method);
  int32_t Remove(TMethodCode Code) { return Remove(TMethod{Code, nullptr}); }

  // Orders by Code, then by Data (full addresses, unsigned); OnCompare is not used.
  int32_t Compare(int32_t Index, const void* ValuePtr) override;

  bool Stop() const { return FStop; }
  // Ends a running CallAll after the handler that calls it.
  void StopCalls() { FStop = true; }
  // Calls the reference at Index as a TNotifyMethod with Sender.
  virtual void CallMethod(int32_t Index, void* Sender);
  // Calls every reference listed when the round starts, unless it has been
  // removed before its turn; a handler may end the round with StopCalls.
  virtual void CallAll(void* Sender);

 protected:
  void ItemNotify(void* Item, TListNotification Action) override;

  bool FStop = false;
};
