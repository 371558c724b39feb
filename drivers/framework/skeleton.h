// What every driver library starts from: its hook table with the sizes of
// its state checked, and the exports the print program binds by name.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "drivers/framework/framework.h"

namespace drv {

// A driver's hook table. State is the driver's state block: the common part
// and the driver's own plain fields, which must fit the FixedSize the
// library answers (DRV_STATE_SIZE adds the option values); Object is the
// driver's object made at DRV_OPEN, for everything that does not fit
// (growing strings, tables). The driver then sets its models, options and
// hooks in the table.
template <class State, std::uint16_t FixedSize, class Object = DriverObject>
DriverHooks Skeleton() {
  static_assert(std::is_base_of_v<DriverState, State>, "a driver's state starts with the common part");
  static_assert(sizeof(State) <= FixedSize + kOptionValuesSize, "the state must fit the block the host allocates");
  static_assert(alignof(State) <= alignof(std::max_align_t));
  static_assert(std::is_trivially_default_constructible_v<State> && std::is_trivially_destructible_v<State>,
                "the host's zero-filled block is the state");
  static_assert(std::is_base_of_v<DriverObject, Object>);
  DriverHooks h;
  h.fixedSize = FixedSize;
  h.CreateObject = []() -> std::unique_ptr<DriverObject> { return std::make_unique<Object>(); };
  return h;
}

}  // namespace drv

// The library's exports: DISPATCH with the hook table, and WEP.
#define VTX_DRIVER_EXPORTS(hooks)                                                                \
  extern "C" __attribute__((visibility("default"))) std::int32_t DISPATCH(RequestBlock* block) { \
    return ::drv::Dispatch(hooks, block);                                                        \
  }                                                                                              \
  extern "C" __attribute__((visibility("default"))) int WEP(int) { return 1; }
