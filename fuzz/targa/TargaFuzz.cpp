// Arbitrary bytes as a Targa file: the header pass, the pixel pass both ways
// up, and a load through the texture container onto the recording device, in
// a class whose alpha mode comes from the input. Each answers a result code;
// nothing may read or allocate out of bounds, and a failed load leaves the
// container as it was.
#include <cstdint>
#include <vector>

#include "fuzz/common/QMFuzzMemoryDrive.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMIMGLoader.h"
#include "plugins/renderdx/QMRCTextureContainerDX.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CQMFuzzMemoryDrive drive;
  drive.Put("", "f.tga", data, size);
  IQMIMGLoader& targa = QMIMG_TargaLoader();
  SQMIMGInfo header;
  const QMRESULT h = targa.ReadHeader(drive, "", "f.tga", header);
  for (bool upsideDown : {true, false}) {
    SQMIMGInfo info;
    std::vector<std::uint8_t> pixels;
    const QMRESULT p = targa.ReadPixels(drive, "", "f.tga", upsideDown, info, pixels);
    if (p == QM_OK && (h != QM_OK || pixels.size() != static_cast<std::size_t>(info.width) * info.height * 4))
      __builtin_trap();
  }

  auto recorder = std::make_shared<CQMDeviceRecorder>();
  IQMDevice* device = QMCreateRecordingDevice(recorder);
  {
    CQMRCTextureContainer textures(&drive, 2);
    if (!textures.Init(device)) __builtin_trap();
    static const std::int32_t kModes[] = {1, 2, 4, 8, 16, 32, 64, 128};
    textures.SetClassOptions(1, kModes[size > 0 ? data[0] % 8 : 0], 255, 0, 255);
    textures.UpdateConversionTable();
    const std::int32_t index = textures.LoadTexture(1, CQMRCTextureID("", "f.tga"));
    if (index < 0 && (textures.GetTextureCount() != 0 || textures.GetTextureBytes() != 0)) __builtin_trap();
    if (index >= 0 && !textures.IsTextureLoaded(index)) __builtin_trap();
  }
  if (device->Release() != 0) __builtin_trap();
  if (drive.GetOpenCount() != 0) __builtin_trap();
  return 0;
}
