/*
 * Speaks the radio module's framed API over the serial port and carries the gear's packets through
 * it. Each frame on the line is a start delimiter, a big-endian 16-bit length, that many data
 * bytes and a checksum. WriteFrame builds one under the write lock. ReadNextFrame collects
 * incoming bytes in FPending under the read lock, lets TakeFrame cut frames out of them, and waits
 * for more input with no lock held. ConfigurePort moves frames still pending into FKept, which
 * later reads hand out first, and then asks the module for its 64-bit identity with an "ID" AT
 * command; TDaxGearZNet maps a packet's number byte to a 64-bit destination through
 * TDaxAddressTable and learns each sender's number from the packets it reads.
 */
#include "daxZNet.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr uint8_t StartDelimiter = 0x7E;
// Frames of the module's own that may arrive before the answer to "ID".
constexpr int MaxFramesBeforeID = 8;

// Milliseconds of the steady clock, so deadlines do not move when the wall clock is set.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Adds the bytes modulo 256 and subtracts the sum from 0xFF; for instance 0xF0 and 0x20 sum to
// 0x110, kept as 0x10, giving 0xEF. Only the data between the length and the checksum is summed,
// by the sender and by the receiver alike.
uint8_t Checksum(const uint8_t* Data, size_t Count) {
  uint8_t Sum = 0;
  for (size_t I = 0; I < Count; ++I) Sum = static_cast<uint8_t>(Sum + Data[I]);
  return static_cast<uint8_t>(0xFF - Sum);
}

// Reads the header of an AT command response from Frame (positioned after
// its type byte) and trims Frame to the command data.
bool ParseATResponse(TNelpMemoryStream& Frame, uint8_t& FrameID, uint8_t& Status,
                     std::string& Command) {
  // Five bytes at least: type, frame ID, two command characters and status. After DiscardRead only
  // the bytes after the status remain, for instance the identity that answers "ID".
  if (Frame.GetSize() < 5) return false;
  FrameID = ReadByteValue(Frame);
  Command.assign(1, static_cast<char>(ReadByteValue(Frame)));
  Command += static_cast<char>(ReadByteValue(Frame));
  Status = ReadByteValue(Frame);
  Frame.DiscardRead();
  return true;
}

// Reads the type byte of a frame just read; 0 for an empty frame.
uint8_t FrameType(TNelpMemoryStream& Frame) { return Frame.GetSize() < 1 ? 0 : ReadByteValue(Frame); }

}  // namespace

bool TDaxSerialZNet::WriteFrame(const void* Data, uint16_t Count) {
  // An empty frame is never sent; the frame is assembled in the shared FFrameBuffer, which the
  // write guard protects, and goes out in one SendBuffer call.
  if (Count == 0) return false;
  TWriteGuard G(*this);
  const auto* P = static_cast<const uint8_t*>(Data);
  FFrameBuffer.Clear();
  WriteByteValue(FFrameBuffer, StartDelimiter);
  WriteWordBE(FFrameBuffer, Count);
  FFrameBuffer.WriteBuffer(P, Count);
  WriteByteValue(FFrameBuffer, Checksum(P, Count));
  auto Size = static_cast<int32_t>(FFrameBuffer.GetSize());
  int32_t Sent = SendBuffer(FFrameBuffer.Memory(), Size);
  if (Sent != Size) return false;  // a short send is the only failure of this call
  ++FFramesWritten;
  return true;
}

