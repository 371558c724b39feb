// An output that keeps every byte in memory, for tests of what a driver
// writes; replies can be queued for HOST_READ_REPLY.
#pragma once

#include <string>

#include "print/engine/host/port.h"

namespace testing_support {

// Appends written bytes to a string the caller owns and must keep alive, and answers reads from
// queued replies without ever waiting.
class MemoryPort final : public OutputPort {
 public:
  explicit MemoryPort(std::string* sink) : sink_(sink) {}
  int Write(std::span<const char> bytes, const std::function<bool()>&) override {
    sink_->append(bytes.data(), bytes.size());
    // The bytes are kept even when an error is set, and the error stays until FailWith(0).
    return failWith_;
  }
  int Read(std::span<char> buffer, int16_t count, uint8_t terminator, int&) override {
    // A negative count means the whole buffer.
    std::size_t want = count < 0 ? buffer.size() : std::min<std::size_t>(count, buffer.size());
    std::size_t n = 0;
    bool found = false;
    while (n < want && !replies_.empty() && !found) {
      buffer[n] = replies_.front();
      found = static_cast<uint8_t>(replies_.front()) == terminator;
      replies_.erase(0, 1);
      ++n;
    }
    // With "OK;" queued, terminator ';' and room for three, all three bytes are stored but the
    // answer is -1, not 3.
    return found ? -1 : static_cast<int>(n);
  }
  int Close() override { return 0; }
  std::string Describe() const override { return "memory"; }
  bool IsComm() const override { return true; }

  void QueueReply(std::string bytes) { replies_ += bytes; }
  void FailWith(int error) { failWith_ = error; }

 private:
  std::string* sink_;
  std::string replies_;
  int failWith_ = 0;
};

}  // namespace testing_support
