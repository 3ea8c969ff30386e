// A read-only drive over files held in memory, for tests and fuzz targets that
// feed the image loaders arbitrary bytes without touching the disk.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "engine/drive/QMIODrive.h"

class CMemoryDrive : public IQMIODrive {
 public:
  CMemoryDrive() { mounted_ = true; }

  // The file named path + name ("dir\" "a.tga" -> "dir\a.tga").
  void Put(const std::string& fullName, std::string bytes) { files_[fullName] = std::move(bytes); }

  QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name, bool) override {
    if (*handle) return QMIO_E_HANDLEINUSE;
    auto it = files_.find(std::string(path.GetText()) + name.GetText());
    if (it == files_.end()) return QMIO_E_NOTFOUND;
    auto* h = new SQMIOHandle;
    h->kind = QMIO_KIND_PACK;
    h->size = static_cast<std::int32_t>(it->second.size());
    h->owner = this;
    h->data = reinterpret_cast<std::uint8_t*>(it->second.data());
    *handle = h;
    ++openCount_;
    return QMIO_OK;
  }
  QMIORESULT Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override {
    bytesRead = 0;
    if (!handle || !*handle || !buffer) return QMIO_E_NULLARG;
    SQMIOHandle* h = *handle;
    const std::uint32_t left = static_cast<std::uint32_t>(h->size - h->position);
    bytesRead = count < left ? count : left;
    if (bytesRead == 0) return QMIO_EOF;
    std::memcpy(buffer, h->data + h->position, bytesRead);
    h->position += static_cast<std::int32_t>(bytesRead);
    return QMIO_OK;
  }
  QMIORESULT ReadByte(SQMIOHandle** handle, std::uint8_t& byte) override {
    std::uint32_t n;
    return Read(handle, &byte, 1, n);
  }
  QMIORESULT Close(SQMIOHandle** handle) override {
    if (!handle || !*handle) return QMIO_E_NULLHANDLE;
    delete *handle;
    *handle = nullptr;
    --openCount_;
    return QMIO_OK;
  }
  QMIORESULT Tell(SQMIOHandle** handle, std::uint32_t& position) override {
    if (!handle || !*handle) return QMIO_FAILED;
    position = static_cast<std::uint32_t>((*handle)->position);
    return QMIO_OK;
  }
  QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) override {
    if (!handle || !*handle) return QMIO_E_NULLHANDLE;
    SQMIOHandle* h = *handle;
    std::int64_t base = origin == QMIO_SEEK_START ? 0 : origin == QMIO_SEEK_END ? h->size : h->position;
    const std::int64_t to = base + offset;
    if (to < 0 || to > h->size) return QMIO_E_SEEK;
    h->position = static_cast<std::int32_t>(to);
    return QMIO_OK;
  }
  QMIORESULT WriteFile(const CQMIOPath&, const CQMString&, const void*, std::uint32_t) override {
    return QMIO_E_NOTSUPPORTED;
  }

 private:
  std::map<std::string, std::string> files_;
};