// A frame needs Count + 4 bytes: delimiter, two length bytes, data and checksum. For instance
// pending bytes AA 7E 00 02 10 20 CF lose the AA, Count is 2, all 6 bytes are there and CF
// matches, so Frame gets 10 20. Ended means no more bytes will come, so an incomplete frame is
// given up instead of awaited.
TDaxSerialZNet::TTake TDaxSerialZNet::TakeFrame(std::unique_ptr<TNelpMemoryStream>& Frame, bool Ended) {
  for (;;) {
    const size_t Start = FPending.find(static_cast<char>(StartDelimiter));
    if (Start == std::string::npos) {
      FPending.clear();
      return TTake::Nothing;
    }
    FPending.erase(0, Start);
    const auto* P = reinterpret_cast<const uint8_t*>(FPending.data());
    // Count is read only once both length bytes are there; with fewer than 3 bytes the frame
    // counts as incomplete anyway.
    const size_t Count = FPending.size() < 3 ? 0 : static_cast<size_t>(P[1]) << 8 | P[2];
    if (FPending.size() < 3 || FPending.size() < Count + 4) {
      if (!Ended) return TTake::Incomplete;
      // The rest can never come: search again after this start delimiter.
      FPending.erase(0, 1);
      FFrameDeadline = 0;
      continue;
    }
    // A complete frame, good or damaged, ends the time allowed for its missing bytes.
    FFrameDeadline = 0;
    if (P[3 + Count] != Checksum(P + 3, Count)) {
      // The next frame may begin among the bytes after this start delimiter.
      FPending.erase(0, 1);
      return TTake::Damaged;
    }
    auto F = std::make_unique<TNelpMemoryStream>();
    // A zero-length frame yields an empty stream, for which FrameType reads 0.
    if (Count) F->WriteBuffer(P + 3, static_cast<int64_t>(Count));
    F->SetPosition(0);
    FPending.erase(0, Count + 4);
    Frame = std::move(F);
    return TTake::Frame;
  }
}

bool TDaxSerialZNet::ReadFrame(std::unique_ptr<TNelpMemoryStream>& Frame) { return ReadNextFrame(Frame, true); }

// Kept frames come first when WithKept. A damaged frame returns false at once without storing an
// error; ETIMEDOUT means nothing came in time; another error means the port failed, though
// complete frames it had received are still handed out first.
bool TDaxSerialZNet::ReadNextFrame(std::unique_ptr<TNelpMemoryStream>& Frame, bool WithKept) {
  Frame.reset();
  // This deadline is fixed per call, while FFrameDeadline outlasts the call, so the rest of a
  // partial frame is awaited FrameTimeout from when its start was first seen, not anew on each
  // call.
  const int64_t StartDeadline = NowMs() + FrameTimeout;
  bool Gone = false;
  for (;;) {
    int Handle;
    int64_t Until = StartDeadline;
    {
      TReadGuard G(*this);
      if (WithKept && !FKept.empty()) {
        Frame = std::move(FKept.front());
        FKept.pop_front();
        ++FFramesRead;
        return true;
      }
      // The bytes that came are taken apart before the port's error counts,
      // and a failed port adds none any more.
      const bool Received = RecvAvailable(FPending);
      // Gone comes from the previous wait: when the wait saw the device go but this read still
      // worked, EIO is stored; when the read itself failed, its own error is.
      const bool PortOk = Received && !Gone;
      const int32_t PortError = Received ? EIO : LastError();
      // A failed port means no more bytes will come, so partial frames are dropped while complete
      // ones are still returned.
      switch (TakeFrame(Frame, !PortOk)) {
        case TTake::Frame: ++FFramesRead; return true;
        case TTake::Damaged: return false;
        case TTake::Incomplete:
          if (FFrameDeadline == 0) FFrameDeadline = NowMs() + FrameTimeout;
          Until = FFrameDeadline;
          break;
        case TTake::Nothing: Until = StartDeadline; break;
      }
      if (!PortOk) {
        FLastError = PortError;
        return false;
      }
      if (NowMs() >= Until) {
        if (FFrameDeadline != 0) {
          // The rest of this frame did not come: search again after its
          // start delimiter.
          FPending.erase(0, 1);
          FFrameDeadline = 0;
        }
        FLastError = ETIMEDOUT;
        return false;
      }
      // The handle is copied under the lock; if the port closes before the wait, WaitReadable
      // reports -1 and the next pass ends the read with an error.
      Handle = this->Handle();
    }
    // Waiting for the line holds no lock.
    Gone = WaitReadable(Handle, static_cast<int32_t>(std::max<int64_t>(Until - NowMs(), 0))) < 0;
  }
}

