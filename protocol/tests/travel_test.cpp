// The rules by which requests travel between the host, a driver and a client,
// played with a small driver and a small host callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

// What the two handlers saw; reset by every test.
struct Trace {
  std::vector<std::uint16_t> driverSaw;
  std::vector<std::uint16_t> hostSaw;
  RequestBlock firstBlock;  // the block as the driver first received it
  bool haveFirst = false;
  std::string written;
  int graphicDeletes = 0;
  int optionPuts = 0;
  std::int32_t hostAnswer = 0;  // what the host answers an unknown number with
  std::vector<const void*> items;
} trace;

std::int32_t HostCallback(RequestBlock* block) {
  trace.hostSaw.push_back(block->number);
  switch (block->number) {
    case HOST_WRITE: {
      const auto* w = static_cast<const WriteArgs*>(block->args);
      trace.written.append(
          w->bytes, w->length < 0 ? std::char_traits<char>::length(w->bytes) : static_cast<std::size_t>(w->length));
      return 1;
    }
    case HOST_PUT_OPTION: ++trace.optionPuts; return 1;
    case HOST_GET_OPTION: {
      auto* o = static_cast<OptionArgs*>(block->args);
      o->value[0] = '7';
      o->value[1] = '\0';
      return 1;
    }
    case CAP_SCALE_X: return AskSubstitute(*block, CAP_DPI_X);
    default: return trace.hostAnswer;
  }
}

// A driver that knows its resolution, deletes graphics, writes on DRV_JOB_START
// and answers DRV_CLOSE with a value outside 16 bits; the rest goes on.
std::int32_t Dispatch(RequestBlock* block) {
  if (!trace.haveFirst) {
    trace.firstBlock = *block;
    trace.haveFirst = true;
  }
  trace.driverSaw.push_back(block->number);
  switch (block->number) {
    case CAP_DPI_X: return 203;
    case DRV_GRAPHIC_DELETE: ++trace.graphicDeletes; return 1;
    case DRV_CLOSE: return 0x1FFFF;  // the low 16 bits: -1
    case DRV_JOB_START: {
      WriteArgs w{"^XA", -1};
      CallService(*block, HOST_WRITE, &w);
      // Back in this request: the block says so again.
      EXPECT_EQ(block->number, DRV_JOB_START);
      char buffer[80] = {};
      OptionArgs o{"Print Speed:", buffer, 80, 0};
      CallService(*block, HOST_GET_OPTION, &o);
      EXPECT_EQ(std::string(buffer), "7");
      return 40000;  // read back as -25536
    }
    case DRV_ENUM_FONTS: {
      auto* e = static_cast<EnumArgs*>(block->args);
      static const FontSpec fonts[2];
      for (const FontSpec& f : fonts) EnumerateItem(*block, *e, &f);
      return 0;
    }
    default: return PassOn(*block);
  }
}

class Travel : public ::testing::Test {
 protected:
  void SetUp() override { trace = Trace{}; }
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state_, Dispatch, HostCallback, number, args, host_);
  }
  unsigned char stateBlock_[16] = {};
  void* state_ = stateBlock_;
  sPrinterDriver* host_ = reinterpret_cast<sPrinterDriver*>(&stateBlock_[8]);
};

TEST_F(Travel, TheHostBuildsAFreshBlockWithTheChain) {
  OpenArgs open{"ZPL II", "LPT1:"};
  Send(DRV_OPEN, &open);
  ASSERT_TRUE(trace.haveFirst);
  const RequestBlock& b = trace.firstBlock;
  EXPECT_EQ(b.state, state_);
  EXPECT_EQ(b.head, &Dispatch);
  EXPECT_EQ(b.next, &HostCallback);
  EXPECT_EQ(b.number, DRV_OPEN);
  EXPECT_EQ(b.args, &open);
  EXPECT_EQ(b.host, host_);
  EXPECT_EQ(b.second, nullptr);
  EXPECT_EQ(b.client, nullptr);
}

TEST_F(Travel, AnswersAreReadAsSigned16Bit) {
  struct Row {
    std::int32_t handlerAnswer, read;
  };
  for (const Row r : {Row{0x1FFFF, -1}, Row{40000, -25536}, Row{-2, -2}, Row{0x10001, 1}}) {
    EXPECT_EQ(Answer16(r.handlerAnswer), r.read) << r.handlerAnswer;
  }
  EXPECT_EQ(Send(DRV_CLOSE), -1);
  // Passed on to the host and answered there: sign-extended on the way back.
  trace.hostAnswer = 0xFFFE;
  EXPECT_EQ(Send(DRV_BAR), -2);
  EXPECT_EQ(trace.hostSaw, std::vector<std::uint16_t>{DRV_BAR});
}

