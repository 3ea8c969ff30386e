// CQMPackDrive: a read-only drive over one zip pack (stored or deflated
// entries, no encryption).
//
// The archive is not kept open: every Open reopens it, finds the entry
// without regard to case or separator style, and inflates the whole entry
// into memory, checking its length and CRC. Reads, seeks and tells are then
// copies within that buffer. A damaged entry opens as 11 and, unlike a
// missing one, does not send the lookup down the chain.
#pragma once

#include <string>

#include "engine/drive/QMIODrive.h"

class CQMPackDrive : public IQMIODrive {
public:
  // No real pack of ours holds an entry this large; a directory claiming one
  // is damaged, and is refused before anything is allocated.
  static constexpr std::uint32_t kMaxEntrySize = 64u * 1024u * 1024u;

  CQMPackDrive();
  ~CQMPackDrive() override;

  // Read-only: readOnly = false gives 3.
  QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name,
                  bool readOnly) override;
  QMIORESULT Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override;
  QMIORESULT ReadByte(SQMIOHandle** handle, std::uint8_t& byte) override;
  QMIORESULT Close(SQMIOHandle** handle) override;
  QMIORESULT Tell(SQMIOHandle** handle, std::uint32_t& position) override;
  // The position stays within 0..size: the end can be reached from the end
  // or from the current position, not from the start.
  QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) override;
  QMIORESULT WriteFile(const CQMIOPath& path, const CQMString& name, const void* buffer,
                       std::uint32_t count) override;

  // The pack file, relative to the working directory (not under any drive's
  // root). 20 while entries are open, 19 when it is empty or no zip archive.
  QMIORESULT Mount(const CQMString& packPath);

  const CQMString& GetPackPath() const { return packPath_; }

private:
  // Inflates the current entry of the open archive into a new buffer.
  QMIORESULT InflateEntry(void* archive, std::uint8_t*& data, std::int32_t& size);

  CQMString packPath_;
};
