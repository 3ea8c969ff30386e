// The sub-drive list: further folders ("HD path") and zip packs ("ZIP path")
// searched after the application's own folder, in the order of their lines.
//
//   // packs and extra folders
//   ZIP QMResources\common.qmp
//   hd  patches/
//
// Keywords in any case; a pair may also span two lines. Tabs are dropped by
// the tokenizer rather than separating words.
#pragma once

#include <list>

#include "engine/drive/QMIODrive.h"

// Reads folder + name on drive and appends one mounted drive per usable pair
// to drives (the caller owns them), each the sub-drive of the list's drive
// before it. Returns the list's first drive, or null when the list stays
// empty (no file, or nothing in it mounts). Pairs that do not mount are
// dropped silently.
IQMIODrive* QMLoadSubDrives(IQMIODrive& drive, const CQMIOPath& folder, const CQMString& name,
                            std::list<IQMIODrive*>& drives);

// Deletes every drive of the list and empties it.
void QMReleaseSubDrives(std::list<IQMIODrive*>& drives);
