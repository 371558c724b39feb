#include "print/design/document/designfile.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/files.h"
#include "print/design/stream/designheader.h"
#include "print/design/stream/storableclasses.h"

namespace {

// Images that an older file names only as a copy source, and that no list
// owns, stay with the document (the links that hold them are saved again
// with them).
void KeepCopySources(sConfig& doc, zStoreStream& stream) {
  for (auto& object : stream.TakeUnclaimed()) doc.ownedObjects.Append(std::move(object));
}

}  // namespace

Ref<sConfig> ReadDesign(const zString& name, const PrinterResolver& bind) {
  RegisterStorableClasses();
  zStoreStream stream(name.str(), false);
  if (!stream.IsOk()) return nullptr;
  stream.MakeWith(sConfig::Record(), [&bind] { return std::make_unique<sConfig>(bind); });
  FileVersion v;
  ReadDesignHeader(stream, v);
  if (v.kind != 6 || v.version < 100 || v.version > 102) return nullptr;
  std::unique_ptr<sConfig> doc;
  stream.GetPointer(doc, kDocumentClasses);
  if (!doc || !stream.IsOk()) return nullptr;  // a truncated or damaged file is not loaded
  KeepCopySources(*doc, stream);
  stream.Close();
  doc->FileName() = name;
  return Ref<sConfig>(doc.release());
}

Ref<sConfig> LoadDesign(const zString& name, const PrinterResolver& bind) {
  Ref<sConfig> doc = ReadDesign(name, bind);
  if (!doc) return nullptr;
  doc->BindStoredPrinter(bind);
  doc->LoadGraphicFiles();
  doc->AttachImages();
  return doc;
}

int SaveDesign(const zString& name, sConfig& doc) {
  RegisterStorableClasses();
  // A document whose stored version was refused holds only its constructor's
  // fields: writing it would replace the design it was read from.
  if (!doc.valid) return 0;
  const std::filesystem::path target(name.str());
  win::TempFile file = win::TempFile::Beside(target);
  if (!file) return 0;
  zStoreStream stream(file.Path().string(), true);
  WriteDesignHeader(stream, kCurrentDesignVersion);
  stream.PutPointer(&doc);
  stream.Close();  // flushes; a failed flush counts as a failed write
  // The design keeps its permissions.
  return stream.IsOk() == 1 && file.Commit(win::ReplacementMode(target)) ? 1 : 0;
}
