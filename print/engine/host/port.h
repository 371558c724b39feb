// The output of a driver object (a communications port or a file chosen for
// "FILE:") and the driver's section of VTX.INI ("<printer>,<port>": "Setup"
// and one key per driver option).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class sPrinterDriver;

// What a port does while it waits for a printer that takes no data (paused,
// out of paper): the job behind it serves the message pump there, tells the
// user, and says when it was cancelled.
class PortWaiter {
 public:
  virtual ~PortWaiter() = default;
  // The job was cancelled: the port drops every later write at once.
  virtual bool Cancelled() = 0;
  // Called between the steps of a wait, no byte having gone for stalled.
  virtual void Waiting(std::chrono::milliseconds stalled) = 0;
  // Bytes go again after a wait.
  virtual void Moving() = 0;
};

// Where a job's printer bytes go. Errors are reported by the caller
// (WriteOutputPort), once per job.
class OutputPort {
 public:
  virtual ~OutputPort() = default;
  // The job a port serves while it waits (none: it only waits).
  void SetWaiter(PortWaiter* waiter) { waiter_ = waiter; }
  // Writes every byte; answers 0, or the error to report (a port's error
  // word, or -1 for a file that could not be written).
  // keepInput tells whether bytes waiting in a port's input queue must be
  // kept (it asks the driver, so it is called only when bytes wait).
  virtual int Write(std::span<const char> bytes, const std::function<bool()>& keepInput) = 0;
  // Reads a printer reply: up to count bytes (a negative count: until the
  // terminator), never more than buffer holds. Answers the bytes read, -1
  // when the terminator arrived, -2 when this output cannot be read; error
  // receives a port error to report.
  virtual int Read(std::span<char> buffer, int16_t count, uint8_t terminator, int& error) = 0;
  // Closes the output once every byte has gone; answers 0, or the error to
  // report (as Write). Destroying an output that was not closed closes it
  // without a word.
  virtual int Close() = 0;
  // How the user sees this output in an error message.
  virtual std::string Describe() const = 0;
  // A communications port (which has error words and replies).
  virtual bool IsComm() const = 0;

 protected:
  PortWaiter* waiter_ = nullptr;
};

// Opens the driver's output for a job: 1 opened (or the driver keeps its
// own port), 0 not opened (no file chosen, a port that does not open). A
// driver that keeps its own port gets nothing opened; on "FILE:" the user
// chooses its file all the same (the driver asks for it), and giving none
// answers kOutputCancelled: the job is cancelled.
inline constexpr int kOutputCancelled = -1;
int OpenOutputPort(sPrinterDriver& driver);
// Closes the output; an error in closing (bytes that did not reach the file,
// a full disk) is shown and kept in the driver as a write error is.
void CloseOutputPort(sPrinterDriver& driver);
// Writes n bytes (-1: up to the terminating NUL) to the driver's output. The
// first error is shown and kept in the driver; later writes of the job then
// do nothing.
void WriteOutputPort(const char* bytes, int32_t n, sPrinterDriver& driver);
int ReadOutputPort(char* buffer, int16_t count, uint8_t terminator, uint16_t bufferSize, sPrinterDriver& driver);

void LoadPrinterSetup(int32_t values[10], const sPrinterDriver& driver);
void SavePrinterSetup(const int32_t values[10], const sPrinterDriver& driver);
void GetPrinterOption(const char* key, char* buffer, int16_t size, const sPrinterDriver& driver);
void PutPrinterOption(const char* key, const char* value, const sPrinterDriver& driver);
void GetPrinterOptionLong(const char* key, int32_t& value, const sPrinterDriver& driver);
void PutPrinterOptionLong(const char* key, int32_t value, const sPrinterDriver& driver);

// A port waits for a printer that takes no data as long as it takes; after
// this long without progress the job tells the user (tests make it short).
void SetPortNoticeTime(std::chrono::milliseconds time);
std::chrono::milliseconds PortNoticeTime();
// How long a port waits for a printer's reply before the wait counts as an
// error (tests make it short).
void SetPortWaitLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds PortWaitLimit();
