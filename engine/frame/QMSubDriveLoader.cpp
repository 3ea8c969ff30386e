/*
 * Builds a chain of extra drives from a list file in which each "HD" or "ZIP" keyword, in any
 * case, is followed by the folder or pack to mount. Each mounted drive is appended to the caller's
 * list and set as the sub-drive of the drive before it, so the list's first drive heads the chain.
 * The drive that holds the list file is not put in the list. QMReleaseSubDrives deletes what the
 * loader allocated.
 */
#include "engine/frame/QMSubDriveLoader.h"

#include <new>

#include "engine/core/QMLogFile.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"
#include "engine/frame/QMTextParser.h"

namespace {

// A new drive of the keyword's kind mounted on the next word, or null.
// stop is set when reading must end (out of memory, no word left).
IQMIODrive* MountNext(CQMTextParser& parser, bool pack, bool& stop) {
  IQMIODrive* drive = pack ? static_cast<IQMIODrive*>(new (std::nothrow) CQMPackDrive)
                           : static_cast<IQMIODrive*>(new (std::nothrow) CQMFolderDrive);
  if (!drive) {
    CQMLogFile::GetInstance().WriteString("WARNING: Out of memory.\n");
    stop = true;
    return nullptr;
  }
  CQMString where;
  // The path is taken as written; only the keyword is upper-cased.
  if (parser.ReadWord(where) != QMTP_OK) {
    delete drive;
    stop = true;
    return nullptr;
  }
  const QMIORESULT r = pack ? static_cast<CQMPackDrive*>(drive)->Mount(where)
                            : static_cast<CQMFolderDrive*>(drive)->Mount(where);
  if (r != QMIO_OK) {
    delete drive;
    return nullptr;
  }
  return drive;
}

}  // namespace

IQMIODrive* QMLoadSubDrives(IQMIODrive& drive, const CQMIOPath& folder, const CQMString& name,
                            std::list<IQMIODrive*>& drives) {
  CQMTextParser parser;
  if (parser.SetSource(&drive, folder) != QMTP_OK || parser.OpenFile(name) != QMTP_OK) {
    return nullptr;
  }
  CQMString word;
  bool stop = false;
  // Other words are passed over. A stop from MountNext (out of memory, or no path word after the
  // keyword) ends the whole file. For "ZIP a.qmp" then "hd patches/", the pack drive comes first
  // and the folder drive becomes its sub-drive.
  while (!stop && parser.ReadWord(word) == QMTP_OK) {
    word.MakeUpper();
    const bool hd = word == "HD";
    if (!hd && word != "ZIP") continue;
    IQMIODrive* next = MountNext(parser, !hd, stop);
    if (!next) continue;
    IQMIODrive* previous = drives.empty() ? nullptr : drives.back();
    try {
      drives.push_back(next);
    } catch (const std::bad_alloc&) {
      delete next;
      continue;
    }
    if (previous) previous->SetSubDrive(next, 0);
  }
  parser.CloseFile();
  return drives.empty() ? nullptr : drives.front();
}

void QMReleaseSubDrives(std::list<IQMIODrive*>& drives) {
  for (IQMIODrive* d : drives) delete d;
  drives.clear();
}
