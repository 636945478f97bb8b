// daxZNet: the XBee radio link. TDaxSerialZNet is the serial port that speaks
// XBee API frames (API mode without byte escaping): it writes transmit
// requests and AT commands, reads receive packets and AT command responses,
// and identifies the module with the AT command "ID" when the port opens.
// TDaxAddressTable maps target numbers to the radio addresses of the devices
// that spoke with them; TDaxGearZNet is the gear the program uses: each
// protocol message becomes one transmit request, each receive packet a
// protocol message again.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "daxSerial.h"
#include "keLists.h"
#include "vekNelp2.h"
#include "vekStream.h"

// API frame types in use.
inline constexpr uint8_t ZNetATCommand = 0x08;
inline constexpr uint8_t ZNetTransmitRequest = 0x10;
inline constexpr uint8_t ZNetATResponse = 0x88;
inline constexpr uint8_t ZNetReceivePacket = 0x90;
// The 64-bit broadcast address.
inline constexpr uint64_t ZNetBroadcast64 = 0x000000000000FFFFull;
// The most RF data bytes sent in one transmit request.
inline constexpr int32_t ZNetMaxRFData = 72;

// The serial port of an XBee module in API mode.
class TDaxSerialZNet : public TDaxSerial {
 public:
  TDaxSerialZNet() = default;

  // Writes the frame $7E, Count (2 bytes, most significant first), the Count
  // data bytes and the checksum; False for Count 0 or when the port reports
  // an error.
  bool WriteFrame(const void* Data, uint16_t Count);
  // Reads one frame: bytes before a start delimiter are skipped (waiting up
  // to FrameTimeout for it), then the length, the frame data and the
  // checksum must arrive within one FrameTimeout of the start delimiter.
  // True with Frame = the frame data at position 0 when the checksum agrees;
  // else Frame is null, and the bytes after the failed start delimiter are
  // searched again for the next one. The read lock is held while the bytes
  // that have come are taken and looked at, never while it waits for more:
  // a write, or the state query of the queue threads, does not wait for a
  // quiet line.
  // Frames received are handed on before the port's state counts: the
  // frames kept from the port's last opening come first, and once the port
  // has failed or is closed each complete frame it had received still comes
  // (a frame begun then can never end and is dropped); only when none is
  // left is the result False with the port's error in LastError.
  bool ReadFrame(std::unique_ptr<TNelpMemoryStream>& Frame);
  // True while frames received earlier wait for ReadFrame, which hands
  // them on without the port: those kept from before the port was opened
  // again, and, while the port is closed, what it had received.
  bool HoldsReceivedFrames();
  // Writes the AT command frame (frame id, two letters); False when Command
  // has fewer than 2 characters.
  bool SendATCommand(const std::string& Command, uint8_t FrameID);
  // Reads a frame; True when it is a well-formed AT command response: its
  // frame id, command letters and status are returned and Frame keeps the
  // command data only.
  bool ReadATResponse(std::unique_ptr<TNelpMemoryStream>& Frame, uint8_t& FrameID, uint8_t& Status,
                      std::string& Command);
  // Sends the bytes of Message from its position to its end (at most the
  // first 72 of them) to Destination64; False when there are none.
  bool TransmitRequest(TStream& Message, uint64_t Destination64, uint8_t FrameID);
  // Reads a frame; True when it is a well-formed receive packet: its source
  // addresses and options are returned and Frame keeps the RF data only
  // (position 0). Frames of other types are dropped.
  bool ReceivePacket(std::unique_ptr<TNelpMemoryStream>& Frame, uint64_t& Source64,
                     uint16_t& Source16, uint8_t& Options);
  // Configures the port, then asks the module for its "ID"; the port counts
  // as identified when the answer brings a non-zero 8-byte identity, which
  // becomes DeviceID. The complete frames received before are kept for
  // ReadFrame; a frame begun before is dropped.
  bool ConfigurePort() override;

  // Milliseconds allowed for a start delimiter, and for the rest of a frame.
  std::atomic<int32_t> FrameTimeout = 300;

  // Frames written whole, and good frames read, since the port was made.
  uint64_t FramesWritten() const { return FFramesWritten.load(); }
  uint64_t FramesRead() const { return FFramesRead.load(); }

