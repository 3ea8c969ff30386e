// The recording device: a complete device without a screen. It keeps every
// call with its arguments as one line of text ("SetRenderState(22, 1)"), keeps
// the state a real device would, holds real pixel and vertex memory, and can
// be told which formats it supports and which calls to refuse. Tests use it to
// assert exact call sequences and to look at what reached the device.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/QMDeviceObjects.h"

// Shared by a recording creator, its devices and their resources.
class CQMDeviceRecorder {
 public:
  CQMDeviceRecorder();

  // Every call so far, oldest first.
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Calls whose text starts with prefix.
  int Count(const std::string& prefix) const;

  // Texture-format support; by default every colour format but R8G8B8, as
  // typical hardware answers.
  void SetFormatSupported(std::uint32_t format, bool supported) { unsupported_[format] = !supported; }
  bool IsFormatSupported(std::uint32_t format) const;
  void SetMaxTextureSize(std::uint32_t width, std::uint32_t height);
  void SetDisplayMode(const SQMDDisplayMode& mode) { displayMode_ = mode; }

  // Calls named op ("CreateTexture", "LockRect", "CreateVertexBuffer", "Present",
  // ...) succeed `after` more times, then answer `code` until Allow(op).
  void Refuse(const std::string& op, int after = 0, QMDRESULT code = QMD_ERR_INVALIDCALL);
  void Allow(const std::string& op) { refusals_.erase(op); }
  // QMD_OK, or the refusal code when op is to be refused now.
  QMDRESULT Check(const std::string& op);

  void Record(std::string call) { calls_.push_back(std::move(call)); }
  const SQMDCaps& Caps() const { return caps_; }
  const SQMDDisplayMode& DisplayMode() const { return displayMode_; }

 private:
  struct Refusal {
    int after;
    QMDRESULT code;
  };
  std::vector<std::string> calls_;
  std::map<std::uint32_t, bool> unsupported_;
  std::map<std::string, Refusal> refusals_;
  SQMDCaps caps_;
  SQMDDisplayMode displayMode_;
};

using QMDeviceRecorderPtr = std::shared_ptr<CQMDeviceRecorder>;

// A creator object over a recorder; its devices record into the same recorder.
IQMDirect3D* QMCreateRecordingDirect3D(QMDeviceRecorderPtr recorder);
// A device as the recording creator's CreateDevice makes it (params may be null).
IQMDevice* QMCreateRecordingDevice(QMDeviceRecorderPtr recorder,
                                   const SQMDPresentParameters* params = nullptr);

// Formats "name(a, b, c)" the way the recording device writes its lines.
std::string QMD_CallText(const char* name, std::initializer_list<long long> args);
