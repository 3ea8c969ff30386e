// A drive over files held in memory, for fuzz harnesses: the bytes under
// test become a file without touching the disk. Names match without regard
// to case or separator style, as on the real drives. Not for the game.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/drive/QMIODrive.h"

// Serves files stored by Put or WriteFile from an in-memory map. Each Open allocates a handle that
// points into the stored bytes, Close deletes it, and openCount_ tracks how many are open.
class CQMFuzzMemoryDrive : public IQMIODrive {
public:
  // Counts as mounted from construction, so no Mount call is needed.
  CQMFuzzMemoryDrive() { mounted_ = true; }

  void Put(const char* path, const char* name, const std::uint8_t* data, std::size_t size) {
    // Replacing a file's bytes can move them, so replace a file only while no handle is open on
    // it.
    files_[Key(path, name)].assign(data, data + size);
  }

  QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name,
                  bool) override {
    if (!handle) return QMIO_E_NULLARG;
    if (*handle) return QMIO_E_HANDLEINUSE;
    auto it = files_.find(Key(path.GetText(), name.GetText()));
    // A name not in the map goes to the sub-drive when one is set.
    if (it == files_.end()) return subDrive_ ? OpenFromSubDrive(handle, path, name) : QMIO_E_NOTFOUND;
    auto* h = new SQMIOHandle;
    h->kind = QMIO_KIND_PACK;
    h->owner = this;
    h->size = static_cast<std::int32_t>(it->second.size());
    h->data = it->second.data();  // borrowed: the map outlives the handle
    *handle = h;
    ++openCount_;
    return QMIO_OK;
  }

  QMIORESULT Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override {
    bytesRead = 0;
    if (!handle || !*handle || !buffer) return QMIO_E_NULLARG;
    SQMIOHandle* h = *handle;
    // Seek keeps position within 0..size, so left never wraps. With size 10, position 7 and count
    // 5, the read copies 3 bytes.
    const std::uint32_t left = static_cast<std::uint32_t>(h->size - h->position);
    const std::uint32_t k = std::min(count, left);
    // Reading at the end returns QMIO_EOF with bytesRead 0, which ends read loops such as the
    // fuzzers' loops.
    if (k == 0) return QMIO_EOF;
    std::memcpy(buffer, h->data + h->position, k);
    h->position += static_cast<std::int32_t>(k);
    bytesRead = k;
    return QMIO_OK;
  }

  QMIORESULT ReadByte(SQMIOHandle** handle, std::uint8_t& byte) override {
    std::uint32_t n = 0;
    // Returns QMIO_EOF at the end of the file, so callers must check the result before using byte.
    return Read(handle, &byte, 1, n);
  }

  QMIORESULT Close(SQMIOHandle** handle) override {
    if (!handle || !*handle) return QMIO_E_NULLHANDLE;
    delete *handle;
    *handle = nullptr;
    // Each successful Close balances one Open's increment; the harnesses check that the count is
    // back to 0.
    --openCount_;
    return QMIO_OK;
  }

  QMIORESULT Tell(SQMIOHandle** handle, std::uint32_t& position) override {
    if (!handle || !*handle) return QMIO_E_NULLHANDLE;
    position = static_cast<std::uint32_t>((*handle)->position);
    return QMIO_OK;
  }

  QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) override {
    if (!handle || !*handle) return QMIO_E_NULLHANDLE;
    // The sums are 64-bit, so offsets such as INT32_MIN or INT32_MAX cannot overflow.
    const std::int64_t base = origin == QMIO_SEEK_START ? 0
                              : origin == QMIO_SEEK_END ? (*handle)->size
                                                        : (*handle)->position;
    const std::int64_t to = base + offset;
    // Origins above QMIO_SEEK_CURRENT are refused, and so is any target outside 0..size; the end
    // itself is allowed. With size 10, origin end and offset -3, the position becomes 7.
    if (origin > QMIO_SEEK_CURRENT || to < 0 || to > (*handle)->size) return QMIO_E_SEEK;
    (*handle)->position = static_cast<std::int32_t>(to);
    return QMIO_OK;
  }

  QMIORESULT WriteFile(const CQMIOPath& path, const CQMString& name, const void* buffer,
                       std::uint32_t count) override {
    // Writing replaces the whole file rather than appending to it.
    Put(path.GetText(), name.GetText(), static_cast<const std::uint8_t*>(buffer), count);
    return QMIO_OK;
  }

private:
  static std::string Key(const char* path, const char* name) {
    std::string k = std::string(path ? path : "") + (name ? name : "");
    // Backslashes become slashes and letters become lowercase, so "Fonts\A.FNT" and "fonts/a.fnt"
    // share a key.
    for (char& c : k) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  }

  std::map<std::string, std::vector<std::uint8_t>> files_;
};