 private:
  // What TakeFrame found at the front of the bytes received.
  enum class TTake { Frame, Damaged, Incomplete, Nothing };
  // Takes the first frame out of FPending (under the read lock): the bytes
  // before a start delimiter are dropped; a frame whose checksum disagrees
  // loses its start delimiter only. When Ended (no byte can follow any
  // more), a frame begun is given up at once and the search goes on after
  // its start delimiter, so the result is never Incomplete.
  TTake TakeFrame(std::unique_ptr<TNelpMemoryStream>& Frame, bool Ended);
  // ReadFrame, with or without the kept frames (ConfigurePort reads the
  // module's answer from the line alone).
  bool ReadNextFrame(std::unique_ptr<TNelpMemoryStream>& Frame, bool WithKept);

  // Where an outgoing frame is assembled (under the write lock).
  TNelpMemoryStream FFrameBuffer;
  // Bytes received and not yet taken as frames (under the read lock).
  std::string FPending;
  // When the frame begun at the front of FPending is given up (0: none begun).
  int64_t FFrameDeadline = 0;
  // Frames received before the port was opened again, oldest first (under
  // the read lock).
  std::deque<std::unique_ptr<TNelpMemoryStream>> FKept;
  std::atomic<uint64_t> FFramesWritten{0};
  std::atomic<uint64_t> FFramesRead{0};
};

// One entry of the address table; the table stores it packed in 11 bytes
// (the number, then the two addresses).
struct TDaxAddressItem {
  uint8_t Number = 0;      // the target number
  uint64_t Address64 = 0;  // the device's radio address
  uint16_t Address16 = 0;  // the device's network address
};

// Target number -> radio addresses, sorted by number. The first address
// learned for a number stays (later ones are ignored) until the entry is
// removed. Every operation holds the table's own lock.
class TDaxAddressTable : public TBaseSortedList {
 public:
  // Bytes of one stored entry.
  static constexpr int32_t ItemBytes = 11;
  // Item size 11, sorted, duplicates ignored.
  TDaxAddressTable();

  // By Number (unsigned byte compare).
  int32_t Compare(int32_t Index, const void* ValuePtr) override;
  // The entry at Index; "List index (%d) out of bounds" outside 0..Count - 1.
  TDaxAddressItem GetItem(int32_t Index);
  // The entry of Number; raises the list error "Item not found ($0%x)".
  void GetByNumber(uint8_t Number, TDaxAddressItem& Item);
  // The index of Number's entry, or -1.
  int32_t IndexOfNumber(uint8_t Number);
  bool HasNumber(uint8_t Number);
  using TBaseSortedList::Add;
  // Adds the entry; its index, or -1 when the number is known already
  // (nothing changes then).
  int32_t Add(const TDaxAddressItem& Item);
  int32_t AddEntry(uint8_t Number, uint64_t Address64, uint16_t Address16);
  // Removes the entry of Number; False when there was none.
  bool RemoveNumber(uint8_t Number);

 private:
  std::recursive_mutex FLock;
};

// The radio gear: the protocol gear over an XBee module on a serial port,
// made as TDaxGear<TDaxGearZNet>. Its queue threads run from its creation to
// its destruction. The port's connect event runs on the queue thread that
// connected it; see daxGear.h for the change event.
class TDaxGearZNet : public TNelpGear {
 public:
  // "Vek-Gear ZNet" 2.5.
  void ResetInfo() override;
  // Starts the queue threads, which connect the port.
  void AfterConstruction() override;
  bool IsConnected() override;
  bool Connect() override;
  std::string GetPortName() override;
  int32_t GetBaudRate() override;
  uint64_t GetDeviceID() override;
  bool GetSplitLocks() override;
  void SetSplitLocks(bool Value) override;
  // Sends the message to the device its address byte names (broadcast for
  // "?", "#" and address 255); a number without an address entry raises
  // "Item not found ($0%x)" and nothing is sent. After "#" the port is
  // closed and the link counts as down (the queue threads reopen and
  // identify it again); after a renumbering the old number's entry is dropped.
  void WritePacket(TVekMemoryStream& Packet) override;
  // The next device message, with its sender's addresses learned; null when
  // none arrived or it was the control device's identity (decoded here).
  std::unique_ptr<TVekMemoryStream> ReadPacket() override;
  // The port holds frames it received that ReadPacket hands on without it
  // (TDaxSerialZNet::HoldsReceivedFrames).
  bool HasReceivedPackets() override;

  TDaxSerialZNet& Serial() { return *FSerial; }
  TDaxAddressTable& AddressTable() { return *FAddressTable; }

 protected:
  // Creates the port and the address table.
  explicit TDaxGearZNet(TDaxInvoker& Invoker = MainInvoker());

 private:
  std::unique_ptr<TDaxSerialZNet> FSerial;
  std::unique_ptr<TDaxAddressTable> FAddressTable;
};