bool TDaxSerialZNet::HoldsReceivedFrames() {
  TReadGuard G(*this);
  // True when a read can still return something without new input: a kept frame, or, with the port
  // closed, pending bytes holding a start delimiter.
  return !FKept.empty() || (!IsOpen() && FPending.find(static_cast<char>(StartDelimiter)) != std::string::npos);
}

bool TDaxSerialZNet::SendATCommand(const std::string& Command, uint8_t FrameID) {
  // Only the first two characters are sent: the frame data is the AT command type, FrameID and
  // those two characters.
  if (Command.size() < 2) return false;
  const uint8_t Data[4] = {ZNetATCommand, FrameID, static_cast<uint8_t>(Command[0]),
                           static_cast<uint8_t>(Command[1])};
  return WriteFrame(Data, sizeof Data);
}

bool TDaxSerialZNet::ReadATResponse(std::unique_ptr<TNelpMemoryStream>& Frame, uint8_t& FrameID,
                                    uint8_t& Status, std::string& Command) {
  if (!ReadFrame(Frame)) return false;
  // Kept frames are read too; a frame of another type is consumed and released here.
  if (FrameType(*Frame) != ZNetATResponse || !ParseATResponse(*Frame, FrameID, Status, Command)) {
    Frame.reset();
    return false;
  }
  return true;
}

bool TDaxSerialZNet::TransmitRequest(TStream& Message, uint64_t Destination64, uint8_t FrameID) {
  // Sends the bytes from Message's position to its end, at most ZNetMaxRFData of them, after a
  // 14-byte header; an empty remainder returns false.
  int64_t N = Message.GetSize() - Message.GetPosition();
  if (N <= 0) return false;
  N = std::min<int64_t>(N, ZNetMaxRFData);
  TNelpMemoryStream Data;
  WriteByteValue(Data, ZNetTransmitRequest);
  WriteByteValue(Data, FrameID);
  WriteQWordBE(Data, Destination64);
  WriteWordBE(Data, 0xFFFE);  // 16-bit address unknown
  WriteByteValue(Data, 0);    // broadcast radius: the network's maximum
  WriteByteValue(Data, 0);    // options
  Data.CopyFrom(Message, N);
  return WriteFrame(Data.Memory(), static_cast<uint16_t>(Data.GetSize()));
}

bool TDaxSerialZNet::ReceivePacket(std::unique_ptr<TNelpMemoryStream>& Frame, uint64_t& Source64,
                                   uint16_t& Source16, uint8_t& Options) {
  if (!ReadFrame(Frame)) return false;
  // Twelve bytes at least: type, 64-bit source, 16-bit source and options; after DiscardRead Frame
  // holds only the received data.
  if (FrameType(*Frame) != ZNetReceivePacket || Frame->GetSize() < 12) {
    Frame.reset();
    return false;
  }
  Source64 = ReadQWordBE(*Frame);
  Source16 = ReadWordBE(*Frame);
  Options = ReadByteValue(*Frame);
  Frame->DiscardRead();
  return true;
}

bool TDaxSerialZNet::ConfigurePort() {
  // Both locks keep sends and reads out during identification. Pending frames drain with Ended
  // true, so incomplete ones are dropped and damaged ones add nothing.
  TBothGuard G(*this);
  // What the port received before it was opened again is handed on later;
  // the line starts anew.
  for (std::unique_ptr<TNelpMemoryStream> F; TakeFrame(F, true) != TTake::Nothing;)
    if (F) FKept.push_back(std::move(F));
  FFrameDeadline = 0;
  TDaxSerial::ConfigurePort();
  // The base configuration's result is ignored, only its LastError counts; the request uses frame
  // ID 1.
  if (LastError() != 0 || !SendATCommand("ID", 1)) return false;
  // Frames of devices may come before the answer; they are skipped.
  for (int I = 0; I < MaxFramesBeforeID; ++I) {
    std::unique_ptr<TNelpMemoryStream> F;
    uint8_t FrameID = 0, Status = 0;
    std::string Command;
    // Reads here skip FKept, so the frames set aside above stay for the gear; frames read here
    // that are not the answer are dropped, and a damaged frame also uses up a try.
    if (!ReadNextFrame(F, false)) {
      if (LastError() != 0) break;  // nothing more came
      continue;                     // a damaged frame
    }
    if (FrameType(*F) != ZNetATResponse || !ParseATResponse(*F, FrameID, Status, Command) ||
        Command != "ID")
      continue;
    // An identity shorter than 8 bytes identifies nothing.
    if (F->GetSize() < 8) return false;
    // The first 8 bytes after the status, big-endian, form the identity; the status byte is not
    // checked and an identity of 0 counts as failure.
    SetDeviceID(ReadQWordBE(*F));
    return DeviceID() != 0;
  }
  return false;
}

