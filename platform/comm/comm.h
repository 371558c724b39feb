// Communications ports with the Windows conventions: an id >= 0 from
// OpenComm or a negative error, WriteComm answers the count written or minus
// that count on error, GetCommError answers and clears the error word.
//
// Port names map through a fixed table only: "COMn:" to /dev/ttyS<n-1> and
// "LPTn:" to /dev/lp<n-1> (n = 1..9, letters in any case), unless
// dosdevices/comN or dosdevices/lptN in the Windows directory is a symbolic
// link to another device. No other name opens anything, and what opens must
// be a character device. Serial ports get termios settings; parallel ports
// get plain writes.
//
// All I/O is non-blocking; every wait ends after the port's wait limit, so a
// caller that waits longer does so in steps of its own. One thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

namespace win {

// OpenComm errors.
inline constexpr int IE_BADID = -1;      // not a port name of the table
inline constexpr int IE_OPEN = -2;       // already open
inline constexpr int IE_MEMORY = -4;     // queue size 0
inline constexpr int IE_DEFAULT = -5;    // settings text not understood
inline constexpr int IE_HARDWARE = -10;  // device missing, not a device, or refused
inline constexpr int IE_BYTESIZE = -11;
inline constexpr int IE_BAUDRATE = -12;

// Error word bits of GetCommError.
inline constexpr int CE_TXFULL = 0x0100;     // the device took no more bytes within the wait limit
inline constexpr int CE_IOE = 0x0400;        // I/O error (device gone, far end hung up)
inline constexpr int CE_RXTIMEOUT = 0x2000;  // no input arrived within the wait limit (this layer's own)
inline constexpr int CE_MODE = 0x8000;       // the id is not an open port

// Parity values of DCB.
inline constexpr std::uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
// StopBits values of DCB.
inline constexpr std::uint8_t ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;

// Device control block: what BuildCommDCB reads from a settings text.
struct DCB {
  int Id = -1;  // the port's id, from the name in the settings text
  std::uint32_t BaudRate = 9600;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = NOPARITY;
  std::uint8_t StopBits = ONESTOPBIT;
  bool fOutX = false, fInX = false;             // XON/XOFF
  bool fOutxCtsFlow = false, fRtsflow = false;  // hardware handshake
};

struct COMSTAT {
  std::uint32_t cbInQue = 0;   // bytes waiting to be read (at most the input queue size)
  std::uint32_t cbOutQue = 0;  // bytes not yet sent by the device
};

inline constexpr std::chrono::milliseconds kDefaultCommWaitLimit{10000};

// Whether name is a port of the table whose device is there (a character
// device, or a dosdevices link leading to one).
bool CommPortPresent(std::string_view name);

// Opens "COMn:" or "LPTn:" with the given queue sizes. Answers the id (COMn
// n-1, LPTn 0x80 + n-1) or an IE_ error.
int OpenComm(std::string_view name, unsigned inQueue, unsigned outQueue);

// Reads "COM2:9600,n,8,1,x": the port name, then baud, parity (n e o m s),
// data bits (5-8), stop bits (1, 1.5, 2) and handshake (x XON/XOFF, p
// hardware, empty none); trailing fields may be left out (n, 8, 1, none).
// Answers 0, or -1 when the text is not understood (dcb unchanged).
int BuildCommDCB(std::string_view def, DCB& dcb);

// Applies dcb to the open port dcb.Id as termios settings (raw bytes).
// Parallel ports take no settings and answer 0. Answers 0 or an IE_ error.
int SetCommState(const DCB& dcb);

// Writes bytes; waits at most the wait limit for the device to take them.
// Answers the count written, or minus the count written when not all went
// (the error word then says why: CE_TXFULL, CE_IOE).
int WriteComm(int id, std::span<const char> bytes);

// Reads the bytes waiting, at most buffer.size(); answers 0 when none wait,
// minus the count on error.
int ReadComm(int id, std::span<char> buffer);

// Answers the error word and clears it; fills stat when given.
int GetCommError(int id, COMSTAT* stat);

// Waits at most the wait limit for bytes to read; answers cbInQue (0 after
// the limit, with CE_RXTIMEOUT in the error word).
std::uint32_t WaitCommInput(int id);

// Room in the output queue: its size minus the bytes not yet sent, 0 while the
// device takes no bytes. WriteComm of at most this many bytes does not wait.
std::uint32_t CommOutputRoom(int id);
// Waits at most the wait limit for room; answers it (0 after the limit, with
// CE_TXFULL in the error word).
std::uint32_t WaitCommRoom(int id);

// Waits at most the wait limit for the device to send every byte of its
// output queue; answers the bytes still queued (0 once all went), with
// CE_IOE in the error word when the far end hung up. Parallel ports cannot
// tell and answer 0.
std::uint32_t WaitCommDrained(int id);

// Drops the bytes of a queue: 0 the output (transmit) queue, 1 the input
// queue. Answers 0, or -1 for an id that is not open.
int FlushComm(int id, int queue);

// Sets the port's wait limit: how long one wait call waits. Answers false
// for an id that is not open.
bool SetCommWaitLimit(int id, std::chrono::milliseconds limit);

// Closes the port. Bytes the device still holds stay its to send: a caller
// waits for them with WaitCommDrained first, or drops them with FlushComm
// (a serial device would otherwise hold the close until they went). Answers
// 0, or -1 for an id that is not open.
int CloseComm(int id);

}  // namespace win
