// The label design document: page and label geometry, the printer it is
// laid out for, and the data sources, images and graphics it owns.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/list/zlist.h"
#include "kit/ref/ref.h"
#include "kit/string/zstring.h"
#include "print/design/datasource/database.h"
#include "print/design/graphics/graphics.h"
#include "print/design/images/image.h"
#include "print/design/stream/stream.h"
#include "print/printer/printer.h"
#include "print/transform/transform.h"

// What a document asks of the print job attached to it. The print job
// implements it, so that the design model needs nothing of the engine.
class AttachedJob {
 public:
  virtual Printer* JobDriver() const = 0;
  virtual const Transform* JobTransform() const = 0;

 protected:
  ~AttachedJob() = default;
};

class sConfig : public zStorable {
 public:
  static constexpr int16_t kVersion = 103;
  static constexpr int16_t kOldestVersion = 100;

  // For the settings' default printer, bound through bind and laid out for
  // it; without a resolver (as the design file's reader makes documents) no
  // printer is bound and the sizes stay 0.
  sConfig();
  explicit sConfig(const PrinterResolver& bind);
  ~sConfig() override;
  sConfig(const sConfig&) = delete;
  sConfig& operator=(const sConfig&) = delete;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  // Reads or writes the stored fields only; binding the stored printer and
  // attaching the images is BindStoredPrinter and AttachImages.
  void Persist(zStoreStream& stream) override;

  // Counted references; null is ignored. The release that brings the count
  // to 0 or below deletes the document; it answers the remaining count.
  static void AddRef(sConfig* doc);
  static int16_t Release(sConfig* doc);

  void SetDriver(Printer* d);
  void FitLayout();
  Printer* OwnDriver() const { return driver.get(); }
  AttachedJob* PrintJob() const { return printJob; }
  // The attached job's driver while a job is attached, else the document's.
  Printer* ActiveDriver() const;
  void AttachJob(AttachedJob* job);
  void RefitImages();
  const Transform* JobTransform() const;
  zString& FileName() { return fileName; }

  // After reading: binds the stored printer through bind (when the stored
  // version was accepted), reads the file graphics, and attaches every image.
  void BindStoredPrinter(const PrinterResolver& bind);
  void LoadGraphicFiles();
  void AttachImages();

  sDatabase* FindDataSource(int32_t key) const;
  int32_t FirstDataSourceKey() const;
  int16_t AnyDataSourceAtEnd() const;
  int32_t OriginFlags() const;
  int16_t KeyboardInputFlags() const;

  int16_t ImageCount() const { return static_cast<int16_t>(images.Count()); }
  int16_t ImagesInError();
  void AddDataSource(std::unique_ptr<sDatabase> source);
  // Takes source out of the list without deleting it: removed receives it.
  // Answers 1 when it was in the list, else 0. The design is modified.
  int16_t RemoveDataSource(const sDatabase* source, std::unique_ptr<sDatabase>& removed);
  void SetModified(int16_t flag);

  int16_t modified = 0;
  int16_t refCount = 0;
  Ref<Printer> driver;
  AttachedJob* printJob = nullptr;  // not owned
  int16_t valid = 1;
  zString auxTexts[2];
  int32_t pageHeight = 0, pageWidth = 0, labelHeight = 0, labelWidth = 0;
  int32_t leftMargin = 0, topMargin = 0, horizontalGap = 0, verticalGap = 0;
  int16_t labelsAcross = 0, labelsDown = 0;
  int16_t auxWord1 = 0, auxWord2 = 0;
  zString auxText1;
  int16_t minDuplicates = 0, maxDuplicates = 0;
  zString auxText2;
  int32_t auxLong1 = 0, auxLong2 = 0;
  zString auxText3;
  uint8_t saveCountersDefault = 0;
  uint8_t labelDirection = 0;
  int16_t auxWord3 = 0;
  struct EditorSettings {
    int16_t unitType = 0;
    int16_t rulerIncrement = 0;
    int32_t cursorMovement = 0;
    int32_t snapValue = 0;
    int32_t zero = 0;
  } editorSettings;
  zString fileName;
  zString printerName, port;
  int16_t modifiedSince = 0, lastModified = 0;
  zOwnerList<sDatabase> dataSources;
  zOwnerList<sImage> images;
  sBmpHandler graphics;
  // Further owned objects: images that older files name only as a copy
  // source.
  zOwnerList<zStorable> ownedObjects;
};

// 1 when doc exists, its stored version was accepted and its driver is valid.
int16_t IsDesignUsable(const sConfig* doc);