TEST_F(Travel, ASubstituteQueryReachesTheDriverAgain) {
  // CAP_SCALE_X passed on; the host asks CAP_DPI_X through the head.
  EXPECT_EQ(Send(CAP_SCALE_X), 203);
  EXPECT_EQ(trace.driverSaw, (std::vector<std::uint16_t>{CAP_SCALE_X, CAP_DPI_X}));
}

TEST_F(Travel, ServicesGoWhereTheyMustAndRestoreTheBlock) {
  EXPECT_EQ(Send(DRV_JOB_START), -25536);
  EXPECT_EQ(trace.written, "^XA");
  // HOST_WRITE went through the driver's own DISPATCH, which passed it on;
  // HOST_GET_OPTION went straight to the host.
  EXPECT_EQ(trace.driverSaw, (std::vector<std::uint16_t>{DRV_JOB_START, HOST_WRITE}));
  EXPECT_EQ(trace.hostSaw, (std::vector<std::uint16_t>{HOST_WRITE, HOST_GET_OPTION}));
}

TEST_F(Travel, OptionServicesKeepTheirNumberAndArgumentIsRestored) {
  RequestBlock block;
  block.head = Dispatch;
  block.next = HostCallback;
  block.number = DRV_CLOSE;
  int record = 0;
  block.args = &record;
  OptionArgs put{"Stock Type:", nullptr, 0, 0};
  EXPECT_EQ(CallService(block, HOST_PUT_OPTION, &put), 1);
  EXPECT_EQ(block.args, &record);
  EXPECT_EQ(block.number, HOST_PUT_OPTION);  // +12 keeps the service number
}

TEST_F(Travel, Number47IsAServiceOnlyOnTheWayToTheHost) {
  RequestBlock block;
  block.head = Dispatch;
  block.next = HostCallback;
  OptionArgs put{"Stock Type:", nullptr, 0, 0};
  CallService(block, HOST_PUT_OPTION, &put);
  EXPECT_EQ(trace.optionPuts, 1);
  EXPECT_EQ(trace.graphicDeletes, 0);
  // The same number from the host reaches the driver's graphic delete.
  GraphicRequest g;
  Send(DRV_GRAPHIC_DELETE, &g);
  EXPECT_EQ(trace.graphicDeletes, 1);
  EXPECT_EQ(trace.optionPuts, 1);
}

TEST_F(Travel, EnumerationHandsEachItemWithTheSameBlock) {
  EnumArgs e;
  e.callback = [](RequestBlock* block) -> std::int32_t {
    const auto* args = static_cast<const EnumArgs*>(block->args);
    trace.items.push_back(args->item);
    return 99;  // ignored
  };
  EXPECT_EQ(Send(DRV_ENUM_FONTS, &e), 0);
  ASSERT_EQ(trace.items.size(), 2u);
  EXPECT_NE(trace.items[0], trace.items[1]);
}

TEST_F(Travel, ClientCallsLeaveTheirNumberAndArgumentInTheBlock) {
  RequestBlock block;
  block.number = DRV_PRINT_COPIES;
  RenderArgs render{0, 0, 31, 1};
  EXPECT_EQ(ClientCall(block, CLIENT_RENDER_LABEL, &render), 0);  // no client: 0
  block.client = [](RequestBlock* b) -> std::int32_t { return b->number == CLIENT_LABEL_COUNT ? 0x10005 : 0; };
  EXPECT_EQ(ClientCall(block, CLIENT_LABEL_COUNT, &render), 5);
  EXPECT_EQ(block.number, CLIENT_LABEL_COUNT);
  EXPECT_EQ(block.args, &render);
}

TEST_F(Travel, MissingHandlersAnswerZero) {
  EXPECT_EQ(SendRequest(state_, nullptr, HostCallback, DRV_OPEN, nullptr, host_), 0);
  RequestBlock block;
  EXPECT_EQ(PassOn(block), 0);
  WriteArgs w{"x", 1};
  EXPECT_EQ(CallService(block, HOST_WRITE, &w), 0);
}

}  // namespace