// --- TDaxAddressTable ---

namespace {

using TAddressBytes = std::array<uint8_t, TDaxAddressTable::ItemBytes>;

// Byte 0 holds the number, bytes 1..8 the 64-bit and 9..10 the 16-bit address, copied in host byte
// order.
TAddressBytes PackItem(const TDaxAddressItem& Item) {
  TAddressBytes B{};
  B[0] = Item.Number;
  std::memcpy(&B[1], &Item.Address64, 8);
  std::memcpy(&B[9], &Item.Address16, 2);
  return B;
}

TDaxAddressItem UnpackItem(const TAddressBytes& B) {
  TDaxAddressItem Item;
  Item.Number = B[0];
  std::memcpy(&Item.Address64, &B[1], 8);
  std::memcpy(&Item.Address16, &B[9], 2);
  return Item;
}

}  // namespace

// Items stay sorted by number; a second item with a number already present is handled by the
// list's dupIgnore mode.
TDaxAddressTable::TDaxAddressTable() {
  SetItemSize(ItemBytes);
  SetDuplicates(dupIgnore);
  SetSorted(true);
}

int32_t TDaxAddressTable::Compare(int32_t Index, const void* ValuePtr) {
  // Compares only the number byte, so ValuePtr may point to a lone uint8_t, as IndexOfNumber
  // passes it; item 5 against value 9 gives -4.
  return int32_t(ItemPtr(Index)[0]) - int32_t(*static_cast<const uint8_t*>(ValuePtr));
}

TDaxAddressItem TDaxAddressTable::GetItem(int32_t Index) {
  // Every member takes the recursive FLock, so GetByNumber and RemoveNumber can call IndexOfNumber
  // and GetItem while holding it, and an index found is used before any other thread changes the
  // table.
  std::lock_guard<std::recursive_mutex> L(FLock);
  TAddressBytes B;
  ReadItem(Index, B.data(), true);
  return UnpackItem(B);
}

void TDaxAddressTable::GetByNumber(uint8_t Number, TDaxAddressItem& Item) {
  std::lock_guard<std::recursive_mutex> L(FLock);
  int32_t Index = IndexOfNumber(Number);
  if (Index < 0) ListError("Item not found ($0%x)", Number);
  Item = GetItem(Index);
}

int32_t TDaxAddressTable::IndexOfNumber(uint8_t Number) {
  std::lock_guard<std::recursive_mutex> L(FLock);
  int32_t Index = 0;
  return Find(&Number, Index) ? Index : -1;
}

bool TDaxAddressTable::HasNumber(uint8_t Number) { return IndexOfNumber(Number) >= 0; }

int32_t TDaxAddressTable::Add(const TDaxAddressItem& Item) {
  std::lock_guard<std::recursive_mutex> L(FLock);
  TAddressBytes B = PackItem(Item);
  int32_t Index = -1;
  // The index where the sorted list placed the item, or -1 when it added none.
  return TBaseSortedList::Add(B.data(), Index) ? Index : -1;
}

int32_t TDaxAddressTable::AddEntry(uint8_t Number, uint64_t Address64, uint16_t Address16) {
  TDaxAddressItem Item;
  Item.Number = Number;
  Item.Address64 = Address64;
  Item.Address16 = Address16;
  return Add(Item);
}

