// CQMOptions: window placement, display mode and volumes, kept in the text
// file "options.ini" as quoted "key = value;" pairs.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"
#include "engine/drive/QMIODrive.h"

class CQMOptions {
public:
  CQMOptions() = default;
  virtual ~CQMOptions() = default;

  // Reads the pairs of the file in order; the first malformed pair ends the
  // reading, keeping what came before. A missing file keeps every value.
  void LoadOptions(IQMIODrive* drive, const CQMIOPath& folder, const CQMString& name);
  // Stores the whole file at once through the drive's WriteFile, so a failed
  // save leaves the previous file as it was. QM_OK or QM_E_OPENFILE.
  QMRESULT SaveOptions(IQMIODrive* drive, const CQMIOPath& folder, const CQMString& name) const;
  // The exact text SaveOptions stores.
  CQMString BuildText() const;

  bool GetFullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on) { fullscreen_ = on; }
  bool GetMaximized() const { return maximized_; }
  void SetMaximized(bool on) { maximized_ = on; }
  // Outer window left and top.
  std::int32_t GetPosX() const { return posX_; }
  std::int32_t GetPosY() const { return posY_; }
  void SetPosition(std::int32_t x, std::int32_t y) {
    posX_ = x;
    posY_ = y;
  }
  // Client area.
  std::uint32_t GetSizeX() const { return sizeX_; }
  std::uint32_t GetSizeY() const { return sizeY_; }
  void SetSize(std::uint32_t x, std::uint32_t y) {
    sizeX_ = x;
    sizeY_ = y;
  }
  // Tenths, 0 to 10.
  std::uint32_t GetMusicVolume() const { return musicVolume_; }
  void SetMusicVolume(std::uint32_t tenths) { musicVolume_ = tenths; }
  std::uint32_t GetSoundVolume() const { return soundVolume_; }
  void SetSoundVolume(std::uint32_t tenths) { soundVolume_ = tenths; }

private:
  bool fullscreen_ = true;
  bool maximized_ = false;
  std::int32_t posX_ = 0;
  std::int32_t posY_ = 0;
  std::uint32_t sizeX_ = 512;
  std::uint32_t sizeY_ = 420;
  std::uint32_t musicVolume_ = 10;
  std::uint32_t soundVolume_ = 10;
};
