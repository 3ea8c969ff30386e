// CQMFolderDrive: a drive over one folder of the file system.
//
// A file's path is root + path + name, joined exactly as given and then
// mapped by QMIOMapPath ('\' and '/' alike, case-insensitive where the exact
// spelling does not exist). FindFirst and GetFileInfo are the exception: they
// name files relative to the working directory, without the root.
//
// WriteFile never leaves a half-written file: it writes a temporary file in
// the target's folder, flushes it, renames it over the target and flushes the
// folder. On any failure the previous file is untouched.
#pragma once

#include <string>

#include "engine/drive/QMIODrive.h"

class CQMFolderDrive : public IQMIODrive {
public:
  CQMFolderDrive();
  ~CQMFolderDrive() override;

  QMIORESULT Open(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name,
                  bool readOnly) override;
  QMIORESULT Create(SQMIOHandle** handle, const CQMIOPath& path, const CQMString& name) override;
  QMIORESULT Read(SQMIOHandle** handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override;
  QMIORESULT Write(SQMIOHandle** handle, const void* buffer, std::uint32_t count) override;
  QMIORESULT ReadByte(SQMIOHandle** handle, std::uint8_t& byte) override;
  QMIORESULT Close(SQMIOHandle** handle) override;
  QMIORESULT Tell(SQMIOHandle** handle, std::uint32_t& position) override;
  QMIORESULT Seek(SQMIOHandle** handle, std::int32_t offset, std::uint32_t origin) override;
  QMIORESULT WriteFile(const CQMIOPath& path, const CQMString& name, const void* buffer,
                       std::uint32_t count) override;
  QMIORESULT Copy(const SQMIOFileRef& source, const SQMIOFileRef& destination,
                  bool overwrite) override;
  QMIORESULT FindFirst(QMIOFindHandle& find, CQMString& name, const SQMIOFileRef& ref) override;
  QMIORESULT FindNext(QMIOFindHandle find, CQMString& name) override;
  QMIORESULT FindClose(QMIOFindHandle find) override;
  QMIORESULT GetFileInfo(SQMIOFileInfo& info, const SQMIOFileRef& ref) override;

  // 20 while files are open (the old root stays); an empty root is accepted.
  QMIORESULT Mount(const CQMString& root);
  // 23 when the file cannot be removed.
  QMIORESULT Delete(const CQMIOPath& path, const CQMString& name);
  // Creates every folder named by a prefix of p that ends in a separator.
  // 21 when one cannot be made for a reason other than existing already.
  static QMIORESULT MakeDirectories(const CQMString& p);

  const CQMString& GetRoot() const { return root_; }

private:
  // The checks shared by Open and Create, and a fresh folder-file record.
  QMIORESULT NewHandle(SQMIOHandle** handle, SQMIOHandle*& h);
  std::string FullPath(const CQMIOPath& path, const CQMString& name) const;

  CQMString root_;
};
