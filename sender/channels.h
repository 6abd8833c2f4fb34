// The three ways a plot file reaches the cutter. Each returns only once the
// device has taken every byte (the serial port's queue drained, the file
// written through, the TCP peer's acknowledgement or close), and throws
// SendError saying how far it got otherwise.
#pragma once

#include <termios.h>

#include <chrono>
#include <string_view>

#include "sender/sender_config.h"

namespace norv::sender {

void SendToSerial(const SerialSettings& serial, std::string_view bytes,
                  std::chrono::milliseconds stall_timeout);
void SendToDeviceFile(const DeviceFileSettings& file, std::string_view bytes,
                      std::chrono::milliseconds stall_timeout);
void SendToTcp(const TcpSettings& tcp, std::string_view bytes,
               std::chrono::milliseconds stall_timeout);

// Sends through the configured channel.
void Send(const SenderConfig& config, std::string_view bytes);

// The line settings as the serial port gets them: raw bytes, no echo, the
// receiver on, modem lines ignored unless RTS/CTS is asked for as flow
// control. `base` is the port's current state.
termios SerialTermios(const SerialSettings& serial, const termios& base);

}  // namespace norv::sender
