/*
 * Exercises the pointer, string and string-list stacks and queues, and the method list. Stack and
 * queue tests check what each call returns and the notifications the recording wrapper logs as
 * item, action and index. String containers store copies and give back text. String-list
 * containers copy pushed lists, own the ones they hold and free them on delete or destruction,
 * while Pop hands ownership to the caller. The method-list tests add bound handlers, check
 * duplicate and null refusals, and show how CallAll behaves when handlers change the list, stop
 * the round or raise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ListsTestSupport.h"
#include "TestEnv.h"
#include "keLists.h"

using testenv::MessageOf;

namespace {

// Builds and returns a TStringList by value, used as a source for pushes.
TStringList Lines(std::initializer_list<const char*> Ls) {
  TStringList R;
  for (const char* L : Ls) R.Add(L);
  return R;
}

// Counts the string lists alive, to see which ones an owning container frees.
int LiveLists = 0;
class TCountedList : public TStringList {
 public:
  TCountedList() { ++LiveLists; }
  ~TCountedList() override { --LiveLists; }
};

}  // namespace

// On an empty stack Pop, Peek and PeekAt return nullptr. Push returns the item's index, V - 1.
// PeekAt counts from the top, so PeekAt(2) is the first pushed. PeekAt(Count) returns nullptr, but
// PeekAt(-1) raises with the index 3 - 1 - (-1) = 3. Pop reports lnExtracted at the top index, 2.
TEST(Stack, PushPopPeekAndReports) {
  TRecording<TStack> S;
  EXPECT_EQ(nullptr, S.Pop());
  EXPECT_EQ(nullptr, S.Peek());
  EXPECT_EQ(nullptr, S.PeekAt(0));
  for (uintptr_t V = 1; V <= 3; ++V) EXPECT_EQ(int32_t(V - 1), S.Push(P(V)));
  EXPECT_EQ(3, S.GetCount());
  EXPECT_EQ(P(3), S.Peek());
  EXPECT_EQ(S.Peek(), S.PeekAt(0));
  EXPECT_EQ(P(1), S.PeekAt(2));
  EXPECT_EQ(nullptr, S.PeekAt(S.Count()));
  EXPECT_EQ("List index (3) out of bounds", MessageOf<EListError>([&] { S.PeekAt(-1); }));
  S.Reports.clear();
  EXPECT_EQ(P(3), S.Pop());
  EXPECT_EQ((std::vector<TReport>{{P(3), lnExtracted, 2}}), S.Reports);
  EXPECT_EQ(2, S.Count());
}

// PopTo(N) deletes from the top until N items remain and returns how many it deleted. A count at
// or above the current one deletes nothing. Each deletion is reported as lnDeleted at indexes 4,
// 3, 2. PopTo(-1) empties the stack, here 2 items.
TEST(Stack, PopToDeletesFromTheTop) {
  TRecording<TStack> S;
  for (uintptr_t V = 1; V <= 5; ++V) S.Push(P(V));
  S.Reports.clear();
  EXPECT_EQ(0, S.PopTo(7));
  EXPECT_EQ(0, S.PopTo(5));
  EXPECT_EQ(3, S.PopTo(2));
  EXPECT_EQ((std::vector<TReport>{{P(5), lnDeleted, 4}, {P(4), lnDeleted, 3}, {P(3), lnDeleted, 2}}),
            S.Reports);
  EXPECT_EQ(P(2), S.Peek());
  EXPECT_EQ(2, S.PopTo(-1));
  EXPECT_TRUE(S.IsEmpty());
}

// The queue pops index 0 first. PeekAt's index maps straight to the list, so -1 appears unchanged
// in the error.
TEST(Queue, FirstInFirstOut) {
  TRecording<TQueue> Q;
  EXPECT_EQ(nullptr, Q.Pop());
  Q.Push(P(1));
  Q.Push(P(2));
  Q.Reports.clear();
  EXPECT_EQ(P(1), Q.Pop());
  EXPECT_EQ((std::vector<TReport>{{P(1), lnExtracted, 0}}), Q.Reports);
  EXPECT_EQ(P(2), Q.PeekAt(0));
  EXPECT_EQ(nullptr, Q.PeekAt(1));
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { Q.PeekAt(-1); }));
  EXPECT_EQ(1, Q.GetCount());
}

// An empty string is stored as a null item. Text read back through the string interface keeps its
// embedded zero byte: PeekAt(1) returns all three bytes. Pop and Peek on an empty stack return "".
TEST(StringStack, TextsIncludingEmptyAndZeroBytes) {
  TStringStack S;
  const std::string WithZero("x\0y", 3);
  S.Push("a");
  S.Push("");
  S.Push(WithZero);
  S.Push("b");
  EXPECT_EQ(nullptr, S.TStack::PeekAt(2));  // the empty string is a null item
  EXPECT_STREQ("b", static_cast<const char*>(S.TStack::Peek()));  // zero-terminated copies
  EXPECT_EQ("b", S.Peek());
  EXPECT_EQ(WithZero, S.PeekAt(1));
  EXPECT_EQ("b", S.Pop());
  EXPECT_EQ(WithZero, S.Pop());
  EXPECT_EQ("", S.Pop());
  EXPECT_EQ("a", S.Pop());
  EXPECT_EQ("", S.Pop());
  EXPECT_EQ("", S.Peek());
  S.Push("left");  // freed by the destructor (the sanitizer build checks leaks)
  S.Push("over");
  EXPECT_EQ(1, S.PopTo(1));
}

// PeekAt beyond the last item and Pop on an empty queue both return "".
TEST(StringQueue, FirstInFirstOut) {
  TStringQueue Q;
  Q.Push("one");
  Q.Push("");
  Q.Push("three");
  EXPECT_EQ("one", Q.Pop());
  EXPECT_EQ("", Q.PeekAt(0));
  EXPECT_EQ("three", Q.PeekAt(1));
  EXPECT_EQ("", Q.PeekAt(2));
  EXPECT_EQ("", Q.Pop());
  EXPECT_EQ("three", Q.Pop());
  EXPECT_EQ("", Q.Pop());
  Q.Push("left");
}

// Push stores a copy of the source list, and pushing nullptr stores an empty list. ContainsString
// searches every held list. Lists pushed through TStack::Push are owned by the stack. Of five,
// PopTo(2) frees three, Pop hands one out as a unique_ptr, and the destructor frees the last,
// leaving only the popped list alive.
TEST(StringListStack, OwnsItsListsUntilPopped) {
  LiveLists = 0;
  std::unique_ptr<TStringList> Popped;
  {
    TStringListStack S;
    const TStringList Source = Lines({"alpha", "beta"});
    S.Push(&Source);
    S.Push(nullptr);
    EXPECT_EQ(0, S.Peek()->Count());
    EXPECT_EQ(2, S.PeekAt(1)->Count());
    EXPECT_EQ("beta", S.PeekAt(1)->Get(1));
    EXPECT_TRUE(S.ContainsString("beta"));
    EXPECT_FALSE(S.ContainsString("gamma"));

    // Lists counted from here on: three pushed by hand, one popped before the end.
    S.Clear();
    for (int I = 0; I < 5; ++I) S.TStack::Push(new TCountedList);
    EXPECT_EQ(5, LiveLists);
    EXPECT_EQ(3, S.PopTo(2));
    EXPECT_EQ(2, LiveLists);
    Popped = S.Pop();
    ASSERT_NE(nullptr, Popped);
  }
  EXPECT_EQ(1, LiveLists);  // the stack freed the rest, not the popped one
  Popped.reset();
  EXPECT_EQ(0, LiveLists);
  EXPECT_EQ(nullptr, TStringListStack().Pop());
  EXPECT_FALSE(TStringListStack().ContainsString("x"));
}

// After the first list is popped only one remains, so PeekAt(1) is null and "a" is no longer
// found.
TEST(StringListQueue, FirstInFirstOut) {
  TStringListQueue Q;
  const TStringList A = Lines({"a"}), B = Lines({"b1", "b2"});
  Q.Push(&A);
  Q.Push(&B);
  EXPECT_TRUE(Q.ContainsString("b2"));
  EXPECT_EQ("b1", Q.PeekAt(1)->Get(0));
  auto First = Q.Pop();
  EXPECT_EQ("a", First->Get(0));
  EXPECT_EQ(nullptr, Q.PeekAt(1));
  EXPECT_FALSE(Q.ContainsString("a"));
}

namespace {

// Handlers that log their calls and may change the list while it calls them.
struct THandler {
  std::string Name;
  std::vector<std::string>* Log;
  std::function<void()> Then;
  void Changed(void* Sender) {
    Log->push_back(Name + ":" + static_cast<const char*>(Sender));
    if (Then) Then();
  }
  void Other(void*) { Log->push_back(Name + ":other"); }
};

// FreeHandler writes through FreeLog, so FreeLog must be set before any call reaches it.
std::vector<std::string>* FreeLog = nullptr;
void FreeHandler(void* Sender) { FreeLog->push_back(std::string("free:") + static_cast<const char*>(Sender)); }

}  // namespace

// Add returns -1 for a reference already held and for one with null code. Equality needs both code
// and object to match, so the same code on another object, or another method on the same object,
// adds. A plain function's code can be added and looked up by code alone.
TEST(MethodList, AddRefusesNullAndDuplicates) {
  std::vector<std::string> Log;
  THandler A{"a", &Log, nullptr}, B{"b", &Log, nullptr};
  TMethodList L;
  const TMethod MA = TNotifyMethod::Of<&THandler::Changed>(&A);
  EXPECT_EQ(0, L.Add(MA));
  EXPECT_EQ(-1, L.Add(MA));
  EXPECT_EQ(-1, L.Add(TMethod{nullptr, &A}));
  EXPECT_EQ(1, L.Add(TNotifyMethod::Of<&THandler::Changed>(&B)));  // same code, other object
  EXPECT_EQ(2, L.Add(TNotifyMethod::Of<&THandler::Other>(&A)));    // same object, other code
  const TMethodCode FreeCode = TNotifyMethod::Of<&FreeHandler>().Method().Code;
  EXPECT_EQ(3, L.Add(FreeCode));
  EXPECT_EQ(-1, L.Add(FreeCode));

  EXPECT_EQ(0, L.IndexOf(MA));
  EXPECT_EQ(3, L.IndexOf(FreeCode));
  EXPECT_TRUE(MA == L.GetItem(0));
  EXPECT_EQ("List index (4) out of bounds", MessageOf<EListError>([&] { L.GetItem(4); }));
  EXPECT_EQ("List index (-1) out of bounds", MessageOf<EListError>([&] { L.CallMethod(-1, nullptr); }));

  // Sorted: the same references are found by binary search.
  L.SetSorted(true);
  // Sorting keeps lookups by full reference and by code-only reference working through binary
  // search.
  for (const TMethod& M : {MA, TMethod{FreeCode, nullptr}}) {
    const int32_t I = L.IndexOf(M);
    ASSERT_GE(I, 0);
    EXPECT_TRUE(M == L.GetItem(I));
  }
  EXPECT_EQ(-1, L.Add(MA));
  EXPECT_EQ(-1, L.IndexOf(TNotifyMethod::Of<&THandler::Other>(&B)));

  // Remove returns the index it removed from, or -1 when the reference is absent. Two of the four
  // references are left.
  EXPECT_LE(0, L.Remove(MA));
  EXPECT_EQ(-1, L.Remove(MA));
  EXPECT_LE(0, L.Remove(FreeCode));
  EXPECT_EQ(2, L.Count());
}

// CallAll takes its round from the list as it stands at the start. Handlers added during the round
// are not called, and ones removed before their turn are skipped.
TEST(MethodList, CallAllRunsASnapshot) {
  std::vector<std::string> Log;
  FreeLog = &Log;
  TMethodList L;
  THandler A{"a", &Log, nullptr}, B{"b", &Log, nullptr}, C{"c", &Log, nullptr},
      D{"d", &Log, nullptr};
  char Sender[] = "s";
  L.Add(TNotifyMethod::Of<&THandler::Changed>(&A));
  L.Add(TNotifyMethod::Of<&THandler::Changed>(&B));
  L.Add(TNotifyMethod::Of<&THandler::Changed>(&C));
  L.Add(TNotifyMethod::Of<&FreeHandler>());

  // a removes b before its turn and adds d, which is not called in this round.
  A.Then = [&] {
    L.Remove(TNotifyMethod::Of<&THandler::Changed>(&B));
    L.Add(TNotifyMethod::Of<&THandler::Changed>(&D));
  };
  L.CallAll(Sender);
  EXPECT_EQ((std::vector<std::string>{"a:s", "c:s", "free:s"}), Log);

  // c ends the round after itself; a Stop set before the round has no effect.
  A.Then = nullptr;
  C.Then = [&] { L.StopCalls(); };
  Log.clear();
  // StopCalls before CallAll has no effect on that round. Called from inside a handler it ends the
  // round after that handler. Stop() stays true after the round ends.
  L.StopCalls();
  L.CallAll(Sender);
  EXPECT_EQ((std::vector<std::string>{"a:s", "c:s"}), Log);
  EXPECT_TRUE(L.Stop());

  // A raising handler ends the round; the snapshot is released (sanitizer build).
  C.Then = [] { throw EListError("handler failed"); };
  Log.clear();
  // An exception from a handler propagates out of CallAll, and the handlers after it are not
  // called.
  EXPECT_EQ("handler failed", MessageOf<EListError>([&] { L.CallAll(Sender); }));
  EXPECT_EQ((std::vector<std::string>{"a:s", "c:s"}), Log);

  Log.clear();
  // CallMethod calls just the one reference at the given index.
  L.CallMethod(L.IndexOf(TNotifyMethod::Of<&THandler::Changed>(&D)), Sender);
  EXPECT_EQ((std::vector<std::string>{"d:s"}), Log);
  FreeLog = nullptr;
}

// A typed reference of another signature, read back from the list and called
// by the list's owner.
TEST(MethodList, TypedReferencesOfOtherSignatures) {
  // Peek is a const member bound through a const object; it records nothing, so W.Seen gets the
  // single entry from Changed.
  struct TWatcher {
    std::vector<std::pair<int, TListNotification>> Seen;
    void Changed(void*, int Target, TListNotification Action) { Seen.push_back({Target, Action}); }
    void Peek(void*, int, TListNotification) const {}
  } W;
  using TChangeEvent = TMethodRef<void*, int, TListNotification>;
  TMethodList L;
  L.Add(TChangeEvent::Of<&TWatcher::Changed>(&W));
  const TWatcher& CW = W;
  L.Add(TChangeEvent::Of<&TWatcher::Peek>(&CW));
  // FromMethod turns each stored reference back into the typed form so it can be called with its
  // own arguments.
  for (int32_t I = 0; I < L.Count(); ++I) TChangeEvent::FromMethod(L.GetItem(I))(nullptr, 7, lnDeleted);
  EXPECT_EQ((std::vector<std::pair<int, TListNotification>>{{7, lnDeleted}}), W.Seen);
  // A default-constructed reference tests false and a bound one true.
  EXPECT_FALSE(TChangeEvent());
  EXPECT_TRUE(TChangeEvent::Of<&TWatcher::Changed>(&W));
}
