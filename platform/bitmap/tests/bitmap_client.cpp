// Stands for a driver library in the tests: it reaches bitmaps through the
// handle table of vtxshared, as a driver does.
#include <cstdint>

#include "platform/bitmap/bitmap.h"

extern "C" {

__attribute__((visibility("default"))) int ClientWidth(std::uint16_t handle) {
  win::BITMAP bm;
  return win::GetObject(win::HBITMAP{handle}, sizeof bm, &bm) ? bm.bmWidth : -1;
}

__attribute__((visibility("default"))) std::uint16_t ClientCreate(int width, int height) {
  return win::CreateBitmap(width, height, 1, 1, nullptr).value;
}
}