bool TDaxAddressTable::RemoveNumber(uint8_t Number) {
  std::lock_guard<std::recursive_mutex> L(FLock);
  int32_t Index = IndexOfNumber(Number);
  if (Index < 0) return false;
  Delete(Index);
  return true;
}

// --- TDaxGearZNet ---

TDaxGearZNet::TDaxGearZNet(TDaxInvoker& Invoker)
    : TNelpGear(Invoker),
      FSerial(std::make_unique<TDaxSerialZNet>()),
      FAddressTable(std::make_unique<TDaxAddressTable>()) {
  ResetInfo();
  FSerial->OnConnect = [this](TDaxSerial*) {
    // The identity request that the handler queues must not be refused.
    SetLinkUp(true);
    GearConnected();
  };
}

void TDaxGearZNet::ResetInfo() { SetInfo("Vek-Gear ZNet", 2, 5); }

void TDaxGearZNet::AfterConstruction() { Start(); }

bool TDaxGearZNet::IsConnected() { return FSerial->IsConnected(); }

bool TDaxGearZNet::Connect() { return FSerial->Connect(); }

std::string TDaxGearZNet::GetPortName() { return FSerial->PortName(); }

int32_t TDaxGearZNet::GetBaudRate() { return FSerial->BaudRate(); }

uint64_t TDaxGearZNet::GetDeviceID() { return FSerial->DeviceID(); }

bool TDaxGearZNet::GetSplitLocks() { return FSerial->SplitLocks(); }

void TDaxGearZNet::SetSplitLocks(bool Value) { FSerial->SetSplitLocks(Value); }

bool TDaxGearZNet::HasReceivedPackets() { return FSerial->HoldsReceivedFrames(); }

void TDaxGearZNet::WritePacket(TVekMemoryStream& Packet) {
  Packet.SetPosition(0);
  uint8_t Code = 0;
  TNelpCommand Command;
  if (Packet.Read(&Code, 1) != 1 || !CharToCommand(static_cast<char>(Code), Command)) return;
  uint64_t Destination = ZNetBroadcast64;
  uint8_t Address = 255;
  // Commands from nelpCmdI onward carry a destination number in the second byte; 255, and every
  // command before nelpCmdI, goes to ZNetBroadcast64.
  if (Command >= nelpCmdI) {
    Address = ReadByteValue(Packet);
    if (Address != 255) {
      TDaxAddressItem Item;
      FAddressTable->GetByNumber(Address, Item);
      Destination = Item.Address64;
    }
  }
  Packet.SetPosition(0);
  // The whole packet goes out, command byte included, with frame ID 0.
  FSerial->TransmitRequest(Packet, Destination, 0);
  if (Command == nelpCmd_C) {
    FSerial->Close();
    SetLinkUp(false);
  } else if (Command == nelpCmdN && Address != 255) {
    // The device answers under its new number from now on; its old number
    // must not lead to it any more.
    FAddressTable->RemoveNumber(Address);
  }
}

std::unique_ptr<TVekMemoryStream> TDaxGearZNet::ReadPacket() {
  std::unique_ptr<TNelpMemoryStream> Frame;
  uint64_t Source64 = 0;
  uint16_t Source16 = 0;
  uint8_t Options = 0;
  if (!FSerial->ReceivePacket(Frame, Source64, Source16, Options)) return nullptr;
  TNelpCommand Command;
  if (Frame->GetSize() < 1 ||
      !CharToCommand(static_cast<char>(ReadByteValue(*Frame)), Command))
    return nullptr;
  // An identity (nelpCmd_I or nelpCmd_C) goes to DecodeIdentity and yields no packet, as do a
  // failed read, an unknown command and a packet without a second byte.
  if (Command == nelpCmd_I || Command == nelpCmd_C) {
    DecodeIdentity(*Frame);
    return nullptr;
  }
  if (Frame->GetSize() < 2) return nullptr;
  // The second byte is the sender's number; storing it with the source addresses lets WritePacket
  // reach that sender by number later.
  FAddressTable->AddEntry(ReadByteValue(*Frame), Source64, Source16);
  Frame->SetPosition(0);
  return Frame;
}
