// CQMRCTextureContainer: every texture of the renderer in a fixed number of
// slots, the conversion table that picks a texture's format and size from its
// image and class, the textures bound to the 8 stages, and the cache of the
// texture-stage states (which starts from its own values, not the device's,
// so a first request for a cached value reaches no device).
#pragma once

#include "engine/drive/QMIODrive.h"
#include "engine/render/QMRCTextureContainer.h"
#include "plugins/renderdx/QMRCFormats.h"
#include "plugins/renderdx/QMRCPixels.h"
#include "plugins/renderdx/QMRCTextureDX.h"

class IQMDevice;

constexpr std::uint32_t QMRC_TEXTURE_CLASSES = 20;
constexpr std::int32_t QMRC_STAGES = 8;

class CQMRCTextureContainer : public IQMRCTextureContainer {
 public:
  // The drive is not owned and must outlive the container.
  CQMRCTextureContainer(IQMIODrive* drive, std::int32_t capacity);
  ~CQMRCTextureContainer() override;
  CQMRCTextureContainer(const CQMRCTextureContainer&) = delete;
  CQMRCTextureContainer& operator=(const CQMRCTextureContainer&) = delete;

  // Asks the device what it supports and makes the slots. False (and
  // uninitialised) when repeated, without a device, when textures of 256
  // pixels are impossible or R5G6B5, A1R5G5B5 or A4R4G4B4 are missing.
  bool Init(IQMDevice* device);

  void SetClassOptions(std::uint32_t textureClass, std::int32_t alphaMode, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue) override;
  void UpdateConversionTable() override;
  void LogRenderstates() override;
  void AddRefTexture(std::int32_t index) override;
  bool ReleaseTexture(std::int32_t index) override;
  CQMRCTexture* GetTexture(std::int32_t index) override;
  std::int32_t FindTexture(const CQMRCTextureID& id) override;
  std::int32_t LoadTexture(std::uint32_t textureClass, const CQMRCTextureID& id) override;
  std::int32_t CreateTexture(std::uint32_t textureClass, EQMIMG_Format format, std::uint32_t widthCode,
                             std::uint32_t heightCode, std::uint32_t levelChoice) override;
  std::int32_t GetTextureCount() override { return loadedCount_; }
  void GetTextureID(CQMRCTextureID& id, std::int32_t index) override;
  std::uint32_t GetTextureWidth(std::int32_t index) override;
  std::uint32_t GetTextureHeight(std::int32_t index) override;
  bool IsTextureLoaded(std::int32_t index) override;
  void PrepareTextures() override;
  void UnbindStage(std::int32_t stage) override;
  void BindTexture(std::int32_t stage, std::int32_t index) override;
  QMRESULT SetTextureStageState(std::int32_t stage, std::int32_t state, std::uint32_t value) override;
  QMRESULT SetTextureMatrix(std::int32_t stage, const CQMMatrix* matrix) override;
  std::uint32_t GetTextureBytes() override { return textureBytes_; }

  bool IsInitialised() const { return initialised_; }
  // One flag per EQMIMG_Format: textures of that format can be made.
  const bool* GetSupportedFormats() const { return supported_; }
  // The conversion table's entry for an image of format and size code in a class.
  EQMIMG_Format GetTargetFormat(std::uint32_t textureClass, EQMIMG_Format format,
                                std::uint32_t sizeCode) const;
  std::uint32_t GetStageState(std::int32_t stage, std::int32_t state) const {
    return stageStates_[stage][state];
  }
  std::int32_t GetBoundTexture(std::int32_t stage) const { return bound_[stage]; }

 private:
  struct Entry {
    EQMIMG_Format format;
    std::uint8_t sizeCode;
  };
  struct Class {
    Entry entries[QMIMG_FORMAT_COUNT][QMRC_SIZECODE_COUNT];
    SQMRCAlphaRule alpha;
  };

  CQMRCTexture* Slot(std::int32_t index) const;
  // The first slot without a texture, or -1.
  std::int32_t FreeSlot() const;
  // Target format and size codes for an image (format, w, h) in a class.
  void Convert(std::uint32_t textureClass, EQMIMG_Format& format, std::uint32_t& widthCode,
               std::uint32_t& heightCode) const;
  void ResetTable();
  bool StageStateText(std::int32_t state, std::uint32_t value, CQMString& text) const;

  std::uint32_t textureBytes_ = 0;
  std::uint32_t stageStates_[QMRC_STAGES][QMRC_TSS_COUNT];
  std::int32_t bound_[QMRC_STAGES];
  Class classes_[QMRC_TEXTURE_CLASSES];
  bool initialised_ = false;
  std::vector<CQMRCTexture*> textures_;
  std::int32_t capacity_;
  std::int32_t loadedCount_ = 0;
  IQMIODrive* drive_;
  IQMDevice* device_ = nullptr;
  bool supported_[QMIMG_FORMAT_COUNT] = {};
  std::uint32_t largestSizeCode_ = 0;
};
