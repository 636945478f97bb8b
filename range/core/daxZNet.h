// daxZNet: the XBee radio link. TDaxSerialZNet is the serial port that speaks
// XBee API frames (API mode without byte escaping): it writes transmit
// requests and AT commands, reads receive packets and AT command responses,
// and identifies the module with the AT command "ID" when the port opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "daxSerial.h"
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
  // Reads one frame under the read lock: bytes before a start delimiter are
  // skipped (waiting up to FrameTimeout for it), then the length, the frame
  // data and the checksum must arrive within one FrameTimeout. True with
  // Frame = the frame data at position 0 when the checksum agrees; else Frame
  // is null, and the bytes after the failed start delimiter are searched
  // again for the next one.
  bool ReadFrame(std::unique_ptr<TVekMemoryStream>& Frame);
  // Writes the AT command frame (frame id, two letters); False when Command
  // has fewer than 2 characters.
  bool SendATCommand(const std::string& Command, uint8_t FrameID);
  // Reads a frame; True when it is a well-formed AT command response: its
  // frame id, command letters and status are returned and Frame keeps the
  // command data only.
  bool ReadATResponse(std::unique_ptr<TVekMemoryStream>& Frame, uint8_t& FrameID, uint8_t& Status,
                      std::string& Command);
  // Sends the bytes of Message from its position to its end (at most the
  // first 72 of them) to Destination64; False when there are none.
  bool TransmitRequest(TStream& Message, uint64_t Destination64, uint8_t FrameID);
  // Reads a frame; True when it is a well-formed receive packet: its source
  // addresses and options are returned and Frame keeps the RF data only
  // (position 0). Frames of other types are dropped.
  bool ReceivePacket(std::unique_ptr<TVekMemoryStream>& Frame, uint64_t& Source64,
                     uint16_t& Source16, uint8_t& Options);
  // Configures the port, then asks the module for its "ID"; the port counts
  // as identified when the answer brings a non-zero 8-byte identity, which
  // becomes DeviceID.
  bool ConfigurePort() override;

  // Milliseconds allowed for a start delimiter, and for the rest of a frame.
  int32_t FrameTimeout = 300;

 private:
  // The next byte: from Pending first, else from the port until DeadlineMs.
  bool NextByte(int64_t DeadlineMs, uint8_t& Byte);

  // Where an outgoing frame is assembled (under the write lock).
  TVekMemoryStream FFrameBuffer;
  // Bytes taken from the port after a start delimiter whose frame failed.
  std::string FPending;
};
