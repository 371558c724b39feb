/*
 * Runs an install from the list to the joined files. RunInstall loads list_ through ReadList,
 * makes the directories, then goes over the pending entries; CopyOneFile handles the one that
 * current_ names and leaves the outcome in that entry's copied, skipped, size and bytesDone. The
 * gauge sums, the disk to ask for and the end of the passes are all worked out from those fields.
 * The state word is shared by reference with the wizard and can change during a pump, so it is
 * read again after pumping. The free functions for paths, joins and file modes keep no state.
 */
#include "install/setup/engine/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kit/app/pump.h"
#include "kit/dialog/msgbox.h"
#include "platform/files/files.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/paths/paths.h"

namespace fs = std::filesystem;

namespace {

// The engine writes 4 KB at a time, so that the gauges and Exit react after
// every 4 KB; joins copy 8 KB at a time.
constexpr std::size_t kCopyBlock = 4096;
constexpr std::size_t kJoinBlock = 8192;

constexpr char kInstallError[] = "Install Error";

bool EndsInSeparator(std::string_view s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

// A DOS path as a Linux path, without a trailing separator.
fs::path Mapped(std::string_view dosPath) {
  // Stops at one character so that the root "/" is not emptied.
  std::string s = win::LinuxPath(dosPath).string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsDirectory(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Collects the first bytes of a file for its mode.
class Head {
 public:
  // Takes only what still fits, so the first four bytes are gathered even across short blocks:
  // blocks of 1 and 8 bytes give 1 + 3, and later blocks add nothing.
  void Add(std::span<const std::uint8_t> bytes) {
    const std::size_t k = std::min(bytes.size(), bytes_.size() - size_);
    std::copy_n(bytes.begin(), k, bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += k;
  }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.data(), size_}; }

 private:
  std::array<std::uint8_t, 4> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace

void KitInstallingView::Pump() { PumpMessages(owner_); }

int KitInstallingView::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  return win::MessageBox(owner_, text, caption, flags);
}

bool KitInstallingView::ChooseSourceFolder(int disk, std::string& folder) {
  win::BrowseFolder bf{owner_, "Folder of disk #" + std::to_string(disk), folder};
  if (!win::GetFolderName(bf)) return false;
  folder = bf.folder;
  return true;
}

mode_t InstalledFileMode(std::span<const std::uint8_t> head) {
  static constexpr std::uint8_t kElf[] = {0x7F, 'E', 'L', 'F'};
  // The lengths are tested before the bytes are read, so an empty or very short file falls through
  // to 0644.
  const bool elf = head.size() >= 4 && std::equal(kElf, kElf + 4, head.begin());
  const bool script = head.size() >= 2 && head[0] == '#' && head[1] == '!';
  return elf || script ? 0755 : 0644;
}

// The existing directory is looked for first because mkdir fails on a path that exists. A regular
// file of that name therefore answers 0.
int EnsureDirectory(std::string_view path) {
  const fs::path dir = Mapped(path);
  if (IsDirectory(dir)) return 1;
  return ::mkdir(dir.c_str(), 0755) == 0 ? 1 : 0;
}

int CheckInstallPath(zWindow* owner, std::string& installDirectory) {
  const bool empty = installDirectory.empty();
  // Whether the text was empty is noted before this line, since "" becomes "\" here and would then
  // pass as absolute. It also makes front() valid below, and the caller gets the added separator
  // even when the path is refused.
  if (!EndsInSeparator(installDirectory)) installDirectory += '\\';
  // A drive letter or a leading separator: the directory cannot depend on
  // the working folder of the setup copy.
  const std::string& d = installDirectory;
  const bool drive = d.size() >= 2 && d[1] == ':' && ((d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z'));
  const bool absolute = drive || d.front() == '\\' || d.front() == '/';
  // EnsureDirectory comes last because it may create the directory; an empty or relative path must
  // not get that far.
  if (!empty && absolute && EnsureDirectory(installDirectory) == 1) return 0;
  win::MessageBox(owner, installDirectory + " is not a valid path", "Install Warning", win::MB_ICONINFORMATION);
  return 1;
}

std::optional<std::string> JoinFiles(std::string_view directory, const JoinEntry& join) {
  const std::string dir(directory);
  const fs::path first = win::LinuxPath(dir + join.firstPart);
  const fs::path second = win::LinuxPath(dir + join.secondPart);
  const fs::path target = win::LinuxPath(dir + join.target);
  const std::string failed = "Error Joining " + target.string();
  // Both parts are checked before a temporary file is made, so a missing part leaves the target as
  // it was.
  for (const fs::path& part : {first, second})
    if (!IsRegularFile(part)) return failed + ": " + part.string() + " is missing";

  win::TempFile out = win::TempFile::Beside(target);
  if (!out) return failed;
  Head head;
  std::vector<std::uint8_t> buffer(kJoinBlock);
  for (const fs::path& part : {first, second}) {
    win::UniqueFd in(::open(part.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return failed;
    for (;;) {
      const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return failed;
      if (n == 0) break;
      const std::span<const std::uint8_t> got(buffer.data(), static_cast<std::size_t>(n));
      // The head runs on across both parts, so the mode is right even when the first part is
      // shorter than four bytes.
      head.Add(got);
      if (win::WriteAll(out.Fd(), got) != got.size()) return failed;
    }
  }
  std::error_code ec;
  // Asked before Commit, which puts a new file at target. For A+B=A this is true, so only B is
  // removed afterwards; it is false when the target does not exist yet.
  const bool firstIsTarget = fs::equivalent(first, target, ec);
  const bool secondIsTarget = fs::equivalent(second, target, ec);
  if (!out.Commit(InstalledFileMode(head.Bytes()))) return failed;
  // A part that was the target itself is the joined file now.
  if (!firstIsTarget) ::unlink(first.c_str());
  // For A+A=U the first unlink has already removed the part; this one then fails, and its result
  // is not needed.
  if (!secondIsTarget) ::unlink(second.c_str());
  return std::nullopt;
}

SetupEngine::SetupEngine(WizardState& state, std::string sourceDirectory, std::string installDirectory,
                         InstallingView& view)
    : state_(state), source_(std::move(sourceDirectory)), installDirectory_(std::move(installDirectory)), view_(view) {}

bool SetupEngine::PumpAndCheck() {
  view_.Pump();
  return Installing();
}

// Only shows the box and sets the state word; the caller must still return by itself.
void SetupEngine::Fail(const std::string& text) {
  view_.MessageBox(text, kInstallError, win::MB_ICONINFORMATION);
  state_ = WizardState::Abort;
}

bool SetupEngine::ReadList() {
  const fs::path path = win::LinuxPath(source_ + "INSTALL.DAT");
  std::ifstream in(path, std::ios::binary);
  // The iterators read the stream's buffer directly, so reaching the end sets no flag on the
  // stream, and the test of it below still tells whether the file opened.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // A missing list cannot be read on its first line.
  const bool readable = IsRegularFile(path) && in && !in.bad();
  const ListReading reading = readable ? ReadInstallList(text) : ListReading{{}, 1, {}};
  if (reading.damagedLine != 0) {
    Fail("INSTALL.DAT is missing or damaged: line " + std::to_string(reading.damagedLine));
    return false;
  }
  if (!reading.duplicate.empty()) {
    Fail("Two files in INSTALL.DAT have the compressed name " + reading.duplicate);
    return false;
  }
  list_ = reading.list;
  return true;
}

void SetupEngine::RunInstall() {
  if (!ReadList()) return;

  for (const FileEntry& e : list_.files) {
    if (!PumpAndCheck()) return;
    if (EnsureDirectory(installDirectory_ + e.directory) == 0) {
      Fail("Error with path" + Mapped(installDirectory_ + e.directory).string());
      return;
    }
  }
  if (!PumpAndCheck()) return;

  while (!AllFilesDone()) {
    if (!PumpAndCheck()) break;
    // Installing() is tested for each entry so that a Fail or an Exit in one copy keeps the next
    // from starting.
    for (std::size_t i = 0; i < list_.files.size() && Installing(); ++i) {
      if (list_.files[i].copied) continue;
      current_ = i;
      CopyOneFile();
    }
    if (AllFilesDone() || !PumpAndCheck()) continue;
    const int disk = LowestPendingDisk();
    if (view_.MessageBox("Please insert disk #" + std::to_string(disk), "Install", win::MB_OKCANCEL) != win::IDOK) {
      state_ = WizardState::Abort;
      break;
    }
    // Removable media mount under their own paths: the next disk's folder.
    std::string folder = source_;
    // When no folder is chosen source_ stays, and the next pass tries the same place again.
    if (view_.ChooseSourceFolder(disk, folder) && !folder.empty()) {
      // source_ is put straight before the names: without the separator "/mnt/b" and "A._" would
      // give "/mnt/bA._".
      if (!EndsInSeparator(folder)) folder += '/';
      source_ = folder;
    }
  }

  if (!PumpAndCheck()) return;
  bool joined = true;
  for (const JoinEntry& j : list_.joins) {
    if (const auto failure = JoinFiles(installDirectory_, j)) {
      view_.MessageBox(*failure, kInstallError, win::MB_ICONINFORMATION);
      joined = false;
    }
  }
  // Set after the loop so that one failed join does not keep the others from running. On success
  // the state word is left at Installing.
  if (!joined) state_ = WizardState::Abort;
}

void SetupEngine::CopyOneFile() {
  FileEntry& e = list_.files[current_];
  const std::string destinationText = installDirectory_ + e.directory + e.fileName;
  const fs::path destination = win::LinuxPath(destinationText);
  if (e.keepExisting) {
    struct stat st {};
    if (::stat(destination.c_str(), &st) == 0) {
      e.skipped = 1;
      return;
    }
  }
  // The entry's directory is not part of the source path: compressed files lie side by side, which
  // is why ReadList refuses two with the same compressed name.
  const fs::path source = win::LinuxPath(source_ + e.compressedName);
  std::optional<win::LzFile> compressed = win::LZOpenFile(source);
  if (!compressed) return;  // on another disk: the entry stays pending

  win::TempFile out = win::TempFile::Beside(destination);
  if (!out) {
    Fail("Error Creating " + destination.string());
    return;
  }
  view_.SetFileName(e.fileName);
  UpdateProgress();

  Head head;
  bool shortWrite = false;
  const win::LzStatus status = compressed->Expand(kCopyBlock, [&](std::span<const std::uint8_t> block) {
    // Checked before the write, so after an Exit the block in hand is dropped.
    if (!PumpAndCheck()) return false;
    head.Add(block);
    if (win::WriteAll(out.Fd(), block) != block.size()) {
      shortWrite = true;
      return false;
    }
    e.bytesDone += static_cast<std::int64_t>(block.size());
    // Keeps the gauge value within its maximum when the list gives too small a size: with 10
    // listed, a first block of 4096 bytes raises it to 4096.
    e.size = std::max(e.size, e.bytesDone);
    UpdateProgress();
    return true;
  });

  if (status == win::LzStatus::Done) {
    if (!out.Commit(InstalledFileMode(head.Bytes()))) {
      e.bytesDone = 0;
      Fail("Error Creating " + destination.string());
      return;
    }
    // Also corrects a listed size that was too large, so that the done sum can reach the total.
    e.size = e.bytesDone;
    e.copied = 1;
    return;
  }
  // What was written goes with the temporary file: the entry stays pending
  // and starts again from its first byte.
  out.Discard();
  e.bytesDone = 0;
  // The callback returns false both for a failed write and for an Exit; shortWrite tells them
  // apart, and an Exit shows no box. A damaged file does not end the install: its entry is
  // pending, so its disk is asked for again.
  if (shortWrite)
    Fail("Error Writing " + destination.string());
  else if (status == win::LzStatus::Damaged)
    view_.MessageBox("Error Expanding " + source.string(), kInstallError, win::MB_ICONINFORMATION);
}

void SetupEngine::UpdateProgress() {
  const FileEntry& e = list_.files[current_];
  // The sums are taken afresh each time because sizes and skipped marks change while copying.
  view_.SetGauges(e.size, e.bytesDone, TotalBytes(), DoneBytes());
  view_.Pump();
}

std::int64_t SetupEngine::TotalBytes() const {
  std::int64_t sum = 0;
  for (const FileEntry& e : list_.files)
    if (!e.skipped) sum += e.size;
  return sum;
}

std::int64_t SetupEngine::DoneBytes() const {
  std::int64_t sum = 0;
  for (const FileEntry& e : list_.files)
    if (!e.skipped) sum += e.bytesDone;
  return sum;
}

int SetupEngine::LowestPendingDisk() const {
  int lowest = 99;
  bool any = false;
  for (const FileEntry& e : list_.files) {
    if (e.copied || e.skipped) continue;
    // The first pending entry replaces the 99 instead of being compared with it: disks 3, 2, 4
    // give 3, 2, 2, and a number above 99 would not be capped.
    lowest = any ? std::min<int>(lowest, e.disk) : e.disk;
    any = true;
  }
  return lowest;
}

bool SetupEngine::AllFilesDone() const {
  return std::all_of(list_.files.begin(), list_.files.end(), [](const FileEntry& e) { return e.copied || e.skipped; });
}
