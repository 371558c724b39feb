#include "print/design/document/designfile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "print/design/stream/designheader.h"
#include "print/design/stream/storableclasses.h"

namespace {

// Images that an older file names only as a copy source, and that no list
// owns, stay with the document; every copy link keeps its source's name.
void KeepCopySources(sConfig& doc, zStoreStream& stream) {
  for (auto& object : stream.TakeUnclaimed()) doc.ownedObjects.Append(std::move(object));
  auto keep = [](sImage* image) {
    for (sElement* e : image->elements.elements) e->KeepCopySourceName();
  };
  for (sImage* image : doc.images) keep(image);
  for (zStorable* object : doc.ownedObjects)
    if (auto* image = dynamic_cast<sImage*>(object)) keep(image);
}

// A name in the design's folder that no other save uses at the same time.
std::string TemporaryName(const std::string& target) {
  const std::filesystem::path path(target);
  std::filesystem::path folder = path.parent_path();
  const std::string base = "." + path.filename().string() + ".save" + std::to_string(::getpid());
  for (int i = 0;; ++i) {
    std::filesystem::path candidate = folder / (base + "-" + std::to_string(i));
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate.string();
    if (i > 1000) return {};
  }
}

}  // namespace

sConfig* ReadDesign(const zString& name) {
  RegisterStorableClasses();
  zStoreStream stream(name.str(), false);
  if (!stream.IsOk()) return nullptr;
  FileVersion v;
  ReadDesignHeader(stream, v);
  if (v.kind != 6 || v.version < 100 || v.version > 102) return nullptr;
  std::unique_ptr<sConfig> doc;
  stream.GetPointer(doc, kDocumentClasses);
  if (!doc || !stream.IsOk()) return nullptr;  // a truncated or damaged file is not loaded
  KeepCopySources(*doc, stream);
  stream.Close();
  doc->FileName() = name;
  return doc.release();
}

sConfig* LoadDesign(const zString& name) {
  sConfig* doc = ReadDesign(name);
  if (!doc) return nullptr;
  doc->BindStoredPrinter();
  doc->LoadGraphicFiles();
  doc->AttachImages();
  return doc;
}

int SaveDesign(const zString& name, sConfig& doc) {
  RegisterStorableClasses();
  // A document whose stored version was refused holds only its constructor's
  // fields: writing it would replace the design it was read from.
  if (!doc.valid) return 0;
  const std::string target = name.str();
  const std::string temporary = TemporaryName(target);
  if (temporary.empty()) return 0;
  bool written = false;
  {
    zStoreStream stream(temporary, true);
    WriteDesignHeader(stream, kCurrentDesignVersion);
    stream.PutPointer(&doc);
    stream.Close();  // flushes; a failed flush counts as a failed write
    written = stream.IsOk() == 1;
    if (written) {
      // The bytes reach the disk before the old design is replaced.
      if (std::FILE* f = std::fopen(temporary.c_str(), "rbe")) {
        written = ::fsync(::fileno(f)) == 0;
        std::fclose(f);
      } else {
        written = false;
      }
    }
  }
  if (written) {
    // The design keeps its permissions.
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    if (!ec && std::filesystem::is_regular_file(status))
      std::filesystem::permissions(temporary, status.permissions(), ec);
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return 1;
  std::remove(temporary.c_str());
  return 0;
}
