// The renderer's texture container: every texture, referred to by index
// (-1 none), and the cache of the texture-stage states.
#pragma once

#include "engine/core/QMMath.h"
#include "engine/core/QMRenderStates.h"
#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"

#include <cstdint>
#include <strings.h>

// Where a texture came from: a folder path and a file name. Two identifiers
// match when both texts are equal ignoring case.
class CQMRCTextureID {
public:
  CQMRCTextureID() : directory_(""), name_("") {}
  CQMRCTextureID(const CQMString& directory, const CQMString& name) : directory_(directory), name_(name) {}

  const CQMString& GetDirectory() const { return directory_; }
  const CQMString& GetName() const { return name_; }
  void Set(const CQMString& directory, const CQMString& name) {
    directory_ = directory;
    name_ = name;
  }

  bool Matches(const CQMRCTextureID& other) const {
    return EqualNoCase(directory_, other.directory_) && EqualNoCase(name_, other.name_);
  }

private:
  static bool EqualNoCase(const CQMString& a, const CQMString& b) {
    const char* x = a.GetText() ? a.GetText() : "";
    const char* y = b.GetText() ? b.GetText() : "";
    return strcasecmp(x, y) == 0;
  }

  CQMString directory_;
  CQMString name_;
};

class CQMRCTexture;

class IQMRCTextureContainer {
public:
  // Unloads every texture and releases the device.
  virtual ~IQMRCTextureContainer() = default;
  // Classes 20 and above are ignored.
  virtual void SetClassOptions(std::uint32_t textureClass, std::int32_t alphaMode, std::uint8_t red,
                               std::uint8_t green, std::uint8_t blue) = 0;
  virtual void UpdateConversionTable() = 0;
  // Writes the texture-stage states to the plug-in's log.
  virtual void LogRenderstates() = 0;
  virtual void AddRefTexture(std::int32_t index) = 0;
  // Answers whether the texture is still loaded.
  virtual bool ReleaseTexture(std::int32_t index) = 0;
  // Adds a use; null unless the texture is loaded.
  virtual CQMRCTexture* GetTexture(std::int32_t index) = 0;
  virtual std::int32_t FindTexture(const CQMRCTextureID& id) = 0;
  // Index, or -1.
  virtual std::int32_t LoadTexture(std::uint32_t textureClass, const CQMRCTextureID& id) = 0;
  // Sides as size codes (2^(code-1) pixels); levelChoice 0 = the whole chain. Index, or -1.
  virtual std::int32_t CreateTexture(std::uint32_t textureClass, EQMIMG_Format format, std::uint32_t widthCode,
                                     std::uint32_t heightCode, std::uint32_t levelChoice) = 0;
  virtual std::int32_t GetTextureCount() = 0;
  virtual void GetTextureID(CQMRCTextureID& id, std::int32_t index) = 0;
  virtual std::uint32_t GetTextureWidth(std::int32_t index) = 0;
  virtual std::uint32_t GetTextureHeight(std::int32_t index) = 0;
  virtual bool IsTextureLoaded(std::int32_t index) = 0;
  virtual void PrepareTextures() = 0;
  virtual void UnbindStage(std::int32_t stage) = 0;
  // index -1 unbinds the stage.
  virtual void BindTexture(std::int32_t stage, std::int32_t index) = 0;
  virtual QMRESULT SetTextureStageState(std::int32_t stage, std::int32_t state, std::uint32_t value) = 0;
  virtual QMRESULT SetTextureMatrix(std::int32_t stage, const CQMMatrix* matrix) = 0;
  virtual std::uint32_t GetTextureBytes() = 0;
};
