/*
 * Holds the one printer system in use and answers a Windows driver's questions from it. Printers()
 * creates the CUPS system on first use, and printer names and device entries are asked of it
 * afresh on every call. A PrinterDriver instead keeps the facts it first read for a device, so its
 * settings, paper codes and paper sizes agree with one another.
 */
#include "platform/printers/printers.h"

#include <algorithm>

#include "platform/printers/settings.h"

namespace win {
namespace {

using printers::SameName;

std::unique_ptr<PrinterSystem>& Installed() {
  static std::unique_ptr<PrinterSystem> installed;
  return installed;
}

}  // namespace

PrinterSystem& Printers() {
  std::unique_ptr<PrinterSystem>& installed = Installed();
  if (!installed) installed = MakeCupsPrinters();
  return *installed;
}

// Null comes back when no system had been created yet. The replaced system lives on only in the
// returned pointer, so dropping that ends any reference taken from Printers().
std::unique_ptr<PrinterSystem> SetPrinters(std::unique_ptr<PrinterSystem> printers) {
  std::unique_ptr<PrinterSystem> old = std::move(Installed());
  Installed() = std::move(printers);
  return old;
}

std::vector<std::string> InstalledPrinterNames() { return Printers().Names(); }

std::optional<std::string> DevicesEntry(std::string_view device) {
  for (const std::string& name : InstalledPrinterNames())
    if (SameName(name, device)) return std::string(kPrinterDriverName) + ",CUPS:";
  return std::nullopt;
}

PrinterDriver::PrinterDriver() = default;
PrinterDriver::~PrinterDriver() = default;

// A device that was not found is cached too, as an empty optional, so this driver keeps missing a
// printer added later. Reading a new device can move the vector's entries, so use the returned
// pointer before asking for another.
const PrinterFacts* PrinterDriver::Device(std::string_view device) {
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return SameName(d.first, device); });
  if (it == devices_.end()) it = devices_.emplace(devices_.end(), std::string(device), Printers().Facts(device));
  return it->second ? &*it->second : nullptr;
}

std::optional<DevMode> PrinterDriver::ExtDeviceMode(std::string_view device, std::string_view) {
  const PrinterFacts* facts = Device(device);
  if (!facts) return std::nullopt;
  return printers::SettingsOf(*facts);
}

int PrinterDriver::DeviceCapabilities(std::string_view device, std::string_view, std::uint16_t capability,
                                      std::span<std::uint16_t> out, const DevMode*) {
  const PrinterFacts* facts = Device(device);
  if (!facts || capability != DC_PAPERS) return -1;
  // The codes stay 16-bit: a list longer than they reach is cut.
  const std::size_t n = std::min<std::size_t>(facts->media.size(), std::size_t{32767} - DMPAPER_USER + 1);
  for (std::size_t i = 0; i < n && i < out.size(); ++i) out[i] = static_cast<std::uint16_t>(DMPAPER_USER + i);
  // The full count comes back even when out is shorter, so an empty out asks for the count alone.
  return static_cast<int>(n);
}

int PrinterDriver::DeviceCapabilities(std::string_view device, std::string_view, std::uint16_t capability,
                                      std::span<PaperSize> out, const DevMode*) {
  const PrinterFacts* facts = Device(device);
  if (!facts || capability != DC_PAPERSIZE) return -1;
  // The same cut as for DC_PAPERS, at 32512 entries, keeps size i paired with code 256 + i.
  const std::size_t n = std::min<std::size_t>(facts->media.size(), std::size_t{32767} - DMPAPER_USER + 1);
  for (std::size_t i = 0; i < n && i < out.size(); ++i)
    out[i] = {printers::Tenths(facts->media[i].width), printers::Tenths(facts->media[i].length)};
  return static_cast<int>(n);
}

std::unique_ptr<PrinterDriver> LoadPrinterDriver(std::string_view file) {
  const std::size_t dot = file.rfind('.');
  const std::string_view base = file.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  // "cups.drv" and a bare "CUPS" load; "CUPS." does not, as its extension is a lone dot.
  if (!SameName(base, kPrinterDriverName) || !(extension.empty() || SameName(extension, ".DRV"))) return nullptr;
  return std::make_unique<PrinterDriver>();
}

}  // namespace win
